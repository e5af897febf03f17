// The one table of result codes: value, name, default description. Every failure the layers
// report carries a code from here and a description (the default, or a more specific one).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

using HRESULT = std::int32_t;

// The named rule a refusal carries; the table is device_rule_items.h.
enum class DeviceRule : std::int32_t;

#define HILLMESH_RESULT_CODES(X)                                                   \
  X(D3D_OK, 0x00000000, "The call succeeded")                                      \
  X(E_FAIL, 0x80004005, "Unspecified failure")                                     \
  X(E_POINTER, 0x80004003, "Invalid pointer")                                      \
  X(E_OUTOFMEMORY, 0x8007000E, "Not enough memory")                                \
  X(E_INVALIDARG, 0x80070057, "An argument is invalid")                            \
  X(D3DERR_WRONGTEXTUREFORMAT, 0x88760818, "Wrong texture format")                 \
  X(D3DERR_DRIVERINTERNALERROR, 0x88760827, "Driver internal error")               \
  X(D3DERR_NOTFOUND, 0x88760866, "Not found")                                      \
  X(D3DERR_DEVICELOST, 0x88760868, "The device is lost")                           \
  X(D3DERR_NOTAVAILABLE, 0x8876086A, "The requested device type is not available") \
  X(D3DERR_INVALIDDEVICE, 0x8876086B, "The requested device type is not valid")    \
  X(D3DERR_INVALIDCALL, 0x8876086C, "The call is invalid")                         \
  X(D3DERR_OUTOFVIDEOMEMORY, 0x8876017C, "Not enough display memory")              \
  X(D3DXERR_INVALIDDATA, 0x88760B59, "The data is invalid")

enum : HRESULT {
#define HILLMESH_RESULT_ENUM(name, value, text) name = static_cast<HRESULT>(value##u),
  HILLMESH_RESULT_CODES(HILLMESH_RESULT_ENUM)
#undef HILLMESH_RESULT_ENUM
};

struct Result {
  HRESULT Code = D3D_OK;
  std::string Description;  // empty on success
  DeviceRule Rule{};        // the layer's rule that refused the call; 0 (None) otherwise

  bool Failed() const { return Code < 0; }
  bool Succeeded() const { return Code >= 0; }
};

// The code's constant name ("D3DERR_INVALIDDEVICE"), or "Unknown error 0x........".
std::string ResultName(HRESULT code);
// The table's description, or "Unknown error" for a code not in it.
std::string_view DefaultDescription(HRESULT code);
// A failure with `code` and `description`, or the table's description when that is empty.
Result Fail(HRESULT code, std::string description = {});
// A call the platform refuses (D3DERR_INVALIDCALL), with what was wrong with it.
Result Invalid(std::string description);
inline Result Ok() { return {}; }
