// The rules of the Direct3D 8 object and the D3DX object that every graphics backend shares,
// written once: the adapter, the device type, the behaviour flags and the presentation
// parameters that CreateDevice accepts, and the glyph heights of a font. A backend's root
// objects derive from these and supply the checked operations; they check nothing the rules
// check. Nothing here draws, opens a window or calls a graphics library.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/d3d8.h"

// The glyph heights the layer's fonts are made at, in pixels.
inline constexpr int FontMaxPixelHeight = 512;

// The presentation parameters' rules, in the order CreateDevice (and a device's Reset) checks
// them; `call` names the call in a refusal.
Result CheckPresentParameters(const D3DPRESENT_PARAMETERS& parameters, const char* call);

class Direct3DRules : public IDirect3D8 {
 public:
  Direct3DRules(const Direct3DRules&) = delete;
  Direct3DRules& operator=(const Direct3DRules&) = delete;

  Result GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE& mode) override;
  Result GetDeviceCaps(UINT adapter, std::int32_t deviceType, D3DCAPS8& caps) override;
  Result CreateDevice(UINT adapter, std::int32_t deviceType, HWND focusWindow, DWORD behaviourFlags,
                      D3DPRESENT_PARAMETERS& parameters,
                      std::shared_ptr<IDirect3DDevice8>& device) override;

 protected:
  Direct3DRules() = default;
  ~Direct3DRules() override = default;

 private:
  // The backend's operations, each called only once the rules hold; the adapter is the
  // default one.
  virtual Result GetAdapterDisplayModeChecked(D3DDISPLAYMODE& mode) = 0;
  // `deviceType` is D3DDEVTYPE_HAL or D3DDEVTYPE_REF; `caps` unchanged on failure.
  virtual Result GetDeviceCapsChecked(std::int32_t deviceType, D3DCAPS8& caps) = 0;
  // `deviceWindow` (not null) is the parameters' device window, or the focus window when they
  // name none; the flags hold one vertex-processing kind; the parameters ask for a windowed
  // device with at most one back buffer of a known format, no multisampling and, when it has
  // one, a 16-bit depth buffer.
  virtual Result CreateDeviceChecked(std::int32_t deviceType, HWND deviceWindow,
                                     DWORD behaviourFlags, D3DPRESENT_PARAMETERS& parameters,
                                     std::shared_ptr<IDirect3DDevice8>& device) = 0;
};

class D3DXRules : public ID3DX8 {
 public:
  D3DXRules(const D3DXRules&) = delete;
  D3DXRules& operator=(const D3DXRules&) = delete;

  Result CreateFont(IDirect3DDevice8& device, const FontHandle& font,
                    std::shared_ptr<ID3DXFont>& out) override;

 protected:
  D3DXRules() = default;
  ~D3DXRules() override = default;

 private:
  // `font` has a glyph height from 1 to FontMaxPixelHeight.
  virtual Result CreateFontChecked(IDirect3DDevice8& device, const FontHandle& font,
                                   std::shared_ptr<ID3DXFont>& out) = 0;
};

// The text rules of every backend's overlay font: format 0 only (top-left, no wrapping,
// clipped).
class FontRules : public ID3DXFont {
 public:
  FontRules(const FontRules&) = delete;
  FontRules& operator=(const FontRules&) = delete;

  Result DrawText(D3DCOLOR color, std::string_view text, const RECT& rect, DWORD format) override;

 protected:
  FontRules() = default;
  ~FontRules() override = default;

 private:
  virtual Result DrawTextChecked(D3DCOLOR color, std::string_view text, const RECT& rect) = 0;
};
