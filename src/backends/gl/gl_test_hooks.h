// Hooks behind the OpenGL backend, for tests and benchmarks: live GL objects, the renderer, the
// present pacing, the back buffer's pixels (also as each frame is presented), the two ways of
// drawing triangle lists, the kept picture of a still scene and a texture from a decoded
// picture. A library of their own (hillmesh_gl_test_hooks) that the programs do not link. Nothing
// here includes SDL or GL.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "backends/gl/gl_present_pacing.h"
#include "backends/texture_file/texture_file.h"
#include "platform/d3d8.h"

namespace hillmesh {

// GL objects of one device that are still alive.
struct GlLiveObjects {
  std::int32_t VertexBuffers = 0;
  std::int32_t Textures = 0;
  std::int32_t Fonts = 0;
};

// The counts for an OpenGL device since the program started; all zero for any other device.
GlLiveObjects GetGlLiveObjects(IDirect3DDevice8& device);

// The GL_RENDERER string of an OpenGL device's context; empty for any other device.
std::string GetGlRenderer(IDirect3DDevice8& device);

// How an OpenGL device paces its presents; a rule that never paces for any other device.
PresentPacing GetPresentPacing(IDirect3DDevice8& device);

// Reads the back buffer (before Present) as RGBA8, rows top-down, width x height of the
// back buffer.
Result ReadBackBuffer(IDirect3DDevice8& device, std::int32_t& width, std::int32_t& height,
                      std::vector<std::uint8_t>& rgba);

// The bytes that an OpenGL vertex buffer draws from, read back from its GL store: Length()
// bytes from its start. Fails for any other buffer.
Result ReadVertexBufferStore(IDirect3DVertexBuffer8& buffer, std::vector<std::uint8_t>& bytes);

// Wireframe triangle lists of an OpenGL device drawn with each distinct edge once (true, the
// default) or as polygon-mode lines, every shared edge twice (false); no effect on any other
// device.
void SetGlEdgesOnce(IDirect3DDevice8& device, bool on);

// Triangle lists of an OpenGL device drawn from an index over their distinct vertices (true,
// the default) or straight from the buffer, every corner on its own (false); no effect on any
// other device.
void SetGlSharedVertices(IDirect3DDevice8& device, bool on);

// Still scenes of an OpenGL device shown from its kept picture of the surface pass (true, the
// default) or drawn afresh every frame (false); no effect on any other device.
void SetGlKeepsScenes(IDirect3DDevice8& device, bool on);
// How many surface passes an OpenGL device has shown from its kept picture; 0 for any other.
std::uint64_t GetGlKeptScenesShown(IDirect3DDevice8& device);

// From now on an OpenGL device reads each frame (as ReadBackBuffer does) just before it
// presents it; LastFrameAtPresent gives the last one read, empty before the first or for any
// other device.
void RecordFramesAtPresent(IDirect3DDevice8& device);
std::vector<std::uint8_t> LastFrameAtPresent(IDirect3DDevice8& device);

// The overlay font with every glyph rendered when text first needs it, as fonts too large to
// render ahead are; fails for any other device. For tests that compare the two ways.
Result CreateFontRenderingOnDemand(IDirect3DDevice8& device, const FontHandle& handle,
                                   std::shared_ptr<ID3DXFont>& out);
// A font of the OpenGL `device` that draws every line glyph by glyph, never from a picture of
// the line: the way that line pictures must match pixel for pixel.
Result CreateFontDrawingGlyphByGlyph(IDirect3DDevice8& device, const FontHandle& handle,
                                     std::shared_ptr<ID3DXFont>& out);

// Uploads a decoded picture as the device's texture: the path CreateTextureFromFile takes
// after the loader.
Result CreateTextureFromImage(IDirect3DDevice8& device, const TextureImage& image,
                              std::shared_ptr<IDirect3DTexture8>& out);

}  // namespace hillmesh
