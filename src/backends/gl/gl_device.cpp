// The OpenGL device's operations behind the device rules: drawing, clearing, presenting, and
// ApplyState, the one place that turns the record into GL state. Text drawing is in gl_font.cpp.
#include "backends/gl/gl_device.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>
#include <utility>

#include "backends/gl/gl_enums.h"
#include "backends/gl/gl_frame_fit.h"
#include "backends/gl/gl_test_switches.h"
#include "records/patch_vertex.h"

namespace hillmesh {

namespace {
void ColorFromD3D(D3DCOLOR color, GLfloat out[4]) {
  out[0] = static_cast<GLfloat>((color >> 16) & 0xFF) / 255.0f;
  out[1] = static_cast<GLfloat>((color >> 8) & 0xFF) / 255.0f;
  out[2] = static_cast<GLfloat>(color & 0xFF) / 255.0f;
  out[3] = static_cast<GLfloat>((color >> 24) & 0xFF) / 255.0f;
}

const GLfloat* Floats(const ColorValue& c) { return &c.r; }

constexpr GLfloat NoSpecular[4] = {0.0f, 0.0f, 0.0f, 1.0f};

// The depth of the device's own framebuffer.
constexpr GLenum OwnDepthFormat = GL_DEPTH_COMPONENT16;

// With a buffer bound, GL takes an offset into it in the place of a pointer.
const void* BufferOffset(std::size_t bytes) {
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}
// The bound element buffer's `indices` drawn as `mode` in slices of `slice` (a whole number of
// primitives) with a flush between them; unbinds the element buffer after.
void DrawElementsInSlices(GLenum mode, GLsizei indices, GLsizei slice) {
  for (GLsizei first = 0; first < indices; first += slice) {
    if (first > 0) glFlush();
    glDrawElements(mode, std::min(slice, indices - first), GL_UNSIGNED_INT,
                   BufferOffset(static_cast<std::size_t>(first) * sizeof(GLuint)));
  }
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

}  // namespace

D3DMATRIX RemapDepthToGl(const D3DMATRIX& projection) {
  D3DMATRIX p = projection;
  for (auto& row : p.m) row[2] = 2.0f * row[2] - row[3];
  return p;
}

GlDevice::GlDevice(std::shared_ptr<GlContext> context, UINT backBufferWidth, UINT backBufferHeight,
                   bool hasDepthBuffer, PresentPacing pacing)
    : DeviceRules(context.get(), hasDepthBuffer),
      context_(std::move(context)),
      width_(backBufferWidth),
      height_(backBufferHeight),
      pacing_(pacing) {
  context_->MakeCurrent();
  ChooseTarget();
  ApplyState(DirtyAll);
  dirty_ = 0;
}

GlDevice::~GlDevice() {
  NoteGlDeviceGone(*this);
  context_->MakeCurrent();
  kept_.Release();
  ReleaseOwnFramebuffer();
}

GLenum GlDevice::BackBufferReadSource() const { return drawsOwn_ ? GL_COLOR_ATTACHMENT0 : GL_BACK; }

bool GlDevice::MakeOwnFramebuffer() {
  ClearGlErrors();
  return MakeOffscreenPicture(own_, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_),
                              HasDepthBuffer() ? OwnDepthFormat : 0);
}

void GlDevice::ReleaseOwnFramebuffer() {
  if (own_.Framebuffer == 0) return;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  ReleaseOffscreenPicture(own_);
  drawsOwn_ = false;
}

void GlDevice::ChooseTarget() {
  drawable_ = context_->Surface->DrawableSize();
  const bool asked =
      drawable_.Width == static_cast<int>(width_) && drawable_.Height == static_cast<int>(height_);
  const bool scaled = !asked && drawable_.Width > 0 && drawable_.Height > 0;
  if (scaled && own_.Framebuffer == 0 && !ownFailed_) ownFailed_ = !MakeOwnFramebuffer();
  drawsOwn_ = scaled && own_.Framebuffer != 0;
  glBindFramebuffer(GL_FRAMEBUFFER, drawsOwn_ ? own_.Framebuffer : 0);
  const GLint y = drawsOwn_ ? 0 : std::max(0, drawable_.Height - static_cast<int>(height_));
  if (y != viewportY_) dirty_ |= DirtyViewport;
  viewportY_ = y;
  fillsDrawable_ = asked || drawsOwn_;
}

void GlDevice::StateChanged(DeviceStateGroup group) {
  switch (group) {
    case DeviceStateGroup::Raster: dirty_ |= DirtyRaster; break;
    case DeviceStateGroup::Texture: dirty_ |= DirtyTexture; break;
    case DeviceStateGroup::Lights: dirty_ |= DirtyLights; break;
    case DeviceStateGroup::World: dirty_ |= DirtyWorld; break;
    case DeviceStateGroup::View: dirty_ |= DirtyView; break;
    case DeviceStateGroup::Projection: dirty_ |= DirtyProjection; break;
    case DeviceStateGroup::Material: dirty_ |= DirtyMaterial; break;
  }
}

Result GlDevice::ClearChecked(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                              float z) {
  context_->MakeCurrent();
  if (Result r = LeaveTextState("Clear: glDrawArrays (the text before it)"); r.Failed()) return r;
  if (Result r = FinishPendingClear(); r.Failed()) return r;
  // A clear of the whole back buffer (and of its depth, where it has one) starts a frame
  // whose surface pass may be shown from the kept picture.
  const bool whole = count == 0 && (flags & D3DCLEAR_TARGET) != 0 &&
                     (!HasDepthBuffer() || (flags & D3DCLEAR_ZBUFFER) != 0);
  cleared_ = TargetClear{false, color, z, flags};
  if ((flags & D3DCLEAR_ZBUFFER) != 0) depthOwed_ = false;
  if (whole && keptValid_ && !keepFailed_ && KeepsScenesOf(*this)) {
    // Held back: the kept picture, when it is shown, covers every pixel the clear would.
    clearPending_ = true;
    cleared_.Fresh = true;
    return Ok();
  }
  Result cleared = ClearTarget(count, rects, flags, color, z);
  cleared_.Fresh = cleared.Succeeded() && whole;
  return cleared;
}

Result GlDevice::FinishPendingClear() {
  if (!clearPending_) return Ok();
  clearPending_ = false;
  context_->MakeCurrent();
  return ClearTarget(0, nullptr, cleared_.Flags, cleared_.Colour, cleared_.Z);
}

Result GlDevice::ClearTarget(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                             float z) {
  // The text's depth mask would hold the clear back.
  if (Result r = LeaveTextState("Clear: glDrawArrays (the text before it)"); r.Failed()) return r;
  GLbitfield mask = 0;
  if ((flags & D3DCLEAR_TARGET) != 0) {
    GLfloat c[4];
    ColorFromD3D(color, c);
    glClearColor(c[0], c[1], c[2], c[3]);
    mask |= GL_COLOR_BUFFER_BIT;
  }
  if ((flags & D3DCLEAR_ZBUFFER) != 0) {
    glClearDepth(z);
    mask |= GL_DEPTH_BUFFER_BIT;
  }
  if (mask == 0) return Ok();
  if (count == 0 && fillsDrawable_) {
    glClear(mask);  // the whole window: a plain clear is the fast path
    return CheckGl("Clear: glClear");
  }
  // The scissor keeps the clear inside the back buffer (or the rectangles); the recorded
  // state has it off, and RestoreRecordedState would find it so.
  glEnable(GL_SCISSOR_TEST);
  const auto clearRect = [&](std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    x1 = std::clamp(x1, 0, static_cast<std::int32_t>(width_));
    x2 = std::clamp(x2, 0, static_cast<std::int32_t>(width_));
    y1 = std::clamp(y1, 0, static_cast<std::int32_t>(height_));
    y2 = std::clamp(y2, 0, static_cast<std::int32_t>(height_));
    if (x2 <= x1 || y2 <= y1) return;
    glScissor(x1, viewportY_ + static_cast<GLint>(height_) - y2, x2 - x1, y2 - y1);
    glClear(mask);
  };
  if (count == 0) {
    clearRect(0, 0, static_cast<std::int32_t>(width_), static_cast<std::int32_t>(height_));
  } else {
    for (DWORD i = 0; i < count; ++i) clearRect(rects[i].x1, rects[i].y1, rects[i].x2, rects[i].y2);
  }
  glDisable(GL_SCISSOR_TEST);
  return CheckGl("Clear: glClear");
}

void GlDevice::SceneBegun() { context_->MakeCurrent(); }

Result GlDevice::DrawChecked(DeviceVertexBuffer& drawn, std::int32_t primitiveType,
                             UINT startVertex, UINT primitiveCount, std::uint64_t vertexCount) {
  GLenum mode = 0;
  if (!MapPrimitive(primitiveType, mode)) {
    return Fail(D3DERR_INVALIDCALL, "DrawPrimitive: primitive type " +
                                        std::to_string(primitiveType) + " has no GL mode");
  }
  // The device rules let through only buffers this context made.
  auto& buffer = static_cast<GlVertexBuffer&>(drawn);
  context_->MakeCurrent();
  if (Result r = LeaveTextState("DrawPrimitive: glDrawArrays (the text before it)"); r.Failed()) {
    return r;
  }
  if (cleared_.Fresh) {
    cleared_.Fresh = false;
    return DrawOrShowSurface(buffer, mode, primitiveType, startVertex, primitiveCount, vertexCount);
  }
  if (Result r = FinishPendingClear(); r.Failed()) return r;
  // A draw over a shown kept picture tests against the depth the pass left.
  if (depthOwed_) {
    depthOwed_ = false;
    const bool shown = kept_.ShowDepth(TargetFramebuffer(), viewportY_);
    glBindFramebuffer(GL_FRAMEBUFFER, TargetFramebuffer());
    if (!shown) return CheckGl("DrawPrimitive: glBlitFramebuffer (the kept depth)");
  }
  return DrawSurface(buffer, mode, startVertex, primitiveCount, vertexCount);
}

Result GlDevice::DrawOrShowSurface(GlVertexBuffer& buffer, GLenum mode, std::int32_t primitiveType,
                                   UINT startVertex, UINT primitiveCount,
                                   std::uint64_t vertexCount) {
  if (keepFailed_ || !KeepsScenesOf(*this)) {
    if (Result r = FinishPendingClear(); r.Failed()) return r;
    return DrawSurface(buffer, mode, startVertex, primitiveCount, vertexCount);
  }
  SurfacePassInputs inputs;
  inputs.ClearColour = cleared_.Colour;
  inputs.ClearZ = cleared_.Z;
  inputs.ClearFlags = cleared_.Flags;
  inputs.State = Recorded();
  inputs.Buffer = buffer.weak_from_this();
  inputs.BufferFills = buffer.Fills();
  inputs.PrimitiveType = primitiveType;
  inputs.StartVertex = startVertex;
  inputs.PrimitiveCount = primitiveCount;
  inputs.Width = width_;
  inputs.Height = height_;
  inputs.TargetFramebuffer = TargetFramebuffer();
  inputs.TargetY = viewportY_;
  inputs.Ways = TriangleListWaysOf(*this);
  const bool same = seenValid_ && SameSurfacePass(inputs, seen_);
  if (same && keptValid_) {
    const bool shown = kept_.ShowColour(TargetFramebuffer(), viewportY_);
    glBindFramebuffer(GL_FRAMEBUFFER, TargetFramebuffer());
    if (shown) {
      clearPending_ = false;  // covered
      depthOwed_ = HasDepthBuffer();
      ++keptShown_;
      return Ok();
    }
    // Drawn afresh from now on, as before there was a kept picture.
    ClearGlErrors();
    keepFailed_ = true;
    kept_.Release();
  }
  if (!same) {
    seen_ = std::move(inputs);
    seenValid_ = true;
    keptValid_ = false;
  }
  if (Result r = FinishPendingClear(); r.Failed()) return r;
  Result drawn = DrawSurface(buffer, mode, startVertex, primitiveCount, vertexCount);
  if (drawn.Failed() || !same || keepFailed_) return drawn;
  GLenum depthFormat = 0;
  if (HasDepthBuffer()) depthFormat = drawsOwn_ ? OwnDepthFormat : WindowDepthFormat();
  keptValid_ = (!HasDepthBuffer() || depthFormat != 0) &&
               kept_.Keep(TargetFramebuffer(), viewportY_, static_cast<GLsizei>(width_),
                          static_cast<GLsizei>(height_), depthFormat);
  keepFailed_ = !keptValid_;
  glBindFramebuffer(GL_FRAMEBUFFER, TargetFramebuffer());
  return drawn;
}

Result GlDevice::DrawSurface(GlVertexBuffer& buffer, GLenum mode, UINT startVertex,
                             UINT primitiveCount, std::uint64_t vertexCount) {
  const DeviceRecord& state = Recorded();
  if (state.HasTexture && state.Texture.expired()) dirty_ |= DirtyTexture;
  ApplyState(dirty_);
  dirty_ = 0;
  if (Result r = CheckGlStep("DrawPrimitive: the recorded states"); r.Failed()) return r;
  // Bound every draw: uploads rebind GL_ARRAY_BUFFER, and a freed buffer's name can return.
  const auto stride = static_cast<GLsizei>(state.Stride);
  glBindBuffer(GL_ARRAY_BUFFER, buffer.Name());
  glVertexPointer(3, GL_FLOAT, stride, BufferOffset(0));
  glNormalPointer(GL_FLOAT, stride, BufferOffset(PatchVertexNormalOffset));
  glTexCoordPointer(2, GL_FLOAT, stride, BufferOffset(PatchVertexTexCoordOffset));
  const GlTriangleListWays ways = TriangleListWaysOf(*this);
  // A wireframe triangle list draws each distinct edge once as a line: polygon-mode lines draw
  // every shared edge twice, and the rasteriser's polygon-to-line path is slower than lines.
  // Culling decides per frame which triangles' edges show, so it keeps polygon mode.
  if (mode == GL_TRIANGLES && state.FillMode == D3DFILL_WIREFRAME &&
      state.CullMode == D3DCULL_NONE && ways.EdgesOnce) {
    GLuint edges = 0;
    GLsizei indices = 0;
    if (Result r = buffer.EdgeLines(startVertex, primitiveCount, edges, indices); r.Failed()) {
      return r;
    }
    // In flushed slices of 4,096 triangles' edges: the rasteriser draws a level-100 list of
    // lines about a sixth faster that way than in one call.
    DrawElementsInSlices(GL_LINES, indices, 4096 * 6);
    return CheckGl("DrawPrimitive: glDrawElements (GL_LINES)");
  }
  // A solid triangle list draws from an index over its distinct vertices: the rasteriser then
  // fetches and lights a vertex that neighbours share once instead of six times.
  if (mode == GL_TRIANGLES && ways.SharedVertices) {
    GLuint triangles = 0;
    GLsizei indices = 0;
    if (Result r = buffer.SharedTriangles(startVertex, primitiveCount, triangles, indices);
        r.Failed()) {
      return r;
    }
    // In one call: flushed slices only cost a solid list time.
    DrawElementsInSlices(GL_TRIANGLES, indices, std::max<GLsizei>(indices, 1));
    return CheckGl("DrawPrimitive: glDrawElements (GL_TRIANGLES)");
  }
  // Polygon-mode wireframe (culled, or chosen by a test) in flushed slices of 4,096 triangles:
  // a software rasteriser keeps every primitive queued since the last flush, and a whole
  // LOD-100 list turned into lines costs it megabytes that slices do not. A list cut at a
  // multiple of three draws the same triangles. A solid list goes in one call.
  constexpr std::uint64_t WireframeSlice = std::uint64_t{3} * 4096;
  const std::uint64_t slice = state.FillMode == D3DFILL_WIREFRAME ? WireframeSlice : vertexCount;
  for (std::uint64_t first = 0; first < vertexCount; first += slice) {
    if (first > 0) glFlush();
    const std::uint64_t count = std::min(slice, vertexCount - first);
    glDrawArrays(mode, static_cast<GLint>(startVertex + first), static_cast<GLsizei>(count));
  }
  return CheckGl("DrawPrimitive: glDrawArrays");
}

Result GlDevice::PresentChecked() {
  context_->MakeCurrent();
  if (Result r = LeaveTextState("Present: glDrawArrays (the text before it)"); r.Failed()) return r;
  if (Result r = FinishPendingClear(); r.Failed()) return r;
  NoteGlPresenting(*this);
  if (drawsOwn_) {
    // The whole back buffer, filtered, as large as the window allows at its own proportions
    // and centred, black around it. The recorded state has the scissor test off, and every
    // clear of the device sets its own clear colour.
    const FrameRect fit = FitFrame(static_cast<int>(width_), static_cast<int>(height_),
                                   drawable_.Width, drawable_.Height);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, own_.Framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    if (fit.Width != drawable_.Width || fit.Height != drawable_.Height) {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    // GL counts rows from the bottom.
    const GLint bottom = drawable_.Height - fit.Y - fit.Height;
    glBlitFramebuffer(0, 0, static_cast<GLint>(width_), static_cast<GLint>(height_), fit.X, bottom,
                      fit.X + fit.Width, bottom + fit.Height, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    if (Result r = CheckGlStep("Present: glBlitFramebuffer"); r.Failed()) return r;
  }
  cleared_.Fresh = false;
  depthOwed_ = false;
  if (const Result swapped = context_->Surface->SwapBuffers(); swapped.Failed()) {
    return Fail(D3DERR_DRIVERINTERNALERROR, "Present: " + swapped.Description);
  }
  Result swappedClean = CheckGl("Present: the buffer swap");
  ChooseTarget();
  // Asleep, not spinning: the wait is the processor time a driver that ignores the retrace
  // would otherwise spend on frames nobody sees.
  const PresentClock::duration wait = PaceAfterPresent(pacing_, PresentClock::now());
  if (wait > PresentClock::duration::zero()) std::this_thread::sleep_for(wait);
  return swappedClean;
}

Result GlDevice::ResetChecked(D3DPRESENT_PARAMETERS& parameters) {
  context_->MakeCurrent();
  if (Result r = LeaveTextState("Reset: glDrawArrays (the text before it)"); r.Failed()) return r;
  const ClientSize drawable = context_->Surface->DrawableSize();
  if (parameters.BackBufferWidth == 0) {
    parameters.BackBufferWidth = static_cast<UINT>(std::max(1, drawable.Width));
  }
  if (parameters.BackBufferHeight == 0) {
    parameters.BackBufferHeight = static_cast<UINT>(std::max(1, drawable.Height));
  }
  // The back buffer is the window's own or the device's framebuffer of the old size: the next
  // target is chosen for the new size, with a framebuffer of its own made afresh if needed.
  ReleaseOwnFramebuffer();
  ownFailed_ = false;
  // A picture kept of the old back buffer is no picture of the new one.
  seenValid_ = keptValid_ = false;
  width_ = parameters.BackBufferWidth;
  height_ = parameters.BackBufferHeight;
  ChooseTarget();
  dirty_ |= DirtyViewport;
  return CheckGl("Reset");
}

Result GlDevice::CreateVertexBufferChecked(UINT length,
                                           std::shared_ptr<IDirect3DVertexBuffer8>& buffer) {
  return CreateGlVertexBuffer(context_, length, buffer);
}

void GlDevice::RestoreRecordedState() {
  // The text drawn so far stays drawn; an error of its draw is left for the next check.
  if (textState_) DrawTextBatch(textBatch_);
  cleared_.Fresh = false;
  textState_ = false;
  applied_ = AppliedGroups{};
  context_->MakeCurrent();
  ApplyState(DirtyAll);
  dirty_ = 0;
}

Result GlDevice::DrawPendingText() {
  if (!textState_ || textBatch_.Vertices.empty()) return Ok();
  context_->MakeCurrent();
  DrawTextBatch(textBatch_);
  return CheckGl("DrawText: glDrawArrays (text quads)");
}

Result GlDevice::LeaveTextState(const char* call) {
  if (!textState_) return Ok();
  DrawTextBatch(textBatch_);
  Result drawn = CheckGl(call);
  textState_ = false;
  applied_.HasTexture = false;  // the text bound its atlas and turned texturing on
  // What SetupTextRenderState changes, from the record as it is now; lights and material are
  // as the record left them, and groups the record changed since stay owed to the next draw.
  ApplyState(DirtyViewport | DirtyRaster | DirtyProjection | DirtyWorld | DirtyTexture);
  return drawn;
}

void GlDevice::ApplyLight(DWORD index) const {
  const DeviceRecord& state = Recorded();
  const GLenum id = GL_LIGHT0 + index;
  if (!state.LightEnabled[index]) {
    glDisable(id);
    return;
  }
  const D3DLIGHT8& l = state.Lights[index];
  glEnable(id);
  glLightfv(id, GL_AMBIENT, Floats(l.Ambient));
  glLightfv(id, GL_DIFFUSE, Floats(l.Diffuse));
  // Specular highlights are off in this layer (D3DRS_SPECULAR keeps its default, false).
  glLightfv(id, GL_SPECULAR, NoSpecular);
  switch (l.Type) {
    case D3DLIGHT_DIRECTIONAL: {
      // GL wants the direction towards the light; attenuation never applies to it.
      const GLfloat towards[4] = {-l.Direction.x, -l.Direction.y, -l.Direction.z, 0.0f};
      glLightfv(id, GL_POSITION, towards);
      glLightf(id, GL_SPOT_CUTOFF, 180.0f);
      glLightf(id, GL_CONSTANT_ATTENUATION, 1.0f);
      glLightf(id, GL_LINEAR_ATTENUATION, 0.0f);
      glLightf(id, GL_QUADRATIC_ATTENUATION, 0.0f);
      break;
    }
    case D3DLIGHT_POINT:
    case D3DLIGHT_SPOT: {
      const GLfloat at[4] = {l.Position.x, l.Position.y, l.Position.z, 1.0f};
      glLightfv(id, GL_POSITION, at);
      glLightf(id, GL_CONSTANT_ATTENUATION, l.Attenuation0);
      glLightf(id, GL_LINEAR_ATTENUATION, l.Attenuation1);
      glLightf(id, GL_QUADRATIC_ATTENUATION, l.Attenuation2);
      if (l.Type == D3DLIGHT_SPOT) {
        const GLfloat direction[3] = {l.Direction.x, l.Direction.y, l.Direction.z};
        glLightfv(id, GL_SPOT_DIRECTION, direction);
        // GL has one cone: the outer one, with the falloff as the exponent.
        const float cutoff = std::clamp(l.Phi * 0.5f * 57.29578f, 0.0f, 90.0f);
        glLightf(id, GL_SPOT_CUTOFF, cutoff);
        glLightf(id, GL_SPOT_EXPONENT, std::clamp(l.Falloff, 0.0f, 128.0f));
      } else {
        glLightf(id, GL_SPOT_CUTOFF, 180.0f);
      }
      break;
    }
    default: break;  // the device rules accept no other type
  }
}

bool GlDevice::TextureApplied() const {
  const DeviceRecord& state = Recorded();
  if (!applied_.HasTexture) return false;
  const std::shared_ptr<DeviceTexture> bound = state.Texture.lock();
  if (bound == nullptr) return applied_.TextureNone;
  // A texture still alive is still bound by its name; a freed one's name may be another's.
  return !applied_.TextureNone && applied_.Texture.lock() == bound &&
         applied_.MagFilter == state.MagFilter && applied_.MinFilter == state.MinFilter;
}

void GlDevice::ApplyState(std::uint32_t dirty) {
  const DeviceRecord& state = Recorded();
  if ((dirty & DirtyViewport) != 0) {
    glViewport(0, viewportY_, static_cast<GLsizei>(width_), static_cast<GLsizei>(height_));
    glDepthRange(0.0, 1.0);
  }
  if ((dirty & DirtyRaster) != 0) {
    if (state.Lighting != 0) {
      glEnable(GL_LIGHTING);
    } else {
      glDisable(GL_LIGHTING);
    }
    // Unlit vertices of a format without colour are white.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    GLfloat ambient[4];
    ColorFromD3D(state.Ambient, ambient);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_NORMALIZE);  // the layer leaves normals as the transforms make them
    glShadeModel(GL_SMOOTH);
    bool depth = false;
    MapDepthEnable(state.ZEnable, depth);
    if (depth) {
      glEnable(GL_DEPTH_TEST);
    } else {
      glDisable(GL_DEPTH_TEST);
    }
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_TRUE);
    GLenum fill = GL_FILL;
    MapFillMode(state.FillMode, fill);
    glPolygonMode(GL_FRONT_AND_BACK, fill);
    bool cull = false;
    GLenum face = GL_BACK;
    MapCullMode(state.CullMode, cull, face);
    glFrontFace(GL_CCW);
    glCullFace(face);
    if (cull) {
      glEnable(GL_CULL_FACE);
    } else {
      glDisable(GL_CULL_FACE);
    }
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_SCISSOR_TEST);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_COLOR_ARRAY);
  }
  if ((dirty & DirtyProjection) != 0) {
    glMatrixMode(GL_PROJECTION);
    if (context_->HasClipControl) {
      glLoadMatrixf(&state.Projection.m[0][0]);
    } else {
      const D3DMATRIX remapped = RemapDepthToGl(state.Projection);
      glLoadMatrixf(&remapped.m[0][0]);
    }
  }
  if ((dirty & (DirtyView | DirtyLights | DirtyWorld)) != 0) {
    // A row-vector matrix loaded column-major is its own transpose: the same 16 floats.
    // Lights are given in world space, so they are placed while the modelview is the view.
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(&state.View.m[0][0]);
    if ((dirty & (DirtyView | DirtyLights)) != 0) {
      for (DWORD i = 0; i < DeviceMaxLights; ++i) ApplyLight(i);
    }
    glMultMatrixf(&state.World.m[0][0]);
  }
  // Equal to the bit: any other value is given to GL.
  if ((dirty & DirtyMaterial) != 0 &&
      !(applied_.HasMaterial && SameBytes(applied_.Material, state.Material))) {
    const D3DMATERIAL8& m = state.Material;
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, Floats(m.Ambient));
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, Floats(m.Diffuse));
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, NoSpecular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, Floats(m.Emissive));
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::clamp(m.Power, 0.0f, 128.0f));
    applied_.HasMaterial = true;
    applied_.Material = m;
  }
  if ((dirty & DirtyTexture) != 0 && !TextureApplied()) {
    // The device rules let through only textures this context made.
    const std::shared_ptr<DeviceTexture> bound = state.Texture.lock();
    applied_.HasTexture = true;
    applied_.Texture = bound;
    applied_.TextureNone = bound == nullptr;
    applied_.MagFilter = state.MagFilter;
    applied_.MinFilter = state.MinFilter;
    const auto* texture = static_cast<const GlTexture*>(bound.get());
    glActiveTexture(GL_TEXTURE0);
    if (texture != nullptr) {
      GLint mag = GL_LINEAR;
      GLint min = GL_LINEAR;
      MapTextureFilter(state.MagFilter, mag);
      MapTextureFilter(state.MinFilter, min);
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, texture->Name());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
      // Stage 0 multiplies the texel by the lit colour.
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    } else {
      glBindTexture(GL_TEXTURE_2D, 0);
      glDisable(GL_TEXTURE_2D);
    }
  }
}

}  // namespace hillmesh
