// The OpenGL device: records every Set* value and applies the record to GL in one place
// (ApplyState) just before it draws. It does not draw text (gl_font.h) or create the context
// (gl_direct3d.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "backends/gl/gl_context.h"
#include "backends/gl/gl_present_pacing.h"
#include "backends/gl/gl_resources.h"
#include "platform/d3d8.h"

inline constexpr DWORD GlMaxLights = 8;

// For a context without glClipControl: the layer's clip depth 0..w becomes GL's -w..w
// (z' = 2z - w), so that the same depth values reach the depth buffer.
D3DMATRIX RemapDepthToGl(const D3DMATRIX& projection);

// Every value the program can set, as it was last set.
struct GlRecordedState {
  DWORD VertexFormat = 0;
  BOOL Lighting = 1;
  D3DCOLOR Ambient = 0;
  DWORD ZEnable = D3DZB_FALSE;
  DWORD FillMode = D3DFILL_SOLID;
  DWORD CullMode = D3DCULL_CCW;
  DWORD MagFilter = D3DTEXF_POINT;  // stage 0; applies to whatever texture is bound
  DWORD MinFilter = D3DTEXF_POINT;
  D3DMATRIX World{};
  D3DMATRIX View{};
  D3DMATRIX Projection{};
  std::array<D3DLIGHT8, GlMaxLights> Lights{};
  std::array<bool, GlMaxLights> LightEnabled{};
  D3DMATERIAL8 Material{};
  // Not owners: a released object is simply gone from the record.
  std::weak_ptr<GlTexture> Texture;
  bool HasTexture = false;
  std::weak_ptr<GlVertexBuffer> Stream;
  UINT Stride = 0;
};

class GlDevice final : public IDirect3DDevice8, public std::enable_shared_from_this<GlDevice> {
 public:
  GlDevice(std::shared_ptr<GlContext> context, UINT backBufferWidth, UINT backBufferHeight,
           bool hasDepthBuffer, PresentPacing pacing);
  ~GlDevice() override;
  GlDevice(const GlDevice&) = delete;
  GlDevice& operator=(const GlDevice&) = delete;

  Result SetVertexShader(DWORD vertexFormat) override;
  Result SetRenderState(std::int32_t state, DWORD value) override;
  Result SetTextureStageState(DWORD stage, std::int32_t type, DWORD value) override;
  Result SetLight(DWORD index, const D3DLIGHT8& light) override;
  Result LightEnable(DWORD index, BOOL enable) override;
  Result SetTransform(std::int32_t type, const D3DMATRIX& matrix) override;
  Result SetTexture(DWORD stage, IDirect3DTexture8* texture) override;
  Result SetMaterial(const D3DMATERIAL8& material) override;
  Result SetStreamSource(UINT stream, IDirect3DVertexBuffer8* buffer, UINT stride) override;
  Result Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
               DWORD stencil) override;
  Result BeginScene() override;
  Result EndScene() override;
  Result DrawPrimitive(std::int32_t primitiveType, UINT startVertex,
                       UINT primitiveCount) override;
  Result Present(const RECT* source, const RECT* destination, HWND windowOverride,
                 const void* dirtyRegion) override;
  Result CreateVertexBuffer(UINT length, DWORD usage, DWORD vertexFormat, std::int32_t pool,
                            std::shared_ptr<IDirect3DVertexBuffer8>& buffer) override;

  const std::shared_ptr<GlContext>& Context() const { return context_; }
  const GlRecordedState& Recorded() const { return state_; }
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

  // Wireframe triangle lists with each distinct edge once (the default), or as polygon-mode
  // lines that draw shared edges twice (for tests and benchmarks that compare the two).
  void SetEdgesOnce(bool on) { edgesOnce_ = on; }
  // Triangle lists from an index over their distinct vertices (the default), or straight from
  // the buffer.
  void SetSharedVertices(bool on) { sharedVertices_ = on; }

  // Puts every recorded state into GL again, after a pass (the overlay text) changed GL behind
  // the record's back.
  void RestoreRecordedState();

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
  void ApplyState(std::uint32_t dirty);
  void ApplyLight(DWORD index) const;
  // After each Present: where the next frame is drawn. A window at the back buffer's size
  // gets it drawn straight into its own back buffer; a window of another size (a tiling
  // manager's, a compositor's) gets a framebuffer of the back buffer's size that Present
  // stretches over the whole window.
  void ChooseTarget();
  bool MakeOwnFramebuffer();
  void ReleaseOwnFramebuffer();

  std::shared_ptr<GlContext> context_;
  UINT width_;
  UINT height_;
  bool hasDepthBuffer_;
  GLint viewportY_ = 0;
  bool fillsDrawable_ = false;  // the target is exactly the back buffer's size
  ClientSize drawable_;          // the window's GL pixels when the target was chosen
  // The device's own framebuffer (colour and depth renderbuffers) while the window is of
  // another size; 0 while it draws straight into the window.
  GLuint ownFramebuffer_ = 0;
  GLuint ownColour_ = 0;
  GLuint ownDepth_ = 0;
  bool drawsOwn_ = false;
  bool ownFailed_ = false;  // the driver could not make one: the top-left corner, as a fallback
  bool inScene_ = false;
  bool edgesOnce_ = true;
  bool sharedVertices_ = true;
  GlRecordedState state_;
  std::uint32_t dirty_ = DirtyAll;
  PresentPacing pacing_;
};
