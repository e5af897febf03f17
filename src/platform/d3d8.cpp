// The null-safe D3DX entry points and the buffer fill: each checks the references it needs
// before it reaches through one. The objects themselves live in the backends.
#include "platform/d3d8.h"

#include <cstring>

namespace {
// The code is the same for each missing object, so the text, such as "no device", tells the caller
// which one was empty.
Result Missing(const char* what) { return Fail(E_POINTER, std::string("no ") + what); }
}  // namespace

Result D3DXCreateFont(ID3DX8* d3dx, IDirect3DDevice8* device, const FontHandle& font,
                      std::shared_ptr<ID3DXFont>& out) {
  if (d3dx == nullptr) return Missing("D3DX object");
  if (device == nullptr) return Missing("device");
  return d3dx->CreateFont(*device, font, out);
}

// The utility object is checked but not used: drawing goes through the font, yet a null d3dx still
// fails the call.
Result D3DXDrawText(ID3DX8* d3dx, ID3DXFont* font, D3DCOLOR color, std::string_view text,
                    const RECT& rect, DWORD format) {
  if (d3dx == nullptr) return Missing("D3DX object");
  if (font == nullptr) return Missing("font");
  return font->DrawText(color, text, rect, format);
}

Result D3DXCreateTextureFromFile(ID3DX8* d3dx, IDirect3DDevice8* device, const std::string& path,
                                 std::shared_ptr<IDirect3DTexture8>& out) {
  if (d3dx == nullptr) return Missing("D3DX object");
  if (device == nullptr) return Missing("device");
  return d3dx->CreateTextureFromFile(*device, path, out);
}

Result D3DXGetErrorString(ID3DX8* d3dx, HRESULT code, std::string& out) {
  if (d3dx == nullptr) return Missing("D3DX object");
  return d3dx->GetErrorString(code, out);
}

Result FillVertexBuffer(IDirect3DVertexBuffer8* buffer, UINT offset, UINT bytes, DWORD flags,
                        const void* source) {
  if (buffer == nullptr) return Missing("vertex buffer");
  // A null source is accepted when bytes is 0, since nothing is read from it. Lock takes that size
  // as "to the end", so the range is still mapped and unmapped.
  if (source == nullptr && bytes > 0) return Missing("source bytes");
  BYTE* data = nullptr;
  Result locked = buffer->Lock(offset, bytes, &data, flags);
  // A failed lock leaves nothing to write to or unmap, so its result goes back before data is
  // used.
  if (locked.Failed()) return locked;
  if (bytes > 0) std::memcpy(data, source, bytes);
  // An Unlock failure becomes the result of the whole fill, even though the bytes were already
  // copied.
  return buffer->Unlock();
}
