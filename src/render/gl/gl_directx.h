// The OpenGL backend's entry point for the programs' main, and the few read-only hooks that
// tests and benchmarks use to look behind the layer. Nothing here includes SDL or GL.
// The device presents into an SDL_Window created with SDL_WINDOW_OPENGL (passed as the HWND).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "render/graphics/d3d8.h"
#include "render/texture_file/texture_file.h"

// The DirectX 8 root object of the OpenGL backend.
Result CreateOpenGLDirectX(std::shared_ptr<IDirectX8>& out);

// Largest vertex buffer the device accepts; a larger request fails with D3DERR_OUTOFVIDEOMEMORY.
inline constexpr std::uint32_t GlMaxVertexBufferBytes = 64u * 1024u * 1024u;

// GL objects of one device that are still alive.
struct GlLiveObjects {
  std::int32_t VertexBuffers = 0;
  std::int32_t Textures = 0;
  std::int32_t Fonts = 0;
};

// The counts for an OpenGL device; all zero for any other device.
GlLiveObjects GetGlLiveObjects(IDirect3DDevice8& device);

// The GL_RENDERER string of an OpenGL device's context; empty for any other device.
std::string GetGlRenderer(IDirect3DDevice8& device);

// Reads the back buffer (before Present) as RGBA8, rows top-down, width x height of the
// back buffer.
Result ReadBackBuffer(IDirect3DDevice8& device, std::int32_t& width, std::int32_t& height,
                      std::vector<std::uint8_t>& rgba);

// For a context without glClipControl: the layer's clip depth 0..w becomes GL's -w..w
// (z' = 2z - w), so that the same depth values reach the depth buffer.
D3DMATRIX RemapDepthToGl(const D3DMATRIX& projection);

// Uploads a decoded picture as the device's texture: the path CreateTextureFromFile takes
// after the loader.
Result CreateTextureFromImage(IDirect3DDevice8& device, const TextureImage& image,
                              std::shared_ptr<IDirect3DTexture8>& out);
