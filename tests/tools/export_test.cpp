// hillmesh-export run as a child process: its raw output is the viewer's vertex buffer, its PLY
// and OBJ read back to the viewer's triangles, and its grid output reads back exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "mesh_readers.h"
#include "tool_process.h"
#include "viewer_reference.h"

namespace hillmesh {

namespace {

const std::string Export = HILLMESH_EXPORT_PROGRAM;

std::string HeightsText(const std::vector<float>& heights) {
  std::string text;
  char number[32];
  for (const float h : heights) {
    std::snprintf(number, sizeof number, "%.9g\n", static_cast<double>(h));
    text += number;
  }
  return text;
}

bool SameBits(float a, float b) {
  return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
}

class RawExport : public ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(RawExport, IsTheViewersVertexBuffer) {
  const auto [degree, lod] = GetParam();
  ScratchFolder folder;
  const ToolResult run = RunTool(Export, {"--degree", std::to_string(degree), "--lod",
                                          std::to_string(lod), "-o", folder.File("mesh.bin")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string expected = ListBytes(ViewerTriangles(degree, lod, ViewerHeights(degree)));
  ASSERT_EQ(expected.size(), 2u * (lod + 1) * (lod + 1) * 96u);
  const std::string written = ReadWholeFile(folder.File("mesh.bin"));
  ASSERT_EQ(written.size(), expected.size());
  EXPECT_TRUE(written == expected) << "the bytes differ from TessellatePatch's list";
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"mesh.bin"});
}

INSTANTIATE_TEST_SUITE_P(DegreesAndLevels, RawExport,
                         ::testing::Combine(::testing::Values(2, 3, 4, 5, 10, 20, 50),
                                            ::testing::Values(0, 1, 40)));

TEST(RawExport, UsesTheGivenHeightsAndTheFormatOption) {
  ScratchFolder folder;
  std::vector<float> heights;
  for (int k = 0; k < 16; ++k) heights.push_back(static_cast<float>(k % 5) * 1.25f - 2.0f);
  folder.Write("grid.txt", HeightsText(heights));
  // No extension on the output: --format decides.
  const ToolResult run =
      RunTool(Export, {"--degree", "3", "--lod", "6", "--heights", folder.File("grid.txt"),
                       "--format", "raw", "-o", folder.File("mesh")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(ReadWholeFile(folder.File("mesh")) == ListBytes(ViewerTriangles(3, 6, heights)));
}

using Reader = bool (*)(const std::string&, Mesh&, std::string&);

struct MeshCase {
  const char* Extension;
  Reader Read;
  int Degree;
  int LOD;
  bool ViewerFrame = false;  // --viewer-frame: the viewer's own vertices, bit for bit
};

// Names the case instead of dumping its bytes.
void PrintTo(const MeshCase& c, std::ostream* os) {
  *os << c.Extension << " degree " << c.Degree << " LOD " << c.LOD
      << (c.ViewerFrame ? " viewer frame" : "");
}

class MeshExport : public ::testing::TestWithParam<MeshCase> {};

// Within float rounding of a value worked in double.
bool Near(float got, double expected) {
  return std::abs(static_cast<double>(got) - expected) <= 1e-6 * std::max(1.0, std::abs(expected));
}

// Every triangle of the viewer's list, corner by corner, must be the face of the same number
// with the same corner order, in the right-handed frame of PLY and OBJ: the position with z
// mirrored and the height in the viewer's proportions (its world scale, 50 : 10 : 50), the
// surface's upward normal (the viewer's lighting normal with x mirrored) for those proportions,
// texture v counted from the picture's bottom row. In the viewer's frame, bit for bit the
// viewer's vertex.
TEST_P(MeshExport, ReadsBackToTheViewersTriangles) {
  const MeshCase c = GetParam();
  ScratchFolder folder;
  const std::string out = folder.File(std::string("mesh") + c.Extension);
  std::vector<std::string> args = {
      "--degree", std::to_string(c.Degree), "--lod", std::to_string(c.LOD), "-o", out};
  if (c.ViewerFrame) args.push_back("--viewer-frame");
  const ToolResult run = RunTool(Export, args);
  ASSERT_EQ(run.Status, 0) << run.Err;
  Mesh mesh;
  std::string error;
  ASSERT_TRUE(c.Read(ReadWholeFile(out), mesh, error)) << error;

  const std::size_t side = static_cast<std::size_t>(c.LOD) + 2;
  EXPECT_EQ(mesh.Positions.size(), side * side) << "one point per distinct grid point";
  const VertexList list = ViewerTriangles(c.Degree, c.LOD, ViewerHeights(c.Degree));
  ASSERT_EQ(mesh.Faces.size() * 3, list.size());
  const double relief = 10.0 / 50.0;
  for (std::size_t t = 0; t < mesh.Faces.size(); ++t) {
    for (std::size_t k = 0; k < 3; ++k) {
      const PatchVertex& v = list[3 * t + k];
      const MeshCorner& corner = mesh.Faces[t][k];
      const Vec3& p = mesh.Positions[corner.Position];
      const Vec3& n = mesh.Normals[corner.Normal];
      const auto& uv = mesh.TexCoords[corner.TexCoord];
      if (c.ViewerFrame) {
        ASSERT_TRUE(SameBits(p.x, v.X) && SameBits(p.y, v.Y) && SameBits(p.z, v.Z) &&
                    SameBits(n.x, v.Normal.x) && SameBits(n.y, v.Normal.y) &&
                    SameBits(n.z, v.Normal.z) && SameBits(uv[0], v.TU) && SameBits(uv[1], v.TV))
            << "triangle " << t << " corner " << k;
        continue;
      }
      // A surface whose heights are scaled by r has the normal (nx, ny / r, nz), made unit.
      const double nx = -static_cast<double>(v.Normal.x);
      const double ny = static_cast<double>(v.Normal.y) / relief;
      const double nz = static_cast<double>(v.Normal.z);
      const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
      ASSERT_TRUE(SameBits(p.x, v.X) && Near(p.y, static_cast<double>(v.Y) * relief) &&
                  SameBits(p.z, 0.0f - v.Z) && Near(n.x, nx / length) && Near(n.y, ny / length) &&
                  Near(n.z, nz / length) && SameBits(uv[0], v.TU) && SameBits(uv[1], 1.0f - v.TV))
          << "triangle " << t << " corner " << k;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, MeshExport,
    ::testing::Values(MeshCase{".ply", ReadPly, 2, 0}, MeshCase{".ply", ReadPly, 5, 7},
                      MeshCase{".ply", ReadPly, 50, 3}, MeshCase{".obj", ReadObj, 2, 0},
                      MeshCase{".obj", ReadObj, 5, 7}, MeshCase{".obj", ReadObj, 50, 3},
                      MeshCase{".ply", ReadPly, 5, 7, true}, MeshCase{".obj", ReadObj, 5, 7, true}),
    [](const auto& info) {
      return std::string(info.param.Extension + 1) + "_d" + std::to_string(info.param.Degree) +
             "_lod" + std::to_string(info.param.LOD) + (info.param.ViewerFrame ? "_viewer" : "");
    });

std::vector<float> ParseGrid(const std::string& text) {
  std::istringstream in(text);
  std::vector<float> values;
  for (std::string token; in >> token;) values.push_back(std::strtof(token.c_str(), nullptr));
  return values;
}

TEST(GridExport, RoundTripsTheViewersGridExactly) {
  for (const int degree : {2, 50}) {
    ScratchFolder folder;
    ASSERT_EQ(RunTool(Export, {"--degree", std::to_string(degree), "--lod", "0", "-o",
                               folder.File("a.txt")})
                  .Status,
              0);
    const std::string first = ReadWholeFile(folder.File("a.txt"));
    const std::vector<float> parsed = ParseGrid(first);
    const std::vector<float> viewer = ViewerHeights(degree);
    ASSERT_EQ(parsed.size(), viewer.size());
    for (std::size_t k = 0; k < viewer.size(); ++k)
      ASSERT_TRUE(SameBits(parsed[k], viewer[k])) << k;
    // One line per first index.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), degree + 1);

    // Read back, the grid gives the same text and the same geometry as the viewer's own.
    ASSERT_EQ(
        RunTool(Export, {"--degree", std::to_string(degree), "--lod", "0", "--heights",
                         folder.File("a.txt"), "--format", "grid", "-o", folder.File("b.grid")})
            .Status,
        0);
    EXPECT_EQ(ReadWholeFile(folder.File("b.grid")), first);
    ASSERT_EQ(RunTool(Export, {"--degree", std::to_string(degree), "--lod", "3", "--heights",
                               folder.File("a.txt"), "-o", folder.File("c.raw")})
                  .Status,
              0);
    EXPECT_TRUE(ReadWholeFile(folder.File("c.raw")) ==
                ListBytes(ViewerTriangles(degree, 3, viewer)));
  }
}

TEST(GridExport, RoundsEachHeightOnceToAFloat) {
  // Values at the edges of what a height file may hold, with the float each must become.
  const std::vector<std::pair<std::string, float>> values = {
      {"0.1", 0.1f},
      {"-0", -0.0f},
      {"+2.5e0", 2.5f},
      {"1e-50", 0.0f},
      {"1e-400", 0.0f},
      {"3.4028235e38", 3.4028235e38f},
      {"-340282356779733661637539395458142568447", -3.4028235e38f},
      // Just above the midpoint between 1 and the next float: through a double it would land
      // on the midpoint and round to even, 1.0.
      {"1.0000000596046448", 1.00000012f},
      {".5", 0.5f}};
  std::string text;
  for (const auto& v : values) text += v.first + "\t";
  ScratchFolder folder;
  folder.Write("in.txt", text);
  const ToolResult run = RunTool(Export, {"--degree", "2", "--lod", "0", "--heights",
                                          folder.File("in.txt"), "-o", folder.File("out.txt")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::vector<float> parsed = ParseGrid(ReadWholeFile(folder.File("out.txt")));
  ASSERT_EQ(parsed.size(), values.size());
  for (std::size_t k = 0; k < values.size(); ++k) {
    EXPECT_TRUE(SameBits(parsed[k], values[k].second)) << values[k].first << " -> " << parsed[k];
  }
}

TEST(ExportCommandLine, HelpAndVersion) {
  const ToolResult help = RunTool(Export, {"--help"});
  EXPECT_EQ(help.Status, 0);
  EXPECT_NE(help.Out.find("Usage: hillmesh-export --degree N --lod L"), std::string::npos);
  const ToolResult version = RunTool(Export, {"--version"});
  EXPECT_EQ(version.Status, 0);
  EXPECT_EQ(version.Out, std::string("hillmesh-export ") + HILLMESH_VERSION + "\n");
}

}  // namespace

}  // namespace hillmesh
