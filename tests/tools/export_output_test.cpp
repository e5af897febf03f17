// hillmesh-export as people type it: the GNU spellings of one command line give the same file;
// "-o -" gives the same bytes on standard output and a failed write there a non-zero status;
// an obj comes with a material library that names its picture, copied beside it on request.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "mesh_readers.h"
#include "small_pictures.h"
#include "tool_process.h"
#include "viewer_reference.h"

namespace hillmesh {

namespace {

const std::string Export = HILLMESH_EXPORT_PROGRAM;

// "@" in an argument stands for the scratch folder.
std::vector<std::string> In(const ScratchFolder& folder, std::vector<std::string> args) {
  for (std::string& a : args) {
    for (std::size_t at; (at = a.find('@')) != std::string::npos;) {
      a.replace(at, 1, folder.Path().string());
    }
  }
  return args;
}

TEST(ExportCommandLine, EverySpellingOfOneCommandWritesTheSameFile) {
  const std::string expected = ListBytes(ViewerTriangles(3, 4, ViewerHeights(3)));
  const std::vector<std::vector<std::string>> spellings = {
      {"--degree", "3", "--lod", "4", "-o", "@/m.bin"},
      {"--degree=3", "--lod=4", "--output=@/m.bin"},
      {"-o@/m.bin", "--lod", "4", "--degree", "3"},  // value joined to its letter
      {"--deg", "3", "--lo=4", "--out", "@/m.bin"},  // unambiguous abbreviations
      {"--degree", "3", "--lod", "4", "--format=raw", "-o", "@/m.bin", "--"},
      {"--degree", "3", "--lod", "4", "-o", "@/other.bin", "-o", "@/m.bin"},  // the last wins
  };
  for (const auto& spelling : spellings) {
    ScratchFolder folder;
    const std::vector<std::string> args = In(folder, spelling);
    SCOPED_TRACE(::testing::PrintToString(spelling));
    const ToolResult run = RunTool(Export, args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(ReadWholeFile(folder.File("m.bin")) == expected);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"m.bin"});
  }
}

TEST(ExportCommandLine, JoinedShortOptionsAreReadOneByOne) {
  ScratchFolder folder;
  // -h, then o with the rest of the argument as its value: help is printed, nothing written.
  const ToolResult run = RunTool(Export, In(folder, {"-ho@/m.bin"}));
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("Usage: hillmesh-export"), std::string::npos);
  EXPECT_TRUE(folder.Entries().empty());
}

// Every format on standard output is the file's bytes; the obj names no material library,
// as no folder lies beside it. No file appears in the working folder, not even one named "-".
TEST(ExportStandardOutput, GivesTheBytesOfTheFile) {
  for (const std::string format : {"raw", "ply", "obj", "grid"}) {
    SCOPED_TRACE(format);
    ScratchFolder folder;
    const ToolResult run =
        RunTool(Export, {"--degree", "5", "--lod", "6", "--format", format, "-o", "-"},
                ToolSetting{folder.Path().string(), ""});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(run.Err.empty()) << run.Err;
    EXPECT_TRUE(folder.Entries().empty());
    ScratchFolder files;
    ASSERT_EQ(RunTool(Export,
                      {"--degree", "5", "--lod", "6", "--format", format, "-o", files.File("mesh")})
                  .Status,
              0);
    std::string file = ReadWholeFile(files.File("mesh"));
    if (format == "obj") {
      const std::string names = "mtllib mesh.mtl\nusemtl terrain\n";
      ASSERT_NE(file.find(names), std::string::npos);
      file.erase(file.find(names), names.size());
    }
    EXPECT_TRUE(run.Out == file) << run.Out.size() << " bytes against " << file.size();
  }
}

TEST(ExportStandardOutput, AFailedWriteEndsWithStatusOne) {
  // One write at the end, or many: the reason of the first failure is the one given.
  const std::pair<const char*, const char*> cases[] = {{"raw", "3"}, {"grid", "3"}, {"ply", "400"}};
  for (const auto& [format, lod] : cases) {
    SCOPED_TRACE(format);
    const ToolResult run =
        RunTool(Export, {"--degree", "2", "--lod", lod, "--format", format, "-o", "-"},
                ToolSetting{"", "/dev/full"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_NE(run.Err.find("hillmesh-export: standard output: cannot write: No space left"),
              std::string::npos)
        << run.Err;
  }
}

// What a modelling program reads: the obj's library, the material it uses, and its picture.
struct Material {
  std::string Library;
  MeshMaterial Properties;
  std::size_t Faces = 0;
};

Material ReadMaterialOf(const ScratchFolder& folder, const std::string& obj) {
  Material result;
  Mesh mesh;
  std::string error;
  EXPECT_TRUE(ReadObj(ReadWholeFile(folder.File(obj)), mesh, error)) << error;
  result.Library = mesh.MaterialLibrary;
  result.Faces = mesh.Faces.size();
  EXPECT_FALSE(mesh.Material.empty()) << "the faces use no material";
  EXPECT_TRUE(ReadMaterial(ReadWholeFile(folder.File(mesh.MaterialLibrary)), mesh.Material,
                           result.Properties, error))
      << error;
  return result;
}

// Without --texture the material names no picture: a reader finds nothing missing.
TEST(ExportMaterial, WithoutAPictureTheMaterialNamesNone) {
  ScratchFolder folder;
  const ToolResult run =
      RunTool(Export, {"--degree", "2", "--lod", "1", "-o", folder.File("hill.obj")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const Material m = ReadMaterialOf(folder, "hill.obj");
  EXPECT_EQ(m.Library, "hill.mtl");
  EXPECT_EQ(m.Faces, 8u);
  EXPECT_EQ(m.Properties.DiffuseMap, "");
  EXPECT_EQ(ReadWholeFile(folder.File("hill.mtl")).find("map_"), std::string::npos);
  // The viewers' patch material: white, so a picture would show in its own colours.
  EXPECT_EQ(m.Properties.Diffuse, (std::array<float, 3>{1.0f, 1.0f, 1.0f}));
  // No ambient colour: a reader that adds it in full (VTK) would show the surface unshaded.
  EXPECT_EQ(m.Properties.Ambient, (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"hill.mtl", "hill.obj"}));
}

// A BMP (either row order), a PNG and a JPEG (however it opens) are recognised by their bytes
// whatever their names say; each is copied beside the obj under its own name and named by the
// material.
TEST(ExportMaterial, APictureElsewhereIsCopiedBesideTheObj) {
  struct Case {
    const char* Name;
    std::string Bytes;
  };
  for (const Case& c : {Case{"rock.bmp", SmallBmp()}, Case{"top-down.bmp", SmallBmp(0x80, true)},
                        Case{"grass.png", SmallPng()}, Case{"png-named.bmp", SmallPng()},
                        Case{"noext", SmallBmp()}, Case{"jfif.jpg", SmallJpeg(JpegOpening::Jfif)},
                        Case{"camera.jpg", SmallJpeg(JpegOpening::Exif)},
                        Case{"tables.jpeg", SmallJpeg(JpegOpening::Tables)}}) {
    SCOPED_TRACE(c.Name);
    ScratchFolder pictures;
    pictures.Write(c.Name, c.Bytes);
    ScratchFolder folder;
    // Without the .obj extension the library is the name with .mtl appended.
    const ToolResult run =
        RunTool(Export, {"--degree", "3", "--lod", "2", "--format", "obj", "--texture",
                         pictures.File(c.Name), "-o", folder.File("hill")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    const Material m = ReadMaterialOf(folder, "hill");
    EXPECT_EQ(m.Library, "hill.mtl");
    EXPECT_EQ(m.Properties.DiffuseMap, c.Name);
    EXPECT_EQ(ReadWholeFile(folder.File(c.Name)), c.Bytes);
    EXPECT_EQ(ReadWholeFile(pictures.File(c.Name)), c.Bytes);
    std::vector<std::string> expected = {"hill", "hill.mtl", c.Name};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.Entries(), expected);
  }
}

TEST(ExportMaterial, APictureAlreadyBesideTheObjIsNamedWhereItIs) {
  ScratchFolder folder;
  folder.Write("grass.bmp", SmallBmp());
  struct stat before = {};
  ASSERT_EQ(::stat(folder.File("grass.bmp").c_str(), &before), 0);
  const ToolResult run = RunTool(Export, {"--degree", "2", "--lod", "0", "--texture",
                                          folder.File("grass.bmp"), "-o", folder.File("a.obj")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ReadMaterialOf(folder, "a.obj").Properties.DiffuseMap, "grass.bmp");
  struct stat after = {};
  ASSERT_EQ(::stat(folder.File("grass.bmp").c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "the picture was replaced by a copy of itself";
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.mtl", "a.obj", "grass.bmp"}));
}

// A file of the copy's name beside the obj: the same bytes are reused as they are, other bytes
// are someone's file and are left alone (status 2, no output at all).
TEST(ExportMaterial, AFileOfTheCopysNameIsReusedOnlyWhenItHoldsThePicture) {
  struct Case {
    const char* Name;
    std::string There;
    int Status;
  };
  for (const Case& c : {Case{"Identical", SmallBmp(), 0}, Case{"OtherPicture", SmallBmp(0x10), 2},
                        Case{"Text", "my notes\n", 2}, Case{"Empty", "", 2}}) {
    SCOPED_TRACE(c.Name);
    ScratchFolder pictures;
    pictures.Write("rock.bmp", SmallBmp());
    ScratchFolder folder;
    folder.Write("rock.bmp", c.There);
    struct stat before = {};
    ASSERT_EQ(::stat(folder.File("rock.bmp").c_str(), &before), 0);
    const ToolResult run = RunTool(Export, {"--degree", "2", "--lod", "0", "--texture",
                                            pictures.File("rock.bmp"), "-o", folder.File("x.obj")});
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    EXPECT_EQ(ReadWholeFile(folder.File("rock.bmp")), c.There);
    struct stat after = {};
    ASSERT_EQ(::stat(folder.File("rock.bmp").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    if (c.Status == 0) {
      EXPECT_EQ(ReadMaterialOf(folder, "x.obj").Properties.DiffuseMap, "rock.bmp");
      EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"rock.bmp", "x.mtl", "x.obj"}));
    } else {
      EXPECT_NE(run.Err.find("hillmesh-export: --texture: " + folder.File("rock.bmp") +
                             ": a different file of that name is already there"),
                std::string::npos)
          << run.Err;
      EXPECT_EQ(folder.Entries(), std::vector<std::string>{"rock.bmp"});
    }
  }
}

}  // namespace

}  // namespace hillmesh
