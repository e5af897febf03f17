// The OpenGL backend's entry point for the programs' main (the hooks that tests and benchmarks
// use to look behind the layer are in gl_test_hooks.h). Nothing here includes GL.
// The device presents into the GlSurface (platform/gl_surface.h) that the window system gives
// main for its window; the window's HWND is only compared with the one the surface came with.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/d3d8.h"
#include "platform/gl_surface.h"

namespace hillmesh {

// The DirectX 8 root object of the OpenGL backend for a device that will present into the
// window `deviceWindow`, whose GL surface is `surface` (which outlives the root object and
// every device made from it): the capability query makes the surface's GL context and
// CreateDevice there takes it, so that start-up makes one context. CreateDevice refuses any
// other window. A surface without OpenGL gives no hardware device; without a surface at all
// (CreateOpenGLDirectX) there is no display mode and no hardware device either, only the
// reference device's capabilities.
Result CreateOpenGLDirectXOnWindow(GlSurface& surface, HWND deviceWindow,
                                   std::shared_ptr<IDirectX8>& out);
// The same with no surface known.
Result CreateOpenGLDirectX(std::shared_ptr<IDirectX8>& out);

// Largest vertex buffer the device accepts; a larger request fails with D3DERR_OUTOFVIDEOMEMORY.
inline constexpr std::uint32_t GlMaxVertexBufferBytes = 64u * 1024u * 1024u;

}  // namespace hillmesh
