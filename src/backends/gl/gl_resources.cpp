// Creation, filling and release of the OpenGL device's vertex buffers and textures.
// Binding them for drawing is the device's work (gl_device.cpp).
#include "backends/gl/gl_resources.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "backends/gl/gl_edge_index.h"
#include "backends/gl/gl_object_notes.h"

namespace hillmesh {

GlVertexBuffer::GlVertexBuffer(std::shared_ptr<GlContext> context, GLuint name, UINT storeBytes,
                               std::vector<BYTE> shadow)
    : DeviceVertexBuffer(context.get(), std::move(shadow)),
      context_(std::move(context)),
      name_(name),
      storeBytes_(storeBytes) {
  NoteGlObjectMade(*context_, GlObjectKind::VertexBuffer);
}

GlVertexBuffer::~GlVertexBuffer() {
  context_->MakeCurrent();
  DropDerived();
  // The larger of this store and the spare one is kept for the next buffer.
  GlVertexStore& spare = context_->SpareVertexStore;
  if (spare.Name == 0 || spare.StoreBytes <= storeBytes_) {
    if (spare.Name != 0) glDeleteBuffers(1, &spare.Name);
    spare = GlVertexStore{TakeBytes(), name_, storeBytes_};
  } else {
    glDeleteBuffers(1, &name_);
  }
  NoteGlObjectGone(*context_, GlObjectKind::VertexBuffer);
}

// Expects the context to be current already. Resetting each slot to name 0 makes the next request
// rebuild it.
void GlVertexBuffer::DropDerived() {
  for (DerivedIndex* index : {&edges_, &triangles_}) {
    if (index->Name != 0) glDeleteBuffers(1, &index->Name);
    *index = DerivedIndex{};
  }
}

// Edges and triangles have separate slots, so switching between wireframe and solid drawing does
// not evict either. A slot remembers one range only: drawing two ranges in turn rebuilds the index
// each time.
Result GlVertexBuffer::EdgeLines(std::uint64_t firstVertex, std::uint64_t count, GLuint& name,
                                 GLsizei& indexCount) {
  return Derived(edges_, BuildEdgeIndex, "edge index", firstVertex, count, name, indexCount);
}

Result GlVertexBuffer::SharedTriangles(std::uint64_t firstVertex, std::uint64_t count, GLuint& name,
                                       GLsizei& indexCount) {
  return Derived(triangles_, BuildFirstSameVertices, "triangle index", firstVertex, count, name,
                 indexCount);
}

// On success the element buffer is left bound, whether it was cached or new. On failure name and
// indexCount keep their old values.
Result GlVertexBuffer::Derived(DerivedIndex& index, IndexBuilder build, const char* what,
                               std::uint64_t firstVertex, std::uint64_t count, GLuint& name,
                               GLsizei& indexCount) {
  if (index.Name == 0 || index.First != firstVertex || index.Count != count) {
    if (index.Name != 0) glDeleteBuffers(1, &index.Name);
    // The slot is emptied before the build, so a failure below leaves no stale entry and the next
    // call tries again.
    index = DerivedIndex{};
    std::vector<std::uint32_t> indices;
    try {
      build(Bytes().data(), firstVertex, count, indices);
    } catch (const std::bad_alloc&) {
      return Fail(E_OUTOFMEMORY, std::string("DrawPrimitive: no memory for the ") + what);
    }
    GLuint created = 0;
    glGenBuffers(1, &created);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, created);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(std::uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const std::string call = std::string("DrawPrimitive: glBufferData (") + what + ")";
    if (Result r = CheckGl(call.c_str()); r.Failed()) {
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
      glDeleteBuffers(1, &created);
      return r;
    }
    // The slot takes the new name only after the upload was checked. For two triangles from
    // SharedTriangles, Indices is 6 and the element buffer holds 24 bytes.
    index = DerivedIndex{created, firstVertex, count, static_cast<GLsizei>(indices.size())};
  } else {
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, index.Name);
  }
  name = index.Name;
  indexCount = index.Indices;
  return Ok();
}

Result GlVertexBuffer::Upload(UINT offset, UINT size) {
  context_->MakeCurrent();
  DropDerived();  // the bytes they were derived from may have changed
  ++fills_;
  if (size == 0) return Ok();
  ClearGlErrors();
  // The upload binds GL_ARRAY_BUFFER; the device rebinds its stream before every draw.
  glBindBuffer(GL_ARRAY_BUFFER, name_);
  glBufferSubData(GL_ARRAY_BUFFER, offset, size, Bytes().data() + offset);
  return CheckGl("glBufferSubData");
}

Result CreateGlVertexBuffer(const std::shared_ptr<GlContext>& context, UINT length,
                            std::shared_ptr<IDirect3DVertexBuffer8>& out) {
  if (length > GlMaxVertexBufferBytes) {
    return Fail(D3DERR_OUTOFVIDEOMEMORY, "CreateVertexBuffer: " + std::to_string(length) +
                                             " bytes exceed the limit of " +
                                             std::to_string(GlMaxVertexBufferBytes));
  }
  // Taken whole: on a failure below it goes back as it was.
  GlVertexStore store = std::move(context->SpareVertexStore);
  context->SpareVertexStore = GlVertexStore{};
  const auto giveBack = [&] {
    if (context->SpareVertexStore.Name == 0) context->SpareVertexStore = std::move(store);
  };
  const bool grows = store.StoreBytes < length;
  try {
    // An outgrown copy is not copied into its successor: the fill writes it whole. The
    // successor has room to spare, as a vector grows, so that a walk up the levels moves to
    // new pages a few times rather than at every step; room never written is not resident.
    if (store.Bytes.capacity() < length) {
      std::vector<BYTE> grown;
      grown.reserve(std::max<std::size_t>(length, 2 * store.Bytes.capacity()));
      store.Bytes = std::move(grown);
    }
    store.Bytes.resize(length);
  } catch (const std::bad_alloc&) {
    giveBack();
    return Fail(E_OUTOFMEMORY,
                "CreateVertexBuffer: no memory for " + std::to_string(length) + " bytes");
  }
  context->MakeCurrent();
  ClearGlErrors();
  if (store.Name == 0) glGenBuffers(1, &store.Name);
  if (grows) {
    // A store of undefined contents: the fill writes what is drawn.
    glBindBuffer(GL_ARRAY_BUFFER, store.Name);
    glBufferData(GL_ARRAY_BUFFER, length, nullptr, GL_STATIC_DRAW);
    Result checked = CheckGl("glBufferData");
    if (checked.Failed()) {
      // GL may have left the buffer without a store: it is not kept.
      glDeleteBuffers(1, &store.Name);
      store.Name = 0;
      store.StoreBytes = 0;
      giveBack();
      return checked;
    }
    store.StoreBytes = length;
  }
  out = std::make_shared<GlVertexBuffer>(context, store.Name, store.StoreBytes,
                                         std::move(store.Bytes));
  return Ok();
}

// The base class is initialised before the members, so context.get() is read before the pointer is
// moved into context_.
GlTexture::GlTexture(std::shared_ptr<GlContext> context, GLuint name, UINT width, UINT height)
    : DeviceTexture(context.get(), width, height), context_(std::move(context)), name_(name) {
  NoteGlObjectMade(*context_, GlObjectKind::Texture);
}

GlTexture::~GlTexture() {
  context_->MakeCurrent();
  glDeleteTextures(1, &name_);
  NoteGlObjectGone(*context_, GlObjectKind::Texture);
}

Result CreateGlTexture(const std::shared_ptr<GlContext>& context, const TextureImage& image,
                       std::shared_ptr<IDirect3DTexture8>& out) {
  const std::int64_t w = image.Width;
  const std::int64_t h = image.Height;
  if (w <= 0 || h <= 0 || w > context->MaxTextureSize || h > context->MaxTextureSize) {
    return Fail(D3DERR_INVALIDCALL, "texture of " + std::to_string(w) + " x " + std::to_string(h) +
                                        " texels is outside 1 to " +
                                        std::to_string(context->MaxTextureSize));
  }
  // glTexImage2D gets a pointer without a length, so a short vector would be read past its end.
  // The product is taken in 64 bits: 32768 x 32768 x 4 is 4294967296, which would wrap to 0 in 32.
  if (static_cast<std::uint64_t>(image.Rgba.size()) != static_cast<std::uint64_t>(w * h * 4)) {
    return Fail(D3DERR_INVALIDCALL, "texture pixels do not match its size");
  }
  context->MakeCurrent();
  ClearGlErrors();
  GLint previous = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  // Rows are packed without padding. Under an alignment of 8, a row of 3 texels (12 bytes) would
  // be read as 16.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Only level 0 is filled. Without this limit, a minifying filter that uses mipmaps would find
  // the texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, static_cast<GLsizei>(w), static_cast<GLsizei>(h), 0,
               GL_RGBA, GL_UNSIGNED_BYTE, image.Rgba.data());
  Result checked = CheckGl("glTexImage2D");
  // The device's binding on stage 0 is left as it was.
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
  if (checked.Failed()) {
    glDeleteTextures(1, &name);
    return checked;
  }
  out = std::make_shared<GlTexture>(context, name, static_cast<UINT>(w), static_cast<UINT>(h));
  return Ok();
}

}  // namespace hillmesh
