// The OpenGL device: the device rules (platform/device_rules.h) check and record every call;
// this applies the record to GL in one place (ApplyState) just before it draws, clears and
// presents, and shows a still scene's surface pass from a kept picture (gl_kept_scene.h). It
// does not draw text (gl_font.h) or create the context (gl_direct3d.cpp).
#pragma once

#include <cstdint>
#include <memory>

#include "backends/gl/gl_context.h"
#include "backends/gl/gl_kept_scene.h"
#include "backends/gl/gl_offscreen_picture.h"
#include "backends/gl/gl_present_pacing.h"
#include "backends/gl/gl_resources.h"
#include "backends/gl/gl_text_batch.h"
#include "platform/d3d8.h"
#include "platform/device_rules.h"

namespace hillmesh {

// For a context without glClipControl: the layer's clip depth 0..w becomes GL's -w..w
// (z' = 2z - w), so that the same depth values reach the depth buffer.
D3DMATRIX RemapDepthToGl(const D3DMATRIX& projection);

// Checks and records through the device rules; draws, clears and presents with GL.
class GlDevice final : public DeviceRules, public std::enable_shared_from_this<GlDevice> {
 public:
  GlDevice(std::shared_ptr<GlContext> context, UINT backBufferWidth, UINT backBufferHeight,
           bool hasDepthBuffer, PresentPacing pacing);
  ~GlDevice() override;
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;

  const std::shared_ptr<GlContext>& Context() const { return context_; }
  UINT BackBufferWidth() const { return width_; }
  UINT BackBufferHeight() const { return height_; }
  const PresentPacing& Pacing() const { return pacing_; }
  // Bottom edge of the back buffer in the GL coordinates of what the device draws into: 0,
  // except where a window of another size has no framebuffer of its own (see below) and the
  // back buffer sits in its top-left corner.
  GLint ViewportY() const { return viewportY_; }
  // Where the back buffer's pixels are read: the window's back buffer, or the colour buffer
  // of the device's own framebuffer.
  GLenum BackBufferReadSource() const;

  // Puts every recorded state into GL again, after a pass (the overlay text) changed GL behind
  // the record's back; what it drew also ends the clear that a kept surface pass follows.
  void RestoreRecordedState();

  // The overlay's lines share one text state (SetupTextRenderState): the first line sets it
  // and notes it, the lines after find it held, and each puts its quads into the text batch.
  // Any other operation of the device draws the batch and puts the recorded state back first.
  // TextDrawn: a line was drawn, which ends the clear that a kept surface pass follows.
  bool HoldsTextState() const { return textState_; }
  void NoteTextState() { textState_ = true; }
  void TextDrawn() { cleared_.Fresh = false; }
  GlTextBatch& TextBatch() { return textBatch_; }
  // Draws the quads of the text batch now, the text state still held: before the back buffer
  // is read, and before a font's atlas changes under them or goes.
  Result DrawPendingText();

  // Issues a whole clear that the device held back for a kept picture to cover; a pass that
  // draws into (or reads) the back buffer outside the device calls it first.
  Result FinishPendingClear();

  // Surface passes shown from the kept picture instead of drawn, since the device was made.
  std::uint64_t KeptScenesShown() const { return keptShown_; }

 private:
  enum Dirty : std::uint32_t {
    DirtyViewport = 1u << 0,
    DirtyRaster = 1u << 1,  // lighting, ambient, depth, fill, cull, blending, scissor
    DirtyProjection = 1u << 2,
    DirtyView = 1u << 3,
    DirtyWorld = 1u << 4,
    DirtyLights = 1u << 5,
    DirtyMaterial = 1u << 6,
    DirtyTexture = 1u << 7,
    DirtyAll = (1u << 8) - 1,
  };
  void StateChanged(DeviceStateGroup group) override;
  void SceneBegun() override;
  Result DrawChecked(DeviceVertexBuffer& buffer, std::int32_t primitiveType, UINT startVertex,
                     UINT primitiveCount, std::uint64_t vertexCount) override;
  Result ClearChecked(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color,
                      float z) override;
  Result ClearTarget(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z);
  Result PresentChecked() override;
  Result CreateVertexBufferChecked(UINT length,
                                   std::shared_ptr<IDirect3DVertexBuffer8>& buffer) override;
  Result ResetChecked(D3DPRESENT_PARAMETERS& parameters) override;

  Result DrawSurface(GlVertexBuffer& buffer, GLenum mode, UINT startVertex, UINT primitiveCount,
                     std::uint64_t vertexCount);
  // A draw that follows a whole-target clear: the surface pass that a frame of the program
  // draws. Shows the kept picture when the pass is the same as the last one, else draws it,
  // and keeps its picture when it was the same twice in a row (a still scene, not a spin).
  Result DrawOrShowSurface(GlVertexBuffer& buffer, GLenum mode, std::int32_t primitiveType,
                           UINT startVertex, UINT primitiveCount, std::uint64_t vertexCount);
  GLuint TargetFramebuffer() const { return drawsOwn_ ? own_.Framebuffer : 0; }
  void ApplyState(std::uint32_t dirty);
  // Whether GL has the recorded texture and filters bound as ApplyState last put them.
  bool TextureApplied() const;
  // Where the text holds GL's state: draws the text batch and puts the recorded state back;
  // `call` names the draw in an error.
  Result LeaveTextState(const char* call);
  void ApplyLight(DWORD index) const;
  // After each Present: where the next frame is drawn. A window at the back buffer's size
  // gets it drawn straight into its own back buffer; a window of another size (a tiling
  // manager's, a compositor's) gets a framebuffer of the back buffer's size that Present
  // scales into the window at its own proportions (gl_frame_fit.h).
  void ChooseTarget();
  bool MakeOwnFramebuffer();
  void ReleaseOwnFramebuffer();

  std::shared_ptr<GlContext> context_;
  UINT width_;
  UINT height_;
  GLint viewportY_ = 0;
  bool fillsDrawable_ = false;  // the target is exactly the back buffer's size
  ClientSize drawable_;         // the window's GL pixels when the target was chosen
  // The device's own framebuffer (colour and depth renderbuffers) while the window is of
  // another size; 0 while it draws straight into the window.
  GlOffscreenPicture own_;
  bool drawsOwn_ = false;
  bool ownFailed_ = false;  // the driver could not make one: the top-left corner, as a fallback
  std::uint32_t dirty_ = DirtyAll;
  bool textState_ = false;  // GL holds the text state, not the record's (HoldsTextState)
  GlTextBatch textBatch_;   // empty unless the text state is held
  // The material and texture that ApplyState last put into GL: a frame of the program sets
  // both again with the same values, and giving them to GL again makes the rasteriser take up
  // its lighting and texture state afresh. Forgotten where GL's may have changed behind them.
  struct AppliedGroups {
    bool HasMaterial = false;
    D3DMATERIAL8 Material{};
    bool HasTexture = false;               // the three below say what is bound
    std::weak_ptr<DeviceTexture> Texture;  // expired or empty: see TextureNone
    bool TextureNone = false;              // none bound, texturing off
    DWORD MagFilter = 0;
    DWORD MinFilter = 0;
  };
  AppliedGroups applied_;
  PresentPacing pacing_;
  // The last whole-target clear while nothing has been drawn over it since.
  struct TargetClear {
    bool Fresh = false;
    D3DCOLOR Colour = 0;
    float Z = 1.0f;
    DWORD Flags = 0;
  };
  TargetClear cleared_;
  bool clearPending_ = false;  // cleared_ not issued yet (while a kept picture may cover it)
  SurfacePassInputs seen_;     // the last surface pass drawn
  bool seenValid_ = false;
  GlKeptPicture kept_;  // its picture, once seen twice in a row
  bool keptValid_ = false;
  bool keepFailed_ = false;  // the driver cannot keep one: every pass is drawn
  bool depthOwed_ = false;   // the kept colour is shown; its depth is not in the target yet
  std::uint64_t keptShown_ = 0;
};

}  // namespace hillmesh
