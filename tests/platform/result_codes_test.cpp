// Tests of the result-code table, the error string and the null-safe entry points: every code has
// the platform's own value and name, unknown codes read sensibly, and no entry point reaches
// through an empty reference.
#include "platform/result_codes.h"

#include <gtest/gtest.h>

#include "platform/d3d8.h"

namespace hillmesh {

namespace {

// One row of the table: the constant, the bits it must have and its printed name. Value is
// unsigned because the failure codes have the top bit set and read as negative numbers in an
// HRESULT.
struct CodeCase {
  HRESULT Code;
  std::uint32_t Value;
  const char* Name;
};

// Each CodeCase given to the instantiation below becomes a separate test, so one wrong code does
// not hide the others.
class KnownCodes : public ::testing::TestWithParam<CodeCase> {};

// The smallest D3DX object: the entry points must not reach it when another argument is empty.
class CountingD3DX final : public ID3DX8 {
 public:
  // Counts both create methods together. They succeed without filling their output, so this count
  // is what shows that an entry point got through.
  int Calls = 0;
  Result CreateFont(IDirect3DDevice8&, const FontHandle&, std::shared_ptr<ID3DXFont>&) override {
    ++Calls;
    return Ok();
  }
  Result CreateTextureFromFile(IDirect3DDevice8&, const std::string&,
                               std::shared_ptr<IDirect3DTexture8>&) override {
    ++Calls;
    return Ok();
  }
};

// Takes one code through the name, the description, the error string and Fail, which must all
// agree on it. The error string has to be the code's name, not its description.
TEST_P(KnownCodes, HaveTheDocumentedValueNameAndADescription) {
  const CodeCase& c = GetParam();
  EXPECT_EQ(static_cast<std::uint32_t>(c.Code), c.Value);
  EXPECT_EQ(ResultName(c.Code), c.Name);
  EXPECT_FALSE(DefaultDescription(c.Code).empty());
  // The fallback text for unknown codes is not empty either, so the check above would pass for a
  // code that has no description of its own.
  EXPECT_NE(DefaultDescription(c.Code), "Unknown error");
  CountingD3DX d3dx;
  std::string text;
  ASSERT_TRUE(D3DXGetErrorString(&d3dx, c.Code, text).Succeeded());
  EXPECT_EQ(text, c.Name);
  const Result failure = Fail(c.Code);
  EXPECT_EQ(failure.Code, c.Code);
  EXPECT_EQ(failure.Description, DefaultDescription(c.Code));
  // The sign alone decides failure: D3D_OK is 0, so even a Result made by Fail from it does not
  // count as failed, while E_FAIL, 0x80004005, is negative and does.
  EXPECT_EQ(failure.Failed(), c.Code < 0);
}

// The last argument names each test after its code. GoogleTest needs these names to be unique and
// made of letters, digits and underscores, so a new row must not repeat a Name.
INSTANTIATE_TEST_SUITE_P(
    Table, KnownCodes,
    ::testing::Values(CodeCase{D3D_OK, 0x00000000, "D3D_OK"},
                      CodeCase{E_FAIL, 0x80004005, "E_FAIL"},
                      CodeCase{E_POINTER, 0x80004003, "E_POINTER"},
                      CodeCase{E_OUTOFMEMORY, 0x8007000E, "E_OUTOFMEMORY"},
                      CodeCase{E_INVALIDARG, 0x80070057, "E_INVALIDARG"},
                      CodeCase{D3DERR_WRONGTEXTUREFORMAT, 0x88760818, "D3DERR_WRONGTEXTUREFORMAT"},
                      CodeCase{D3DERR_DRIVERINTERNALERROR, 0x88760827,
                               "D3DERR_DRIVERINTERNALERROR"},
                      CodeCase{D3DERR_NOTFOUND, 0x88760866, "D3DERR_NOTFOUND"},
                      CodeCase{D3DERR_DEVICELOST, 0x88760868, "D3DERR_DEVICELOST"},
                      CodeCase{D3DERR_NOTAVAILABLE, 0x8876086A, "D3DERR_NOTAVAILABLE"},
                      CodeCase{D3DERR_INVALIDDEVICE, 0x8876086B, "D3DERR_INVALIDDEVICE"},
                      CodeCase{D3DERR_INVALIDCALL, 0x8876086C, "D3DERR_INVALIDCALL"},
                      CodeCase{D3DERR_OUTOFVIDEOMEMORY, 0x8876017C, "D3DERR_OUTOFVIDEOMEMORY"},
                      CodeCase{D3DXERR_INVALIDDATA, 0x88760B59, "D3DXERR_INVALIDDATA"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ResultCodes, ShowTheSignedNumberTheMessageBoxPrints) {
  // 0x8876086B is 2289436779 unsigned; less 2^32 that gives -2005530517.
  EXPECT_EQ(D3DERR_INVALIDDEVICE, -2005530517);
  EXPECT_TRUE(Fail(D3DERR_INVALIDDEVICE).Failed());
  EXPECT_TRUE(Ok().Succeeded());
  EXPECT_TRUE(Ok().Description.empty());
}

TEST(ResultCodes, UnknownCodesReadAsHexWithAGenericDescription) {
  const HRESULT unknown = static_cast<HRESULT>(0x88761234u);
  EXPECT_EQ(ResultName(unknown), "Unknown error 0x88761234");
  // A small positive code is padded to eight hex digits, and gets the unknown text although it is
  // no failure.
  EXPECT_EQ(ResultName(1), "Unknown error 0x00000001");
  EXPECT_EQ(DefaultDescription(unknown), "Unknown error");
  CountingD3DX d3dx;
  std::string text;
  ASSERT_TRUE(D3DXGetErrorString(&d3dx, unknown, text).Succeeded());
  EXPECT_EQ(text, "Unknown error 0x88761234");
  // A description passed to Fail replaces the default one, for unknown codes too.
  EXPECT_EQ(Fail(unknown, "custom").Description, "custom");
}

// Objects that must never be reached: any call through them is a test failure.
class UnreachableDevice final : public IDirect3DDevice8 {
 public:
  Result SetVertexShader(DWORD) override { return Reached(); }
  Result SetRenderState(std::int32_t, DWORD) override { return Reached(); }
  Result SetTextureStageState(DWORD, std::int32_t, DWORD) override { return Reached(); }
  Result SetLight(DWORD, const D3DLIGHT8&) override { return Reached(); }
  Result LightEnable(DWORD, BOOL) override { return Reached(); }
  Result SetTransform(std::int32_t, const D3DMATRIX&) override { return Reached(); }
  Result SetTexture(DWORD, IDirect3DTexture8*) override { return Reached(); }
  Result SetMaterial(const D3DMATERIAL8&) override { return Reached(); }
  Result SetStreamSource(UINT, IDirect3DVertexBuffer8*, UINT) override { return Reached(); }
  Result Clear(DWORD, const D3DRECT*, DWORD, D3DCOLOR, float, DWORD) override { return Reached(); }
  Result BeginScene() override { return Reached(); }
  Result EndScene() override { return Reached(); }
  Result DrawPrimitive(std::int32_t, UINT, UINT) override { return Reached(); }
  Result Present(const RECT*, const RECT*, HWND, const void*) override { return Reached(); }
  Result Reset(D3DPRESENT_PARAMETERS&) override { return Reached(); }
  Result CreateVertexBuffer(UINT, DWORD, DWORD, std::int32_t,
                            std::shared_ptr<IDirect3DVertexBuffer8>&) override {
    return Reached();
  }

 private:
  // ADD_FAILURE records the failure without ending the test, so the remaining checks still run.
  static Result Reached() {
    ADD_FAILURE() << "the device was reached";
    return Ok();
  }
};

class UnreachableBuffer final : public IDirect3DVertexBuffer8 {
 public:
  // Equal to the 16 bytes the test asks to fill, so the size gives no reason to refuse and the
  // null data is what must be caught before Lock.
  UINT Length() const override { return 16; }
  Result Lock(UINT, UINT, BYTE**, DWORD) override {
    ADD_FAILURE() << "the buffer was locked";
    return Ok();
  }
  Result Unlock() override { return Ok(); }
};

TEST(NullSafeEntryPoints, FailWithEPointerAndLeaveTheOutputAlone) {
  CountingD3DX d3dx;
  UnreachableDevice device;
  auto keptFont = std::shared_ptr<ID3DXFont>();
  std::shared_ptr<IDirect3DTexture8> texture;
  // Starts with a value so that clearing it would show as well as overwriting it.
  std::string text = "kept";
  const RECT rect{0, 0, 75, 15};
  UnreachableBuffer buffer;

  // All the calls run before any result is checked. Where one argument is null the others are
  // usable objects, so each null has to be caught by itself, whichever position it is in.
  const Result results[] = {
      D3DXCreateFont(nullptr, &device, {"f.ttf", 13}, keptFont),
      D3DXCreateFont(&d3dx, nullptr, {"f.ttf", 13}, keptFont),
      D3DXDrawText(nullptr, nullptr, 0xFFFFCC00, "60fps", rect, 0),
      D3DXDrawText(&d3dx, nullptr, 0xFFFFCC00, "60fps", rect, 0),
      D3DXCreateTextureFromFile(nullptr, &device, "texture.bmp", texture),
      D3DXCreateTextureFromFile(&d3dx, nullptr, "texture.bmp", texture),
      D3DXGetErrorString(nullptr, D3DERR_INVALIDCALL, text),
      FillVertexBuffer(nullptr, 0, 16, 0, "0123456789abcdef"),
      FillVertexBuffer(&buffer, 0, 16, 0, nullptr),
  };
  for (const Result& result : results) {
    EXPECT_EQ(result.Code, E_POINTER);
    EXPECT_FALSE(result.Description.empty());
  }
  // Covers the rows that pass a real D3DX object with a null device: they must fail before asking
  // it to create anything.
  EXPECT_EQ(d3dx.Calls, 0);
  EXPECT_EQ(keptFont, nullptr);
  EXPECT_EQ(texture, nullptr);
  EXPECT_EQ(text, "kept");
}

}  // namespace

}  // namespace hillmesh
