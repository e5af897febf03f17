// Vertex buffers and textures of the OpenGL device: GL objects that note their making and
// their end (gl_object_notes.h). They hold no device state; the device binds them when it draws.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/gl/gl_context.h"
#include "backends/texture_file/texture_file.h"
#include "platform/d3d8.h"
#include "platform/device_resources.h"

namespace hillmesh {

// A GL buffer with a CPU copy (the bytes of the device rules' buffer, which also keep the lock
// rules): Unlock uploads the locked range. For wireframe it derives, on first use, a line index
// of the distinct edges of the triangles drawn, and for solid drawing an index over the
// distinct vertices; a fill drops both. Its GL store may be larger than its length. When it
// ends, the copy's storage and the GL buffer go to the context's spare store.
class GlVertexBuffer final : public DeviceVertexBuffer {
 public:
  GlVertexBuffer(std::shared_ptr<GlContext> context, GLuint name, UINT storeBytes,
                 std::vector<BYTE> shadow);
  ~GlVertexBuffer() override;

  GLuint Name() const { return name_; }
  const std::shared_ptr<GlContext>& Context() const { return context_; }
  // How many times its bytes were filled (unlocked) since it was made.
  std::uint64_t Fills() const { return fills_; }

  // The GL element buffer of the distinct edges of `count` triangles from firstVertex on, as
  // GL_LINES with 32-bit indices, and its index count; built from the buffer's bytes when the
  // range differs from the last one asked for or the buffer was filled since. Binds
  // GL_ELEMENT_ARRAY_BUFFER. Fails with E_OUTOFMEMORY when the tables cannot be had, or with the
  // GL error of the upload.
  Result EdgeLines(std::uint64_t firstVertex, std::uint64_t count, GLuint& name,
                   GLsizei& indexCount);
  // The same for the triangles themselves: three 32-bit indices a triangle, each the first
  // vertex with the same bytes, so that a vertex shared by neighbours is fetched and lit once.
  Result SharedTriangles(std::uint64_t firstVertex, std::uint64_t count, GLuint& name,
                         GLsizei& indexCount);

 private:
  // An element buffer derived from the bytes of one range of triangles.
  struct DerivedIndex {
    GLuint Name = 0;  // 0: none
    std::uint64_t First = 0;
    std::uint64_t Count = 0;
    GLsizei Indices = 0;
  };
  using IndexBuilder = void (*)(const std::uint8_t*, std::uint64_t, std::uint64_t,
                                std::vector<std::uint32_t>&);
  Result Derived(DerivedIndex& index, IndexBuilder build, const char* what,
                 std::uint64_t firstVertex, std::uint64_t count, GLuint& name, GLsizei& indexCount);
  void DropDerived();
  Result Upload(UINT offset, UINT size) override;

  std::shared_ptr<GlContext> context_;
  GLuint name_ = 0;
  UINT storeBytes_ = 0;  // of the GL buffer's store, at least Length()
  std::uint64_t fills_ = 0;
  DerivedIndex edges_;
  DerivedIndex triangles_;
};

// `length` bytes (more than 0, as the device rules see to); fails above GlMaxVertexBufferBytes
// or when GL or the CPU copy runs out of memory (D3DERR_OUTOFVIDEOMEMORY, E_OUTOFMEMORY). The
// bytes are what the context's spare store held (its CPU copy, zeroes past its old length, and
// the GL store's as they were) until a fill: a new buffer's contents are undefined, and the
// store is not zeroed only to be written over. The spare store is taken when it is large
// enough and grown to exactly `length` otherwise.
Result CreateGlVertexBuffer(const std::shared_ptr<GlContext>& context, UINT length,
                            std::shared_ptr<IDirect3DVertexBuffer8>& out);

// An RGBA8 texture without mipmaps; the device sets its filters when it binds it.
class GlTexture final : public DeviceTexture {
 public:
  GlTexture(std::shared_ptr<GlContext> context, GLuint name, UINT width, UINT height);
  ~GlTexture() override;

  GLuint Name() const { return name_; }

 private:
  std::shared_ptr<GlContext> context_;
  GLuint name_ = 0;
};

// Rows top-down: the image's top row lands at texture coordinate v = 0.
Result CreateGlTexture(const std::shared_ptr<GlContext>& context, const TextureImage& image,
                       std::shared_ptr<IDirect3DTexture8>& out);

}  // namespace hillmesh
