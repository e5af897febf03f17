// Vertex buffers and textures of the OpenGL device: GL objects that note their making and
// their end (gl_object_notes.h). They hold no device state; the device binds them when it draws.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "backends/gl/gl_context.h"
#include "platform/d3d8.h"
#include "backends/texture_file/texture_file.h"

// A GL buffer with a CPU copy: Lock hands out the copy, Unlock uploads the locked range. For
// wireframe it derives, on first use, a line index of the distinct edges of the triangles
// drawn, and for solid drawing an index over the distinct vertices; a fill drops both.
class GlVertexBuffer final : public IDirect3DVertexBuffer8,
                             public std::enable_shared_from_this<GlVertexBuffer> {
 public:
  GlVertexBuffer(std::shared_ptr<GlContext> context, GLuint name, std::vector<BYTE> shadow);
  GlVertexBuffer(const GlVertexBuffer&) = delete;
  GlVertexBuffer& operator=(const GlVertexBuffer&) = delete;
  ~GlVertexBuffer() override;

  UINT Length() const override;
  Result Lock(UINT offset, UINT size, BYTE** data, DWORD flags) override;
  Result Unlock() override;

  GLuint Name() const { return name_; }
  bool IsLocked() const { return locked_; }
  const GlContext* Owner() const { return context_.get(); }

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
                 std::uint64_t firstVertex, std::uint64_t count, GLuint& name,
                 GLsizei& indexCount);
  void DropDerived();

  std::shared_ptr<GlContext> context_;
  GLuint name_ = 0;
  std::vector<BYTE> shadow_;
  bool locked_ = false;
  UINT lockOffset_ = 0;
  UINT lockSize_ = 0;
  DerivedIndex edges_;
  DerivedIndex triangles_;
};

// `length` bytes; fails for 0 (D3DERR_INVALIDCALL), above GlMaxVertexBufferBytes or when GL or
// the CPU copy runs out of memory (D3DERR_OUTOFVIDEOMEMORY, E_OUTOFMEMORY).
Result CreateGlVertexBuffer(const std::shared_ptr<GlContext>& context, UINT length,
                            std::shared_ptr<IDirect3DVertexBuffer8>& out);

// An RGBA8 texture without mipmaps; the device sets its filters when it binds it.
class GlTexture final : public IDirect3DTexture8,
                        public std::enable_shared_from_this<GlTexture> {
 public:
  GlTexture(std::shared_ptr<GlContext> context, GLuint name, UINT width, UINT height);
  GlTexture(const GlTexture&) = delete;
  GlTexture& operator=(const GlTexture&) = delete;
  ~GlTexture() override;

  UINT Width() const override { return width_; }
  UINT Height() const override { return height_; }
  GLuint Name() const { return name_; }
  const GlContext* Owner() const { return context_.get(); }

 private:
  std::shared_ptr<GlContext> context_;
  GLuint name_ = 0;
  UINT width_ = 0;
  UINT height_ = 0;
};

// Rows top-down: the image's top row lands at texture coordinate v = 0.
Result CreateGlTexture(const std::shared_ptr<GlContext>& context, const TextureImage& image,
                       std::shared_ptr<IDirect3DTexture8>& out);
