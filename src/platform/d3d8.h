// Every graphics call the program makes, in Direct3D 8's vocabulary, the names the program's
// own procedures are written in: the root object, IDirect3D8, the device, vertex buffers,
// textures, the overlay font and the D3DX helpers; declared here by hand, with only what the
// program uses, since Linux has no such headers. Two implementations stand behind it: the OpenGL
// backend (gl/) that the programs use and the recording double (recording/) that tests use.
// Read top to bottom.
//
// Conventions
// - Records use row vectors and left-handed coordinates (d3d8_records.h); the OpenGL backend
//   converts (transposes matrices, maps depth to [0, 1], negates the light direction) in one place.
// - Every call returns a Result: a signed 32-bit code, negative on failure, and a description.
//   Codes, names and default descriptions are in result_codes.h.
// - Objects are shared references: the last holder that lets go frees the GL object. The device
//   must outlive its buffers, textures and fonts (the application state declares it first).
// - A call that needs an object it was not given (an empty device, an empty font) fails with
//   E_POINTER; nothing reaches through an empty reference.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/d3d8_records.h"
#include "platform/result_codes.h"

class IDirect3DDevice8;
class IDirect3DVertexBuffer8;
class IDirect3DTexture8;
class ID3DXFont;

// What a system font object yields for the font creation: the font file that the face name
// resolved to and the glyph height in pixels at the display's resolution.
struct FontHandle {
  std::string File;
  int PixelHeight = 0;
};

class IDirect3D8 {
 public:
  virtual ~IDirect3D8() = default;
  virtual Result GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE& mode) = 0;
  // Fails with D3DERR_INVALIDDEVICE when the device type is missing; `caps` is then unchanged.
  virtual Result GetDeviceCaps(UINT adapter, std::int32_t deviceType, D3DCAPS8& caps) = 0;
  virtual Result CreateDevice(UINT adapter, std::int32_t deviceType, HWND focusWindow,
                              DWORD behaviourFlags, D3DPRESENT_PARAMETERS& parameters,
                              std::shared_ptr<IDirect3DDevice8>& device) = 0;
};

class IDirect3DVertexBuffer8 {
 public:
  virtual ~IDirect3DVertexBuffer8() = default;
  virtual UINT Length() const = 0;  // bytes
  // Maps bytes [offset, offset + size) for writing; size 0 means to the end.
  virtual Result Lock(UINT offset, UINT size, BYTE** data, DWORD flags) = 0;
  virtual Result Unlock() = 0;
};

class IDirect3DTexture8 {
 public:
  virtual ~IDirect3DTexture8() = default;
  virtual UINT Width() const = 0;   // texels
  virtual UINT Height() const = 0;  // texels
};

class ID3DXFont {
 public:
  virtual ~ID3DXFont() = default;
  // Top-left in `rect`, no wrapping, clipped to `rect`, filled whatever the fill mode; leaves
  // the device state as it found it.
  virtual Result DrawText(D3DCOLOR color, std::string_view text, const RECT& rect,
                          DWORD format) = 0;
};

class IDirect3DDevice8 {
 public:
  virtual ~IDirect3DDevice8() = default;
  virtual Result SetVertexShader(DWORD vertexFormat) = 0;
  virtual Result SetRenderState(std::int32_t state, DWORD value) = 0;
  virtual Result SetTextureStageState(DWORD stage, std::int32_t type, DWORD value) = 0;
  virtual Result SetLight(DWORD index, const D3DLIGHT8& light) = 0;
  virtual Result LightEnable(DWORD index, BOOL enable) = 0;
  virtual Result SetTransform(std::int32_t type, const D3DMATRIX& matrix) = 0;
  virtual Result SetTexture(DWORD stage, IDirect3DTexture8* texture) = 0;  // null: none
  virtual Result SetMaterial(const D3DMATERIAL8& material) = 0;
  virtual Result SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) = 0;
  virtual Result Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                       DWORD stencil) = 0;
  virtual Result BeginScene() = 0;
  virtual Result EndScene() = 0;
  virtual Result DrawPrimitive(std::int32_t primitiveType, UINT startVertex,
                               UINT primitiveCount) = 0;
  virtual Result Present(const RECT* source, const RECT* destination, HWND windowOverride,
                         const void* dirtyRegion) = 0;
  virtual Result CreateVertexBuffer(UINT length, DWORD usage, DWORD vertexFormat, std::int32_t pool,
                                    std::shared_ptr<IDirect3DVertexBuffer8>& buffer) = 0;
  // Remakes what depends on the presentation parameters (the back buffer at their size; 0 takes
  // the window's) outside a scene, with the rules CreateDevice has; the depth buffer stays
  // as it is. Every recorded state, buffer and texture stays as it was; fonts are remade by
  // their owner. On failure the device keeps the back buffer it had.
  virtual Result Reset(D3DPRESENT_PARAMETERS& parameters) = 0;
};

// The D3DX utility object: font creation, text drawing, texture loading and error strings go
// through it, and through the free functions below, which check for empty references first.
class ID3DX8 {
 public:
  virtual ~ID3DX8() = default;
  virtual Result CreateFont(IDirect3DDevice8& device, const FontHandle& font,
                            std::shared_ptr<ID3DXFont>& out) = 0;
  virtual Result CreateTextureFromFile(IDirect3DDevice8& device, const std::string& path,
                                       std::shared_ptr<IDirect3DTexture8>& out) = 0;
  // The constant's name for a known code, a readable fallback otherwise. Virtual so that a
  // test double can make the error report itself fail.
  virtual Result GetErrorString(HRESULT code, std::string& out) {
    out = ResultName(code);
    return Ok();
  }
};

// The DirectX 8 root object: gives the Direct3D 8 object and the D3DX utility object.
class IDirectX8 {
 public:
  virtual ~IDirectX8() = default;
  virtual Result Direct3DCreate8(std::shared_ptr<IDirect3D8>& out) = 0;
  virtual Result CreateD3DX(std::shared_ptr<ID3DX8>& out) = 0;
};

// Null-safe entry points. Each fails with E_POINTER when an object it needs is empty.
Result D3DXCreateFont(ID3DX8* d3dx, IDirect3DDevice8* device, const FontHandle& font,
                      std::shared_ptr<ID3DXFont>& out);
Result D3DXDrawText(ID3DX8* d3dx, ID3DXFont* font, D3DCOLOR color, std::string_view text,
                    const RECT& rect, DWORD format);
Result D3DXCreateTextureFromFile(ID3DX8* d3dx, IDirect3DDevice8* device, const std::string& path,
                                 std::shared_ptr<IDirect3DTexture8>& out);
// The constant's name for a known code, a readable fallback otherwise.
Result D3DXGetErrorString(ID3DX8* d3dx, HRESULT code, std::string& out);
// Lock, copy `bytes` from `source`, Unlock.
Result FillVertexBuffer(IDirect3DVertexBuffer8* buffer, UINT offset, UINT bytes, DWORD flags,
                        const void* source);
