// What the shared tables of device rules (device_rule_cases.h) need of a graphics backend: its
// root objects, a window to present into, a font file it can open and a texture of its own.
// The recording double's bench needs no display; the OpenGL backend's needs the X server.
#pragma once

#include <memory>

#include "platform/d3d8.h"

namespace hillmesh {

class RuleBench {
 public:
  virtual ~RuleBench() = default;
  // Makes the root objects; a failure says why the backend cannot be tested here.
  virtual Result Open() = 0;
  virtual IDirect3D8& Direct3D() = 0;
  virtual ID3DX8& D3DX() = 0;
  // The window a device presents into.
  virtual HWND Window() = 0;
  // A font the backend can open, at a height every rule accepts.
  virtual FontHandle Font() = 0;
  // A texture of `device`'s own.
  virtual Result MakeTexture(IDirect3DDevice8& device, std::shared_ptr<IDirect3DTexture8>& out) = 0;
};

}  // namespace hillmesh
