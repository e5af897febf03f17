// The OpenGL backend's entry point for the programs' main (the hooks that tests and benchmarks
// use to look behind the layer are in gl_test_hooks.h). Nothing here includes SDL or GL.
// The device presents into an SDL_Window created with SDL_WINDOW_OPENGL (passed as the HWND).
#pragma once

#include <cstdint>
#include <memory>

#include "platform/d3d8.h"

// The DirectX 8 root object of the OpenGL backend.
Result CreateOpenGLDirectX(std::shared_ptr<IDirectX8>& out);

// The same, for a program whose device will present into `deviceWindow`: the capability query
// makes its GL context on that window and CreateDevice there takes it, so that start-up makes
// one context and no window of its own. Without a window given, the query probes on a hidden
// window. A window made without OpenGL (the display has none) gives no hardware device.
Result CreateOpenGLDirectXOnWindow(HWND deviceWindow, std::shared_ptr<IDirectX8>& out);

// Largest vertex buffer the device accepts; a larger request fails with D3DERR_OUTOFVIDEOMEMORY.
inline constexpr std::uint32_t GlMaxVertexBufferBytes = 64u * 1024u * 1024u;
