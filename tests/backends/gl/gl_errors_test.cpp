// GL errors reach the program in every build: a GL error left pending on the device's context
// by a raw GL call makes the next device operation fail with the table's code for it and a
// description naming the operation's GL call and the GL error; the operation after it is clean.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL.h>
#include <SDL_opengl.h>

#include <functional>
#include <string>

#include "backends/gl/gl_direct3d.h"
#include "backends/gl/gl_test_device.h"

namespace hillmesh {

namespace {

// Raw GL calls that GL refuses, each leaving one error flag set (the device's context is the
// current one after any device call).
void LeaveInvalidEnum() { glEnable(0xFFFF); }
void LeaveInvalidValue() { glLineWidth(-1.0f); }
void LeaveOutOfMemory() {
  // More bytes than any address space: the driver cannot allocate the store.
  GLuint name = 0;
  glGenBuffers(1, &name);
  glBindBuffer(GL_ARRAY_BUFFER, name);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(1) << 52, nullptr, GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glDeleteBuffers(1, &name);
}

struct ErrorCase {
  const char* Name;
  void (*Provoke)();
  const char* Operation;  // which device operation runs next
  HRESULT Expected;
  const char* GlCall;   // named in the description
  const char* GlError;  // named in the description
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.Name; }

class GlErrorTest : public GlDeviceTest, public ::testing::WithParamInterface<ErrorCase> {
 protected:
  // Runs the named operation in the state it needs: a scene for drawing, none for Present.
  Result Run(const std::string& operation, IDirect3DVertexBuffer8* buffer, ID3DXFont* font) {
    if (operation == "Clear") {
      return device_->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    }
    if (operation == "Present") return device_->Present(nullptr, nullptr, nullptr, nullptr);
    Result outcome;
    EXPECT_OK(device_->BeginScene());
    if (operation == "DrawPrimitive") {
      outcome = device_->DrawPrimitive(D3DPT_TRIANGLELIST, 0, buffer->Length() / BytesPerTriangle);
    } else if (operation == "DrawText") {
      outcome = font->DrawText(0xFFFFCC00, "60fps", RECT{0, 0, 75, 15}, 0);
    } else {
      ADD_FAILURE() << "no operation " << operation;
    }
    EXPECT_OK(device_->EndScene());
    return outcome;
  }
};

}  // namespace

TEST_P(GlErrorTest, APendingGlErrorFailsTheNextOperationNamingItsCall) {
  const ErrorCase& c = GetParam();
  SetLitScene(ColorValue{1.0f, 1.0f, 1.0f, 1.0f});
  const auto buffer = MakeBuffer(Quad(-0.5f, -0.5f, 0.5f, 0.5f, 0.5f));
  std::shared_ptr<ID3DXFont> font;
  ASSERT_OK(D3DXCreateFont(d3dx_.get(), device_.get(),
                           {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 13}, font));
  ASSERT_OK(device_->SetStreamSource(0, buffer.get(), PatchVertexStride));
  for (const char* fill : {"solid", "wireframe"}) {
    SCOPED_TRACE(fill);
    ASSERT_OK(device_->SetRenderState(
        D3DRS_FILLMODE, std::string(fill) == "solid" ? D3DFILL_SOLID : D3DFILL_WIREFRAME));
    // Clean first: the operation itself leaves no error behind.
    ASSERT_OK(Run(c.Operation, buffer.get(), font.get()));

    c.Provoke();
    const Result failed = Run(c.Operation, buffer.get(), font.get());
    EXPECT_EQ(failed.Code, c.Expected) << failed.Description;
    EXPECT_NE(failed.Description.find(c.Operation), std::string::npos) << failed.Description;
    EXPECT_NE(failed.Description.find(c.GlCall), std::string::npos) << failed.Description;
    EXPECT_NE(failed.Description.find(c.GlError), std::string::npos) << failed.Description;

    // The failure read the flags: the next operation is clean again.
    EXPECT_OK(Run(c.Operation, buffer.get(), font.get()));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Operations, GlErrorTest,
    ::testing::Values(ErrorCase{"ClearAfterInvalidEnum", LeaveInvalidEnum, "Clear",
                                D3DERR_DRIVERINTERNALERROR, "glClear", "GL_INVALID_ENUM"},
                      ErrorCase{"DrawAfterInvalidValue", LeaveInvalidValue, "DrawPrimitive",
                                D3DERR_DRIVERINTERNALERROR, "glDraw", "GL_INVALID_VALUE"},
                      ErrorCase{"DrawAfterOutOfMemory", LeaveOutOfMemory, "DrawPrimitive",
                                D3DERR_OUTOFVIDEOMEMORY, "glDraw", "GL_OUT_OF_MEMORY"},
                      ErrorCase{"TextAfterInvalidEnum", LeaveInvalidEnum, "DrawText",
                                D3DERR_DRIVERINTERNALERROR, "the text state", "GL_INVALID_ENUM"},
                      ErrorCase{"PresentAfterOutOfMemory", LeaveOutOfMemory, "Present",
                                D3DERR_OUTOFVIDEOMEMORY, "the buffer swap", "GL_OUT_OF_MEMORY"}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace hillmesh
