// glTF 2.0 from hillmesh-export beyond what every mesh format shares: texture coordinates that
// put the picture where the OBJ puts it, the viewers' material, the picture inside the glb or
// beside the gltf (a BMP as PNG), standard output, and the Khronos validator's verdict.
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "gltf_reader.h"
#include "mesh_readers.h"
#include "small_pictures.h"
#include "tool_process.h"

namespace hillmesh {

namespace {

const std::string Export = HILLMESH_EXPORT_PROGRAM;
const std::string Assimp = "/usr/bin/assimp";

std::vector<std::string> Surface(int degree, int lod) {
  return {"--degree", std::to_string(degree), "--lod", std::to_string(lod)};
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// A grid point's place at level `lod`: x = a / s and, in the right-handed y-up frame,
// z = -b / s.
std::pair<long, long> GridPlace(const Vec3& p, int lod) {
  const double s = lod + 1;
  return {std::lround(p.x * s), std::lround(-p.z * s)};
}

// OBJ's texture coordinates by grid point.
std::map<std::pair<long, long>, std::array<float, 2>> ObjTexCoords(const ScratchFolder& folder,
                                                                   int degree, int lod) {
  const std::string obj = folder.File("reference.obj");
  EXPECT_EQ(RunTool(Export, With(Surface(degree, lod), {"-o", obj})).Status, 0);
  Mesh mesh;
  std::string error;
  EXPECT_TRUE(ReadObj(ReadWholeFile(obj), mesh, error)) << error;
  std::map<std::pair<long, long>, std::array<float, 2>> byPlace;
  for (const auto& face : mesh.Faces) {
    for (const MeshCorner& c : face) {
      byPlace[GridPlace(mesh.Positions[c.Position], lod)] = mesh.TexCoords[c.TexCoord];
    }
  }
  return byPlace;
}

class GltfForms : public ::testing::TestWithParam<const char*> {};

// glTF counts v from the picture's top row, OBJ from its bottom row: at every point the glTF's
// (u, v) is the OBJ's (s, 1 - t), so that the picture lies where it lies in the OBJ.
TEST_P(GltfForms, TextureCoordinatesPutThePictureWhereTheObjPutsIt) {
  const int lod = 7;
  ScratchFolder folder;
  const auto obj = ObjTexCoords(folder, 5, lod);
  const std::string out = folder.File(std::string("hill") + GetParam());
  ASSERT_EQ(RunTool(Export, With(Surface(5, lod), {"-o", out})).Status, 0);
  GltfScene scene;
  std::string error;
  ASSERT_TRUE(ReadGltf(out, scene, error)) << error;
  ASSERT_EQ(scene.Points.Positions.size(), obj.size());
  for (std::size_t k = 0; k < scene.Points.Positions.size(); ++k) {
    const auto at = obj.find(GridPlace(scene.Points.Positions[k], lod));
    ASSERT_NE(at, obj.end()) << "point " << k << " is no grid point of the OBJ";
    const auto& uv = scene.Points.TexCoords[k];
    EXPECT_NEAR(uv[0], at->second[0], 1e-6) << k;
    EXPECT_NEAR(uv[1], 1.0f - at->second[1], 1e-6) << k;
  }
}

// assimp hands texture coordinates over with v from the bottom row, as OBJ has them.
TEST_P(GltfForms, AnOutsideReaderFindsTheObjsTextureCoordinates) {
  ASSERT_EQ(::access(Assimp.c_str(), X_OK), 0) << Assimp << " (package assimp-utils)";
  const int lod = 7;
  ScratchFolder folder;
  const auto obj = ObjTexCoords(folder, 5, lod);
  const std::string out = folder.File(std::string("hill") + GetParam());
  ASSERT_EQ(RunTool(Export, With(Surface(5, lod), {"-o", out})).Status, 0);
  const std::string dump = folder.File("dump.assxml");
  const ToolResult run = RunTool(Assimp, {"dump", out, dump});
  ASSERT_EQ(run.Status, 0) << run.Err << run.Out;
  Mesh mesh;
  std::string error;
  ASSERT_TRUE(ReadAssimpDump(ReadWholeFile(dump), mesh, error)) << error;
  ASSERT_EQ(mesh.TexCoords.size(), mesh.Positions.size());
  ASSERT_GE(mesh.Positions.size(), obj.size());
  for (std::size_t k = 0; k < mesh.Positions.size(); ++k) {
    const auto at = obj.find(GridPlace(mesh.Positions[k], lod));
    ASSERT_NE(at, obj.end()) << "point " << k;
    EXPECT_NEAR(mesh.TexCoords[k][0], at->second[0], 1e-5) << k;
    EXPECT_NEAR(mesh.TexCoords[k][1], at->second[1], 1e-5) << k;
  }
}

// The viewers' material: white, not metallic; no picture without --texture, and nothing else
// written beside the output than a gltf's buffer.
TEST_P(GltfForms, TheViewersMaterial) {
  ScratchFolder folder;
  const std::string name = std::string("hill") + GetParam();
  ASSERT_EQ(RunTool(Export, With(Surface(3, 2), {"-o", folder.File(name)})).Status, 0);
  GltfScene scene;
  std::string error;
  ASSERT_TRUE(ReadGltf(folder.File(name), scene, error)) << error;
  const nlohmann::json& material = scene.Document.at("materials").at(0);
  const nlohmann::json& pbr = material.at("pbrMetallicRoughness");
  EXPECT_EQ(pbr.at("baseColorFactor"), nlohmann::json({1.0, 1.0, 1.0, 1.0}));
  EXPECT_EQ(pbr.at("metallicFactor"), 0.0);
  EXPECT_FALSE(pbr.contains("baseColorTexture"));
  EXPECT_FALSE(scene.Document.contains("images"));
  EXPECT_EQ(scene.Document.at("meshes").at(0).at("primitives").at(0).at("material"), 0);
  const std::vector<std::string> written = std::string(GetParam()) == ".gltf"
                                               ? std::vector<std::string>{"hill.bin", "hill.gltf"}
                                               : std::vector<std::string>{"hill.glb"};
  EXPECT_EQ(folder.Entries(), written);
}

INSTANTIATE_TEST_SUITE_P(Both, GltfForms, ::testing::Values(".glb", ".gltf"),
                         [](const auto& info) { return std::string(info.param + 1); });

// The pixels of a PNG as libpng decodes them to 8-bit RGB, rows top-down.
bool DecodeRgb(const std::string& bytes, std::uint32_t& width, std::uint32_t& height,
               std::vector<unsigned char>& rgb) {
  png_image image = {};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) return false;
  image.format = PNG_FORMAT_RGB;
  rgb.assign(PNG_IMAGE_SIZE(image), 0);
  width = image.width;
  height = image.height;
  return png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) != 0;
}

struct PictureCase {
  const char* Output;   // hill.glb or hill.gltf
  const char* Picture;  // the name --texture gives
  std::string Bytes;
  const char* Mime;
  const char* Beside;  // gltf: the name of the picture beside it
};

void PrintTo(const PictureCase& c, std::ostream* os) { *os << c.Output << " " << c.Picture; }

class GltfPicture : public ::testing::TestWithParam<PictureCase> {};

// PNG and JPEG go in as they are; a BMP, which glTF does not take, as a PNG of its pixels: the
// 2 x 2 BMP's rows are stored bottom row first, blue, green, red, so its top-left pixel is red
// shade + 18, green shade + 17, blue shade + 16.
TEST_P(GltfPicture, IsTheGivenPictureInAFormGltfTakes) {
  const PictureCase& c = GetParam();
  ScratchFolder folder;
  folder.Write(c.Picture, c.Bytes);
  const ToolResult run = RunTool(Export, With(Surface(2, 1), {"--texture", folder.File(c.Picture),
                                                              "-o", folder.File(c.Output)}));
  ASSERT_EQ(run.Status, 0) << run.Err;
  GltfScene scene;
  std::string error;
  ASSERT_TRUE(ReadGltf(folder.File(c.Output), scene, error)) << error;
  const nlohmann::json& pbr = scene.Document.at("materials").at(0).at("pbrMetallicRoughness");
  EXPECT_EQ(pbr.at("baseColorTexture").at("index"), 0);
  EXPECT_EQ(scene.Document.at("textures").at(0).at("source"), 0);
  const bool bmp = c.Bytes.rfind("BM", 0) == 0;
  if (std::string(c.Output) == "hill.glb") {
    EXPECT_EQ(scene.PictureMime, c.Mime);
    std::vector<std::string> expected = {"hill.glb", c.Picture};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Entries(), expected);
  } else {
    EXPECT_EQ(scene.PictureUri, c.Beside);
    std::vector<std::string> expected = {"hill.bin", "hill.gltf", c.Picture};
    if (bmp) expected.push_back(c.Beside);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Entries(), expected);
  }
  if (!bmp) {
    EXPECT_TRUE(scene.PictureBytes == c.Bytes) << "the picture's bytes changed";
    return;
  }
  std::uint32_t width = 0, height = 0;
  std::vector<unsigned char> rgb;
  ASSERT_TRUE(DecodeRgb(scene.PictureBytes, width, height, rgb)) << "not a PNG";
  ASSERT_EQ(width, 2u);
  ASSERT_EQ(height, 2u);
  const unsigned char s = 0x80;
  EXPECT_EQ(rgb, (std::vector<unsigned char>{s + 18, s + 17, s + 16, s + 21, s + 20, s + 19, s + 2,
                                             s + 1, s, s + 5, s + 4, s + 3}));
}

// The start of a JPEG file as its header check takes it: nothing here decodes it.
const std::string JpegStart = std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF\x00\x01\x01\x00", 15) +
                              std::string(16, '\x01') + "\xFF\xD9";

INSTANTIATE_TEST_SUITE_P(
    Kinds, GltfPicture,
    ::testing::Values(PictureCase{"hill.glb", "grass.bmp", SmallBmp(), "image/png", ""},
                      PictureCase{"hill.gltf", "grass.bmp", SmallBmp(), "", "grass.png"},
                      PictureCase{"hill.glb", "rock.png", SmallPng(), "image/png", ""},
                      PictureCase{"hill.gltf", "rock.png", SmallPng(), "", "rock.png"},
                      PictureCase{"hill.glb", "sand.jpg", JpegStart, "image/jpeg", ""},
                      PictureCase{"hill.gltf", "sand.jpg", JpegStart, "", "sand.jpg"}),
    [](const auto& info) {
      std::string name = std::string(info.param.Output) + "_" + info.param.Picture;
      for (char& ch : name) ch = ch == '.' ? '_' : ch;
      return name;
    });

// One binary file needs no folder: standard output gets the same bytes, the picture included.
TEST(GltfOutput, AGlbOnStandardOutputIsTheFile) {
  ScratchFolder folder;
  folder.Write("grass.bmp", SmallBmp());
  const std::vector<std::string> args =
      With(Surface(4, 5), {"--texture", folder.File("grass.bmp")});
  ASSERT_EQ(RunTool(Export, With(args, {"-o", folder.File("a.glb")})).Status, 0);
  const ToolResult piped = RunTool(Export, With(args, {"--format", "glb", "-o", "-"}));
  ASSERT_EQ(piped.Status, 0) << piped.Err;
  EXPECT_TRUE(piped.Out == ReadWholeFile(folder.File("a.glb")));
  GltfScene scene;
  std::string error;
  ASSERT_TRUE(ReadGltf(folder.File("a.glb"), scene, error)) << error;
  EXPECT_EQ(scene.PictureMime, "image/png");
}

// Where the validator is: in the checkout's cache, where the install step puts it with npm.
std::string ValidatorPackage() { return HILLMESH_GLTF_VALIDATOR; }

bool OnPath(const std::string& program, std::string& found) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path ? path : "");
  for (std::string folder; std::getline(folders, folder, ':');) {
    const std::string candidate = folder + "/" + program;
    if (::access(candidate.c_str(), X_OK) == 0) {
      found = candidate;
      return true;
    }
  }
  return false;
}

struct ValidatorCase {
  const char* Output;
  bool Textured;
  bool UpZ;
};

class GltfValidator : public ::testing::TestWithParam<ValidatorCase> {};

// The Khronos validator finds nothing wrong: no error and no warning (information such as an
// unused texture coordinate set of the untextured material is no fault).
TEST_P(GltfValidator, FindsNoErrorAndNoWarning) {
  std::string node;
  if (!OnPath("node", node)) GTEST_SKIP() << "node is not installed: the validator runs under it";
  if (::access((ValidatorPackage() + "/package.json").c_str(), R_OK) != 0) {
    GTEST_SKIP() << "the glTF validator is not installed at " << ValidatorPackage()
                 << " (scripts/install-deps installs it with npm where npm is)";
  }
  const ValidatorCase& c = GetParam();
  ScratchFolder folder;
  std::vector<std::string> args = With(Surface(5, 40), {"-o", folder.File(c.Output)});
  if (c.Textured) args = With(args, {"--texture", HILLMESH_TEXTURE_BMP});
  if (c.UpZ) args = With(args, {"--up", "z"});
  const ToolResult run = RunTool(Export, args);
  ASSERT_EQ(run.Status, 0) << run.Err;
  const ToolResult check =
      RunTool(node, {HILLMESH_GLTF_VALIDATE_SCRIPT, ValidatorPackage(), folder.File(c.Output)});
  ASSERT_EQ(check.Status, 0) << check.Err;
  const nlohmann::json report = nlohmann::json::parse(check.Out);
  const nlohmann::json& issues = report.at("issues");
  EXPECT_EQ(issues.at("numErrors"), 0) << check.Out;
  EXPECT_EQ(issues.at("numWarnings"), 0) << check.Out;
  EXPECT_EQ(report.at("info").at("drawCallCount"), 1);
  EXPECT_EQ(report.at("info").at("totalTriangleCount"), 2 * 41 * 41);
}

INSTANTIATE_TEST_SUITE_P(Forms, GltfValidator,
                         ::testing::Values(ValidatorCase{"hill.glb", false, false},
                                           ValidatorCase{"hill.gltf", false, false},
                                           ValidatorCase{"hill.glb", true, false},
                                           ValidatorCase{"hill.gltf", true, false},
                                           ValidatorCase{"hill.glb", true, true}),
                         [](const auto& info) {
                           return std::string(info.param.Output + 5) +
                                  (info.param.Textured ? "_textured" : "") +
                                  (info.param.UpZ ? "_zup" : "");
                         });

}  // namespace

}  // namespace hillmesh
