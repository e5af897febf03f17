// The root object's, the D3DX object's and the font's rules (direct3d_rules.h). Each refusal
// carries its named rule (device_rule_items.h).
#include "platform/direct3d_rules.h"

#include <string>

#include "platform/device_rule_items.h"

namespace {

// The software device type, D3DDEVTYPE_SW, is among those refused.
bool IsDeviceType(std::int32_t deviceType) {
  return deviceType == D3DDEVTYPE_HAL || deviceType == D3DDEVTYPE_REF;
}

bool IsBackBufferFormat(std::int32_t format) {
  switch (format) {
    case D3DFMT_UNKNOWN:  // windowed: the desktop's format
    case D3DFMT_A8R8G8B8:
    case D3DFMT_X8R8G8B8:
    case D3DFMT_R5G6B5: return true;
    default: return false;
  }
}

// Zero is none of these, so parameters that were zero-filled and never given a swap effect are
// refused.
bool IsSwapEffect(std::int32_t effect) {
  switch (effect) {
    case D3DSWAPEFFECT_DISCARD:
    case D3DSWAPEFFECT_FLIP:
    case D3DSWAPEFFECT_COPY:
    case D3DSWAPEFFECT_COPY_VSYNC: return true;
    default: return false;
  }
}

Result Refused(DeviceRule rule, const char* call, std::int64_t value) {
  return Refuse(rule, call, std::to_string(value));
}

}  // namespace

// Shared by CreateDevice and Reset, with `call` putting the right name in the refusal. It only
// reads the parameters, and leaves the back buffer's size, the window and any change of depth
// buffer to its callers.
Result CheckPresentParameters(const D3DPRESENT_PARAMETERS& parameters, const char* call) {
  const char* const Call = call;
  // Compared with 1 exactly, so another non-zero value does not pass as windowed.
  if (parameters.Windowed != 1) return Refuse(DeviceRule::NotWindowed, Call);
  if (!IsSwapEffect(parameters.SwapEffect)) {
    return Refused(DeviceRule::UnknownSwapEffect, Call, parameters.SwapEffect);
  }
  // Both 0 and 1 pass; Direct3D treats a count of 0 as 1.
  if (parameters.BackBufferCount > 1) return Refuse(DeviceRule::MoreThanOneBackBuffer, Call);
  if (parameters.MultiSampleType != 0) return Refuse(DeviceRule::Multisampling, Call);
  if (!IsBackBufferFormat(parameters.BackBufferFormat)) {
    return Refused(DeviceRule::UnknownBackBufferFormat, Call, parameters.BackBufferFormat);
  }
  // The depth format matters only when a depth buffer is asked for; otherwise whatever it holds is
  // ignored.
  if (parameters.EnableAutoDepthStencil != 0 && parameters.AutoDepthStencilFormat != D3DFMT_D16) {
    return Refused(DeviceRule::UnknownDepthFormat, Call, parameters.AutoDepthStencilFormat);
  }
  return Ok();
}

// On a refusal `mode` is left as the caller passed it; only the backend's part may fill it.
Result Direct3DRules::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE& mode) {
  if (adapter != D3DADAPTER_DEFAULT) {
    return Refused(DeviceRule::NoSuchAdapter, "GetAdapterDisplayMode", adapter);
  }
  return GetAdapterDisplayModeChecked(mode);
}

Result Direct3DRules::GetDeviceCaps(UINT adapter, std::int32_t deviceType, D3DCAPS8& caps) {
  if (adapter != D3DADAPTER_DEFAULT) {
    return Refused(DeviceRule::NoSuchAdapter, "GetDeviceCaps", adapter);
  }
  if (!IsDeviceType(deviceType)) {
    return Refused(DeviceRule::UnknownDeviceType, "GetDeviceCaps", deviceType);
  }
  return GetDeviceCapsChecked(deviceType, caps);
}

Result Direct3DRules::CreateDevice(UINT adapter, std::int32_t deviceType, HWND focusWindow,
                                   DWORD behaviourFlags, D3DPRESENT_PARAMETERS& parameters,
                                   std::shared_ptr<IDirect3DDevice8>& device) {
  constexpr const char* Call = "CreateDevice";
  if (adapter != D3DADAPTER_DEFAULT) return Refused(DeviceRule::NoSuchAdapter, Call, adapter);
  if (!IsDeviceType(deviceType)) return Refused(DeviceRule::UnknownDeviceType, Call, deviceType);
  // Masking first lets the other behaviour bits through unjudged. Exactly one of the two kinds
  // must remain: neither leaves 0, and both leave a value equal to neither flag, so each of those
  // cases is refused.
  const DWORD processing =
      behaviourFlags & (D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_HARDWARE_VERTEXPROCESSING);
  if (processing != D3DCREATE_SOFTWARE_VERTEXPROCESSING &&
      processing != D3DCREATE_HARDWARE_VERTEXPROCESSING) {
    return Refuse(DeviceRule::NoVertexProcessingKind, Call);
  }
  if (Result checked = CheckPresentParameters(parameters, Call); checked.Failed()) return checked;
  // A window named in the parameters wins over the focus window. The choice is handed on as its
  // own argument, not written back to the parameters, so the backend must use that argument and
  // not hDeviceWindow.
  const HWND deviceWindow =
      parameters.hDeviceWindow != nullptr ? parameters.hDeviceWindow : focusWindow;
  if (deviceWindow == nullptr) return Refuse(DeviceRule::NoDeviceWindow, Call);
  return CreateDeviceChecked(deviceType, deviceWindow, behaviourFlags, parameters, device);
}

Result D3DXRules::CreateFont(IDirect3DDevice8& device, const FontHandle& font,
                             std::shared_ptr<ID3DXFont>& out) {
  // Negative heights, which Windows fonts use for character height, are refused along with 0; the
  // font must state a positive pixel height.
  if (font.PixelHeight <= 0 || font.PixelHeight > FontMaxPixelHeight) {
    return Refused(DeviceRule::UnknownGlyphHeight, "CreateFont", font.PixelHeight);
  }
  return CreateFontChecked(device, font, out);
}

Result FontRules::DrawText(D3DCOLOR color, std::string_view text, const RECT& rect, DWORD format) {
  // With 0 the only format accepted, DrawTextChecked does not receive it. Empty text is not
  // refused and goes on to the backend.
  if (format != 0) return Refused(DeviceRule::UnknownTextFormat, "DrawText", format);
  return DrawTextChecked(color, text, rect);
}
