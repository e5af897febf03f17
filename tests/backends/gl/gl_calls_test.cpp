// The OpenGL device's answers that need no picture: buffer limits, draw ranges, capabilities,
// device types, fonts, and the live-object count. The refusals that every backend shares, scene
// order and unknown values among them, are the shared tables' (gl_device_rules_test.cpp).
#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <string>

#include "backends/gl/gl_device.h"
#include "backends/gl/gl_direct3d.h"
#include "backends/gl/gl_test_hooks.h"
#include "backends/gl/gl_test_device.h"
#include "backends/sdl/sdl_gl_surface.h"

namespace hillmesh {

// Each size is tried on its own. Zero bytes is an invalid call, while one byte past
// GlMaxVertexBufferBytes, or the largest UINT, counts as running out of video memory. The limit
// itself must still succeed, so the bound is inclusive.
TEST_F(GlDeviceTest, VertexBufferSizesOutsideTheLimitsFailWithTheirCodes) {
  struct Case {
    UINT Bytes;
    HRESULT Expected;
  };
  for (const Case& c :
       {Case{0, D3DERR_INVALIDCALL}, Case{GlMaxVertexBufferBytes + 1, D3DERR_OUTOFVIDEOMEMORY},
        Case{std::numeric_limits<UINT>::max(), D3DERR_OUTOFVIDEOMEMORY}, Case{96, D3D_OK},
        Case{GlMaxVertexBufferBytes, D3D_OK}}) {
    std::shared_ptr<IDirect3DVertexBuffer8> buffer;
    const Result got =
        device_->CreateVertexBuffer(c.Bytes, 0, PatchVertexFormat, D3DPOOL_DEFAULT, buffer);
    EXPECT_EQ(got.Code, c.Expected) << c.Bytes << ": " << got.Description;
    // The out pointer has to agree with the code: set on success, null after a refusal, so a
    // caller can test either.
    EXPECT_EQ(buffer != nullptr, c.Expected == D3D_OK) << c.Bytes;
    if (buffer != nullptr) {
      EXPECT_EQ(buffer->Length(), c.Bytes);
    }
  }
  // Each iteration's buffer was released when its shared_ptr left the loop body, so a count above
  // zero means that a creation, failed or not, left an object behind.
  EXPECT_EQ(GetGlLiveObjects(*device_).VertexBuffers, 0);
}

// The test walks one 192-byte buffer through its lock states: bad ranges, unlocking while
// unlocked, one good lock, a second lock, then a draw before and after the unlock. The order
// matters, because each expectation depends on the state the previous lines left.
TEST_F(GlDeviceTest, LockOutsideTheBufferOrTwiceFails) {
  std::shared_ptr<IDirect3DVertexBuffer8> buffer;
  ASSERT_OK(device_->CreateVertexBuffer(192, 0, PatchVertexFormat, D3DPOOL_DEFAULT, buffer));
  BYTE* data = nullptr;
  // Offset 100 plus size 100 ends at 200, past the 192 bytes. The next call starts at 193, already
  // beyond the end, so size 0 cannot rescue it.
  EXPECT_EQ(buffer->Lock(100, 100, &data, 0).Code, D3DERR_INVALIDCALL);
  EXPECT_EQ(buffer->Lock(193, 0, &data, 0).Code, D3DERR_INVALIDCALL);
  EXPECT_EQ(buffer->Lock(0, 0, nullptr, 0).Code, D3DERR_INVALIDCALL);
  // None of the three refused locks may leave the buffer marked as locked, so this Unlock has
  // nothing to undo and must fail.
  EXPECT_EQ(buffer->Unlock().Code, D3DERR_INVALIDCALL);
  ASSERT_OK(buffer->Lock(96, 0, &data, 0));  // size 0: to the end
  EXPECT_NE(data, nullptr);
  // Bytes 0 to 95 are a valid range and do not overlap the locked 96 to 191, so the refusal comes
  // from the outstanding lock alone.
  EXPECT_EQ(buffer->Lock(0, 96, &data, 0).Code, D3DERR_INVALIDCALL);

  // A locked buffer is not drawn.
  SetLitScene(ColorValue{1.0f, 1.0f, 1.0f, 1.0f});
  // Binding a locked buffer is accepted; the lock is checked when drawing. That is why the same
  // draw succeeds after Unlock without the stream being set again.
  ASSERT_OK(device_->SetStreamSource(0, buffer.get(), PatchVertexStride));
  ASSERT_OK(device_->BeginScene());
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1).Code, D3DERR_INVALIDCALL);
  EXPECT_OK(buffer->Unlock());
  EXPECT_OK(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1));
  EXPECT_OK(device_->EndScene());
}

TEST_F(GlDeviceTest, DrawPrimitiveReadsOnlyWithinTheBuffer) {
  SetLitScene(ColorValue{1.0f, 1.0f, 1.0f, 1.0f});
  const auto buffer = MakeBuffer(Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f));  // 6 vertices
  ASSERT_OK(device_->SetStreamSource(0, buffer.get(), PatchVertexStride));
  ASSERT_OK(device_->BeginScene());
  struct Case {
    UINT Start;
    UINT Count;
    HRESULT Expected;
  };
  // A draw fits when Start + 3 * Count is at most 6. {3, 1} ends exactly at 6 and passes, {1, 2}
  // needs 7 and fails, and a count of zero is a valid draw of nothing. The largest Start plus 3
  // would wrap to 2 in 32-bit arithmetic and look as if it fitted, so the check must not be fooled
  // by overflow.
  for (const Case& c :
       {Case{0, 2, D3D_OK}, Case{3, 1, D3D_OK}, Case{0, 0, D3D_OK}, Case{0, 3, D3DERR_INVALIDCALL},
        Case{1, 2, D3DERR_INVALIDCALL}, Case{6, 1, D3DERR_INVALIDCALL},
        Case{std::numeric_limits<UINT>::max(), 1, D3DERR_INVALIDCALL},
        Case{0, std::numeric_limits<UINT>::max(), D3DERR_INVALIDCALL}}) {
    EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, c.Start, c.Count).Code, c.Expected)
        << c.Start << " + " << c.Count;
  }
  // No buffer on the stream, or one that was released since.
  ASSERT_OK(device_->SetStreamSource(0, nullptr, 0));
  // The scene is still open and the earlier draws worked, so only the empty stream can explain
  // this refusal.
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1).Code, D3DERR_INVALIDCALL);
  auto other = MakeBuffer(Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  ASSERT_OK(device_->SetStreamSource(0, other.get(), PatchVertexStride));
  // The stream does not share ownership, so this reset destroys the buffer while it is still
  // bound. The device has to notice that and answer as it does for an empty stream, not read
  // through the stale pointer.
  other.reset();
  EXPECT_EQ(device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1).Code, D3DERR_INVALIDCALL);
  EXPECT_OK(device_->EndScene());
}

TEST_F(GlDeviceTest, CapabilitiesDisplayModeAndDeviceTypes) {
  D3DDISPLAYMODE mode{};
  ASSERT_OK(direct3D_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode));
  // The screen of the X server fixture, or the output of the sway fixture (which gives its
  // clients SWAYSOCK).
  const bool onSway = std::getenv("SWAYSOCK") != nullptr;
  // Confirms that SDL really runs on the display system the environment suggests, since the
  // expected screen height below depends on it.
  EXPECT_STREQ(SDL_GetCurrentVideoDriver(), onSway ? "wayland" : "x11");
  EXPECT_EQ(mode.Width, 1280u);
  EXPECT_EQ(mode.Height, onSway ? 800u : 1024u);
  EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);

  D3DCAPS8 hal{};
  ASSERT_OK(direct3D_->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, hal));
  EXPECT_EQ(hal.DeviceType, D3DDEVTYPE_HAL);
  const std::string renderer = GetGlRenderer(*device_);
  EXPECT_FALSE(renderer.empty());
  // These are the names of Mesa's software rasterisers. The HAL may claim hardware transform and
  // lighting exactly when the renderer is none of them, so the test holds on machines with and
  // without a GPU.
  const bool software = renderer.find("llvmpipe") != std::string::npos ||
                        renderer.find("softpipe") != std::string::npos ||
                        renderer.find("swrast") != std::string::npos;
  EXPECT_EQ((hal.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0, !software) << renderer;
  EXPECT_GE(hal.MaxTextureWidth, 1024u);
  EXPECT_LE(hal.MaxTextureWidth, 8192u);

  D3DCAPS8 ref{};
  // The reference type never reports hardware transform and lighting here, whatever the renderer
  // is, unlike the HAL answer above.
  ASSERT_OK(direct3D_->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, ref));
  EXPECT_EQ(ref.DeviceType, D3DDEVTYPE_REF);
  EXPECT_EQ(ref.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);

  D3DCAPS8 untouched{};
  // A marker value: the two refused queries, one for device type 3 and one for adapter 1, must
  // leave the caller's structure as it was.
  untouched.DevCaps = 0x1234;
  EXPECT_EQ(direct3D_->GetDeviceCaps(D3DADAPTER_DEFAULT, 3, untouched).Code, D3DERR_INVALIDCALL);
  EXPECT_EQ(direct3D_->GetDeviceCaps(1, D3DDEVTYPE_HAL, untouched).Code, D3DERR_INVALIDCALL);
  EXPECT_EQ(untouched.DevCaps, 0x1234u);

  D3DPRESENT_PARAMETERS parameters{};
  parameters.Windowed = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
  parameters.hDeviceWindow = surface_.get();
  std::shared_ptr<IDirect3DDevice8> other;
  // The reference type answers capability queries but cannot be created. The code is
  // D3DERR_NOTAVAILABLE, distinct from the D3DERR_INVALIDCALL given for malformed requests below.
  const Result refDevice =
      direct3D_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, surface_.get(),
                              D3DCREATE_SOFTWARE_VERTEXPROCESSING, parameters, other);
  EXPECT_EQ(refDevice.Code, D3DERR_NOTAVAILABLE);
  EXPECT_EQ(other, nullptr);
  // Behaviour flags of 0 choose no kind of vertex processing, which makes the call invalid even
  // though the window and parameters are good.
  EXPECT_EQ(
      direct3D_
          ->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, surface_.get(), 0, parameters, other)
          .Code,
      D3DERR_INVALIDCALL);
  // Both the focus window argument and hDeviceWindow are null here, so there is no window left to
  // fall back on.
  parameters.hDeviceWindow = nullptr;
  EXPECT_EQ(direct3D_
                ->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                               D3DCREATE_SOFTWARE_VERTEXPROCESSING, parameters, other)
                .Code,
            D3DERR_INVALIDCALL);
  EXPECT_EQ(other, nullptr);
  // A window other than the one the surface came with is refused, not taken for a surface.
  char otherWindow = 0;
  // The address of a plain char is non-null but points to no surface, so the device may only
  // compare it with the known window and must not use it as an object.
  parameters.hDeviceWindow = &otherWindow;
  const Result elsewhere =
      direct3D_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &otherWindow,
                              D3DCREATE_SOFTWARE_VERTEXPROCESSING, parameters, other);
  EXPECT_EQ(elsewhere.Code, D3DERR_INVALIDCALL) << elsewhere.Description;
  EXPECT_EQ(other, nullptr);
}

TEST_F(GlDeviceTest, OnlyADeviceThatAsksForTheRetraceKeepsToTheDisplaysRefreshRate) {
  // The fixture's device asked for plain copies.
  EXPECT_FALSE(GetPresentPacing(*device_).AskedForRetrace);

  // A surface has one context: the device that asks for the retrace takes the fixture's place.
  device_.reset();
  D3DDISPLAYMODE mode{};
  ASSERT_OK(direct3D_->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode));
  D3DPRESENT_PARAMETERS parameters{};
  parameters.Windowed = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
  parameters.hDeviceWindow = surface_.get();
  parameters.BackBufferWidth = TestWidth;
  parameters.BackBufferHeight = TestHeight;
  // The new device goes into the fixture's own device_ member, which was emptied above because the
  // surface can serve one context at a time.
  ASSERT_OK(direct3D_->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, surface_.get(),
                                    D3DCREATE_SOFTWARE_VERTEXPROCESSING, parameters, device_));
  const PresentPacing pacing = GetPresentPacing(*device_);
  EXPECT_TRUE(pacing.AskedForRetrace);
  // Xvfb's mode has no refresh rate: 60 Hz then.
  const long hz = mode.RefreshRate > 0 ? static_cast<long>(mode.RefreshRate) : 60;
  // The period is a whole number of nanoseconds, rounded down: at 60 Hz, 1000000000 / 60 gives
  // 16666666.
  EXPECT_EQ(std::chrono::duration_cast<std::chrono::nanoseconds>(pacing.Period).count(),
            1000000000L / hz);
  // Whether the driver takes one retrace per present, asked of it here again.
  EXPECT_EQ(pacing.DriverWaits, SDL_GL_SetSwapInterval(1) == 0);
}

TEST_F(GlDeviceTest, ExactlyTheObjectsStillHeldAreAlive) {
  SetLitScene(ColorValue{1.0f, 1.0f, 1.0f, 1.0f});
  std::shared_ptr<IDirect3DVertexBuffer8> current;
  // Fifty rounds make a leak obvious: if the stream or the device kept old buffers alive, the
  // count after the loop would be well above the single one still held.
  for (int update = 0; update < 50; ++update) {
    current.reset();  // as each geometry update releases the old buffer first
    current = MakeBuffer(Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
    DrawFrame(current.get());  // binding it to the stream does not keep it alive
  }
  EXPECT_EQ(GetGlLiveObjects(*device_).VertexBuffers, 1);

  std::shared_ptr<IDirect3DTexture8> texture;
  ASSERT_OK(CreateTextureFromImage(*device_, TextureImage{1, 1, {1, 2, 3, 255}}, texture));
  // The stage, like the stream, gets a raw pointer, so the local shared_ptr is what keeps the
  // texture alive until its reset below.
  ASSERT_OK(device_->SetTexture(0, texture.get()));
  std::shared_ptr<ID3DXFont> font;
  ASSERT_OK(D3DXCreateFont(d3dx_.get(), device_.get(),
                           {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13}, font));
  GlLiveObjects live = GetGlLiveObjects(*device_);
  EXPECT_EQ(live.Textures, 1);
  EXPECT_EQ(live.Fonts, 1);

  // A texture released while set on the stage: the surface is drawn untextured, no failure.
  texture.reset();
  DrawFrame(current.get());
  current.reset();
  font.reset();
  // The device outlives the objects it made and can still be asked for its counts. The released
  // texture must not be counted even though the stage was never cleared.
  live = GetGlLiveObjects(*device_);
  EXPECT_EQ(live.VertexBuffers, 0);
  EXPECT_EQ(live.Textures, 0);
  EXPECT_EQ(live.Fonts, 0);
}

TEST_F(GlDeviceTest, BadTextureImagesAndFontsFailNamingTheReason) {
  std::shared_ptr<IDirect3DTexture8> texture;
  // Three ways for an image to be unusable: no size at all, 3 bytes where 2 x 2 texels of 4 bytes
  // need 16, and a width of 1,048,576 texels with no data.
  EXPECT_EQ(CreateTextureFromImage(*device_, TextureImage{0, 0, {}}, texture).Code,
            D3DERR_INVALIDCALL);
  EXPECT_EQ(CreateTextureFromImage(*device_, TextureImage{2, 2, {1, 2, 3}}, texture).Code,
            D3DERR_INVALIDCALL);
  EXPECT_EQ(CreateTextureFromImage(*device_, TextureImage{1 << 20, 1, {}}, texture).Code,
            D3DERR_INVALIDCALL);
  EXPECT_EQ(texture, nullptr);

  std::shared_ptr<ID3DXFont> font;
  // The path has to appear in the description, because the code alone would not tell a user which
  // font file to look for.
  const Result missing =
      D3DXCreateFont(d3dx_.get(), device_.get(), {"/nonexistent/face.ttf", 13}, font);
  EXPECT_EQ(missing.Code, D3DERR_NOTFOUND);
  EXPECT_NE(missing.Description.find("/nonexistent/face.ttf"), std::string::npos);
  // This file exists but holds no font, so opening it works and reading a face from it does not.
  // The exact code is left open; only the failure and the path are required.
  const Result notAFont = D3DXCreateFont(d3dx_.get(), device_.get(), {"/etc/hostname", 13}, font);
  EXPECT_TRUE(notAFont.Failed());
  EXPECT_NE(notAFont.Description.find("/etc/hostname"), std::string::npos);
  // The font file is the one that loads elsewhere in these tests, so zero, negative and huge
  // heights are refused for the height alone.
  for (int height : {0, -5, 100000}) {
    EXPECT_EQ(D3DXCreateFont(d3dx_.get(), device_.get(),
                             {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", height}, font)
                  .Code,
              D3DERR_INVALIDCALL)
        << height;
  }
  EXPECT_EQ(font, nullptr);
  // A font that failed part of the way through creation must not stay in the live count.
  EXPECT_EQ(GetGlLiveObjects(*device_).Fonts, 0);
}

TEST_F(GlDeviceTest, TextOutsideTheFontsRangeOrRectangleIsHarmless) {
  std::shared_ptr<ID3DXFont> font;
  ASSERT_OK(D3DXCreateFont(d3dx_.get(), device_.get(),
                           {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13}, font));
  ASSERT_OK(device_->BeginScene());
  // Mixes bytes that cannot occur in UTF-8, a multi-byte sequence cut short by a space, and a
  // complete four-byte character. The spaces after the escapes matter, since C++ would otherwise
  // read following hex digits as part of the escape.
  EXPECT_OK(font->DrawText(0xFFFFCC00, "\xff\xfe bad \xe2\x82 utf-8 \xf0\x9f\x98\x80",
                           RECT{0, 0, 200, 20}, 0));
  // Zero width, then right and bottom edges that lie before left and top, then a rectangle far
  // larger than the window: each is accepted as a successful draw, not reported as an error.
  EXPECT_OK(font->DrawText(0xFFFFCC00, "empty", RECT{10, 10, 10, 30}, 0));
  EXPECT_OK(font->DrawText(0xFFFFCC00, "inverted", RECT{50, 50, 0, 0}, 0));
  EXPECT_OK(font->DrawText(0xFFFFCC00, "far away", RECT{-5000, -5000, 100000, 100000}, 0));
  // A non-zero format is refused outright, so a caller learns that the alignment is unsupported
  // instead of getting text in the wrong place.
  EXPECT_EQ(font->DrawText(0xFFFFCC00, "centred", RECT{0, 0, 100, 20}, 1).Code, D3DERR_INVALIDCALL);
  EXPECT_OK(device_->EndScene());
}

TEST(GlNoDisplayTest, WithoutASurfaceHalIsInvalidAndOnlyReferenceCapsRemain) {
  // No window system handed a surface: no GL context can be had, and no display is known.
  std::shared_ptr<IDirectX8> directX;
  std::shared_ptr<IDirect3D8> direct3D;
  ASSERT_OK(CreateOpenGLDirectX(directX));
  ASSERT_OK(directX->Direct3DCreate8(direct3D));

  D3DCAPS8 caps{};
  // A marker again: the failed HAL query must not touch it, while the reference query that follows
  // does fill the same structure.
  caps.DevCaps = 0x77;
  const Result hal = direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, caps);
  EXPECT_EQ(hal.Code, D3DERR_INVALIDDEVICE) << hal.Description;
  EXPECT_EQ(caps.DevCaps, 0x77u);  // unchanged
  EXPECT_OK(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_REF, caps));
  EXPECT_EQ(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT, 0u);

  D3DDISPLAYMODE mode{};
  EXPECT_EQ(direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode).Code, D3DERR_NOTAVAILABLE);
  D3DPRESENT_PARAMETERS parameters{};
  parameters.Windowed = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
  std::shared_ptr<IDirect3DDevice8> device;
  // With no window anywhere, creation fails as an invalid call, the same code that a null window
  // gets from a root that does have a surface.
  EXPECT_EQ(direct3D
                ->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, nullptr,
                               D3DCREATE_SOFTWARE_VERTEXPROCESSING, parameters, device)
                .Code,
            D3DERR_INVALIDCALL);
  EXPECT_EQ(device, nullptr);
}

// A surface whose display has no OpenGL, whatever the display system: the device says so in
// the surface's own words, and never asks it for a context.
class NoOpenGlSurface final : public GlSurface {
 public:
  // The wording here is checked in full by the test below, where the device puts the name of the
  // failing call in front of it.
  Result OpenGlAvailable() override {
    return Fail(D3DERR_NOTAVAILABLE, "no OpenGL on this display (EGL: no display)");
  }
  // Counts every request, even though each one fails, so the test can prove that nobody tried.
  Result MakeCurrent() override {
    ++ContextRequests;
    return Fail(D3DERR_NOTAVAILABLE, "no OpenGL context");
  }
  bool IsCurrent() override { return false; }
  void ReleaseContext() override {}
  Result SwapBuffers() override { return Ok(); }
  ClientSize DrawableSize() override { return {400, 300}; }
  std::int32_t DepthBits() override { return 0; }
  void* ProcedureAddress(const char*) override { return nullptr; }
  Result SetSwapInterval(std::int32_t) override { return Ok(); }
  // The desktop mode stays known without OpenGL, so the display query can succeed on the same
  // surface whose HAL query fails.
  Result DesktopDisplayMode(SurfaceDisplayMode& mode) override {
    mode = SurfaceDisplayMode{1280, 800, 60, 32};
    return Ok();
  }
  int ContextRequests = 0;
};

TEST(GlNoOpenGlTest, TheQueryAndTheDeviceNameTheSurfacesReason) {
  NoOpenGlSurface surface;
  std::shared_ptr<IDirectX8> directX;
  std::shared_ptr<IDirect3D8> direct3D;
  // The surface is passed twice, as the object to use and as the window it stands for. Giving
  // &surface as the device window later therefore matches, and the refusal comes from OpenGL, not
  // from a foreign window.
  ASSERT_OK(CreateOpenGLDirectXOnWindow(surface, &surface, directX));
  ASSERT_OK(directX->Direct3DCreate8(direct3D));
  D3DDISPLAYMODE mode{};
  ASSERT_OK(direct3D->GetAdapterDisplayMode(D3DADAPTER_DEFAULT, mode));
  EXPECT_EQ(mode.Width, 1280u);
  EXPECT_EQ(mode.Height, 800u);
  EXPECT_EQ(mode.RefreshRate, 60u);
  EXPECT_EQ(mode.Format, D3DFMT_X8R8G8B8);

  D3DCAPS8 caps{};
  const Result hal = direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, caps);
  // The two calls report the same reason under different codes: the capability query turns it into
  // D3DERR_INVALIDDEVICE, while CreateDevice passes on the surface's own D3DERR_NOTAVAILABLE.
  EXPECT_EQ(hal.Code, D3DERR_INVALIDDEVICE);
  EXPECT_EQ(hal.Description, "GetDeviceCaps: no OpenGL on this display (EGL: no display)");
  D3DPRESENT_PARAMETERS parameters{};
  parameters.Windowed = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_COPY_VSYNC;
  parameters.hDeviceWindow = &surface;
  std::shared_ptr<IDirect3DDevice8> device;
  const Result created =
      direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, &surface,
                             D3DCREATE_SOFTWARE_VERTEXPROCESSING, parameters, device);
  EXPECT_EQ(created.Code, D3DERR_NOTAVAILABLE);
  EXPECT_EQ(created.Description, "CreateDevice: no OpenGL on this display (EGL: no display)");
  EXPECT_EQ(device, nullptr);
  // OpenGlAvailable must be consulted first and its refusal must end the matter, for both the
  // query and the creation.
  EXPECT_EQ(surface.ContextRequests, 0);
}

TEST(GlDepthRemapTest, NearAndFarPlanesLandOnGlsClipBounds) {
  // A left-handed perspective with near 0.1 and far 500: view depth z goes to clip (z, w).
  D3DMATRIX p{};
  p.m[0][0] = 1.0f;
  p.m[1][1] = 1.0f;
  // Vectors are rows, so view depth z gives clip z = z * m[2][2] + m[3][2] and clip w = z. That
  // puts depth 0 at z = 0.1 and depth 1 at z = 500, the Direct3D range.
  p.m[2][2] = 500.0f / (500.0f - 0.1f);
  p.m[2][3] = 1.0f;
  p.m[3][2] = -0.1f * 500.0f / (500.0f - 0.1f);
  const D3DMATRIX gl = RemapDepthToGl(p);
  const auto clip = [&](float viewZ, int column) {
    return viewZ * gl.m[2][column] + gl.m[3][column];  // the point (0, 0, viewZ, 1)
  };
  // The depth of 7 checks a point between the planes: its Direct3D depth is about 0.9859, so the
  // remapped one must be about 0.9718, which is 2 * 0.9859 - 1.
  for (const float z : {0.1f, 500.0f, 7.0f}) {
    const float layerDepth = (z * p.m[2][2] + p.m[3][2]) / z;  // 0 at near, 1 at far
    const float glDepth = clip(z, 2) / clip(z, 3);             // -1 at near, 1 at far
    EXPECT_NEAR((glDepth + 1.0f) / 2.0f, layerDepth, 1e-5f) << z;
    EXPECT_FLOAT_EQ(clip(z, 3), z);  // w untouched
  }
  EXPECT_NEAR(clip(0.1f, 2) / clip(0.1f, 3), -1.0f, 1e-5f);
  EXPECT_NEAR(clip(500.0f, 2) / clip(500.0f, 3), 1.0f, 1e-5f);
  // Only depth is remapped; the horizontal and vertical scales must come through exactly.
  EXPECT_EQ(gl.m[0][0], 1.0f);
  EXPECT_EQ(gl.m[1][1], 1.0f);
}

TEST_F(GlDeviceTest, TheCapabilityQueryOnTheDeviceWindowMakesTheDevicesOnlyContext) {
  // A window of its own: the fixture's surface already has its device's context.
  AskForTheDevicesOpenGl();
  // SDL applies OpenGL attributes when a window is created, so they have to be requested before
  // this call.
  SDL_Window* own = SDL_CreateWindow("query", 0, 0, TestWidth, TestHeight, SDL_WINDOW_OPENGL);
  ASSERT_NE(own, nullptr) << SDL_GetError();
  auto surface = std::make_unique<SdlGlSurface>(own);
  std::shared_ptr<IDirectX8> directX;
  std::shared_ptr<IDirect3D8> direct3D;
  ASSERT_OK(CreateOpenGLDirectXOnWindow(*surface, surface.get(), directX));
  ASSERT_OK(directX->Direct3DCreate8(direct3D));
  // Detaches the fixture's context first. Any context found current after the query must then have
  // been made current by the query itself.
  SDL_GL_MakeCurrent(window_, nullptr);
  D3DCAPS8 caps{};
  ASSERT_OK(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, caps));
  // The query made its context on the device window.
  SDL_GLContext queried = SDL_GL_GetCurrentContext();
  ASSERT_NE(queried, nullptr);
  EXPECT_EQ(SDL_GL_GetCurrentWindow(), own);

  D3DPRESENT_PARAMETERS parameters{};
  parameters.Windowed = 1;
  parameters.SwapEffect = D3DSWAPEFFECT_COPY;
  parameters.hDeviceWindow = surface.get();
  parameters.BackBufferWidth = TestWidth;
  parameters.BackBufferHeight = TestHeight;
  std::shared_ptr<IDirect3DDevice8> device;
  ASSERT_OK(direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, surface.get(),
                                   D3DCREATE_SOFTWARE_VERTEXPROCESSING, parameters, device));
  // Comparing the handles shows that CreateDevice adopted the query's context; a second one would
  // have a different handle.
  EXPECT_EQ(SDL_GL_GetCurrentContext(), queried);  // taken, not made again
  // The answers stay those of the renderer.
  const std::string renderer = GetGlRenderer(*device);
  const bool software = renderer.find("llvmpipe") != std::string::npos ||
                        renderer.find("softpipe") != std::string::npos;
  EXPECT_EQ((caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT) != 0, !software) << renderer;
  D3DCAPS8 again{};
  // Asking again with the device alive must neither fail nor change the answers, so callers may
  // query before or after creation.
  ASSERT_OK(direct3D->GetDeviceCaps(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, again));
  EXPECT_EQ(again.DevCaps, caps.DevCaps);
  EXPECT_EQ(again.MaxTextureWidth, caps.MaxTextureWidth);
  // Teardown runs from user to used: the device, the objects that made it, the surface, and last
  // the raw SDL window, which the surface was built on and which this test destroys itself.
  device.reset();
  direct3D.reset();
  directX.reset();
  surface.reset();
  SDL_DestroyWindow(own);
}

}  // namespace hillmesh
