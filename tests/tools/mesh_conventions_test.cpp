// PLY, OBJ and glTF as other programs take them: right-handed, every face counter-clockwise seen
// from above (+y, or +z with --up z), at every point a unit normal that points up and agrees with
// the faces around it, and the viewer's proportions (or those --scale gives), for every degree;
// read by the tests' own readers and by an outside one (assimp).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "gltf_reader.h"
#include "mesh_readers.h"
#include "tool_process.h"
#include "viewer_reference.h"

namespace hillmesh {

namespace {

const std::string Export = HILLMESH_EXPORT_PROGRAM;
const std::string Assimp = "/usr/bin/assimp";

struct Triangles {
  std::vector<std::array<double, 3>> Positions;
  std::vector<std::array<double, 3>> Normals;  // one per position
  std::vector<std::array<std::uint32_t, 3>> Faces;
};

struct ConventionFigures {
  std::size_t Clockwise = 0;  // faces whose normal by the right-hand rule points down or sideways
  std::array<double, 3> Low = {1e30, 1e30, 1e30};  // the bounding box
  std::array<double, 3> High = {-1e30, -1e30, -1e30};
  double WorstLength = 0.0;  // largest | |n| - 1 | of the point normals
  std::size_t Downward = 0;  // point normals with y <= 0
  // Points whose faces agree among themselves (each within FacesAgree of their mean): there the
  // triangles follow the surface and the point's normal must agree with them as well.
  std::size_t Resolved = 0;
  double WorstResolved = 0.0;  // degrees between such a point's normal and its faces' mean
};

constexpr double FacesAgree = 2.0;  // degrees

std::array<double, 3> Minus(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}

double Length(const std::array<double, 3>& v) {
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

double DegreesBetween(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  const double cosine = (a[0] * b[0] + a[1] * b[1] + a[2] * b[2]) / (Length(a) * Length(b));
  return std::acos(std::clamp(cosine, -1.0, 1.0)) * 180.0 / M_PI;
}

// `up`: the index of the up axis.
ConventionFigures Measure(const Triangles& t, int up) {
  ConventionFigures f;
  for (const auto& q : t.Positions) {
    for (int k = 0; k < 3; ++k) {
      f.Low[k] = std::min(f.Low[k], q[k]);
      f.High[k] = std::max(f.High[k], q[k]);
    }
  }
  std::vector<std::array<double, 3>> faceNormals;
  std::vector<std::array<double, 3>> around(t.Positions.size(), {0.0, 0.0, 0.0});
  for (const auto& face : t.Faces) {
    const auto u = Minus(t.Positions[face[1]], t.Positions[face[0]]);
    const auto v = Minus(t.Positions[face[2]], t.Positions[face[0]]);
    std::array<double, 3> n = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                               u[0] * v[1] - u[1] * v[0]};
    if (!(n[up] > 0.0)) ++f.Clockwise;
    const double length = Length(n);
    for (double& c : n) c /= length;
    faceNormals.push_back(n);
    for (const std::uint32_t corner : face) {
      for (int k = 0; k < 3; ++k) around[corner][k] += n[k];
    }
  }
  std::vector<double> spread(t.Positions.size(), 0.0);
  for (std::size_t k = 0; k < t.Faces.size(); ++k) {
    for (const std::uint32_t corner : t.Faces[k]) {
      spread[corner] = std::max(spread[corner], DegreesBetween(faceNormals[k], around[corner]));
    }
  }
  for (std::size_t p = 0; p < t.Positions.size(); ++p) {
    const auto& n = t.Normals[p];
    f.WorstLength = std::max(f.WorstLength, std::abs(Length(n) - 1.0));
    if (!(n[up] > 0.0)) ++f.Downward;
    // On the border the faces lie on one side only and stand half a cell away: not compared.
    const auto& q = t.Positions[p];
    bool border = false;
    for (int k = 0; k < 3; ++k)
      border = border || (k != up && (q[k] == f.Low[k] || q[k] == f.High[k]));
    if (!border && spread[p] <= FacesAgree) {
      ++f.Resolved;
      f.WorstResolved = std::max(f.WorstResolved, DegreesBetween(n, around[p]));
    }
  }
  return f;
}

// The tool's files through the tests' readers: one normal per position in both formats.
Triangles FromMesh(const Mesh& mesh) {
  Triangles t;
  for (const Vec3& p : mesh.Positions) t.Positions.push_back({p.x, p.y, p.z});
  t.Normals.resize(t.Positions.size());
  for (const auto& face : mesh.Faces) {
    std::array<std::uint32_t, 3> f{};
    for (int k = 0; k < 3; ++k) {
      f[k] = face[k].Position;
      const Vec3& n = mesh.Normals[face[k].Normal];
      t.Normals[f[k]] = {n.x, n.y, n.z};
    }
    t.Faces.push_back(f);
  }
  return t;
}

// Points that share a position are one point: an outside reader may give every face corner a
// vertex of its own.
Triangles Joined(const std::vector<std::array<double, 3>>& positions,
                 const std::vector<std::array<double, 3>>& normals,
                 const std::vector<std::array<std::uint32_t, 3>>& faces) {
  Triangles t;
  std::map<std::array<double, 3>, std::uint32_t> index;
  std::vector<std::uint32_t> joined;
  for (std::size_t k = 0; k < positions.size(); ++k) {
    const auto [at, added] =
        index.emplace(positions[k], static_cast<std::uint32_t>(t.Positions.size()));
    if (added) {
      t.Positions.push_back(positions[k]);
      t.Normals.push_back(normals[k]);
    }
    joined.push_back(at->second);
  }
  for (const auto& f : faces) t.Faces.push_back({joined[f[0]], joined[f[1]], joined[f[2]]});
  return t;
}

// A file as assimp reads it: its one mesh's positions, normals and faces.
bool ReadThroughAssimp(const std::string& file, const ScratchFolder& folder, Triangles& t,
                       std::string& error) {
  const std::string dump = folder.File("dump.assxml");
  const ToolResult run = RunTool(Assimp, {"dump", file, dump});
  if (run.Status != 0) {
    error = "assimp dump failed: " + run.Err + run.Out;
    return false;
  }
  Mesh mesh;
  if (!ReadAssimpDump(ReadWholeFile(dump), mesh, error)) return false;
  std::vector<std::array<double, 3>> positions, normals;
  for (std::size_t k = 0; k < mesh.Positions.size(); ++k) {
    const Vec3& p = mesh.Positions[k];
    const Vec3& n = mesh.Normals[k];
    positions.push_back({p.x, p.y, p.z});
    normals.push_back({n.x, n.y, n.z});
  }
  std::vector<std::array<std::uint32_t, 3>> faces;
  for (const auto& f : mesh.Faces) faces.push_back({f[0].Position, f[1].Position, f[2].Position});
  t = Joined(positions, normals, faces);
  return true;
}

struct ConventionCase {
  int Degree;
  const char* Extension;
  bool UpZ = false;
  const char* Scale = nullptr;  // --scale's value; null: the default
};

void PrintTo(const ConventionCase& c, std::ostream* os) {
  *os << c.Extension << " degree " << c.Degree << (c.UpZ ? " z up" : "")
      << (c.Scale ? std::string(" scale ") + c.Scale : "");
}

std::vector<std::string> Arguments(const ConventionCase& c, int lod, const std::string& out) {
  std::vector<std::string> args = {
      "--degree", std::to_string(c.Degree), "--lod", std::to_string(lod), "-o", out};
  if (c.UpZ) args.insert(args.end(), {"--up", "z"});
  if (c.Scale) args.insert(args.end(), {"--scale", c.Scale});
  return args;
}

// Where the file's points must lie: x over [0, X], the viewer's z over [-Z, 0] with y up and
// over [0, Z] with z up, the heights those of the viewer's triangles times Y. By default X, Y, Z
// are the viewer's world scale (50, 10, 50) over 50, the square kept 1 wide.
void ExpectProportions(const ConventionFigures& f, const ConventionCase& c, int lod) {
  std::array<double, 3> scale = {1.0, 10.0 / 50.0, 1.0};
  if (c.Scale) {
    char comma = 0;
    std::istringstream(c.Scale) >> scale[0] >> comma >> scale[1] >> comma >> scale[2];
  }
  double lowest = 1e30;
  double highest = -1e30;
  for (const PatchVertex& v : ViewerTriangles(c.Degree, lod, ViewerHeights(c.Degree))) {
    lowest = std::min(lowest, static_cast<double>(v.Y));
    highest = std::max(highest, static_cast<double>(v.Y));
  }
  const int up = c.UpZ ? 2 : 1;
  const int depth = c.UpZ ? 1 : 2;
  const auto near = [](double a, double b) {
    return std::abs(a - b) <= 1e-5 * std::max(1.0, std::abs(b));
  };
  EXPECT_TRUE(near(f.Low[0], 0.0) && near(f.High[0], scale[0])) << f.Low[0] << " " << f.High[0];
  EXPECT_TRUE(c.UpZ ? near(f.Low[depth], 0.0) && near(f.High[depth], scale[2])
                    : near(f.Low[depth], -scale[2]) && near(f.High[depth], 0.0))
      << f.Low[depth] << " " << f.High[depth];
  EXPECT_TRUE(near(f.Low[up], lowest * scale[1]) && near(f.High[up], highest * scale[1]))
      << f.Low[up] << " " << f.High[up] << " heights " << lowest << " " << highest;
}

class MeshConventions : public ::testing::TestWithParam<ConventionCase> {};

void ExpectConventions(const Triangles& t, const ConventionCase& c, int lod,
                       std::size_t pointsResolvedAtLeast, double degreesAtMost) {
  const std::size_t side = static_cast<std::size_t>(lod) + 2;
  EXPECT_EQ(t.Positions.size(), side * side);
  EXPECT_EQ(t.Faces.size(), 2 * (side - 1) * (side - 1));
  const ConventionFigures f = Measure(t, c.UpZ ? 2 : 1);
  ExpectProportions(f, c, lod);
  EXPECT_EQ(f.Clockwise, 0u) << "faces clockwise seen from above";
  EXPECT_EQ(f.Downward, 0u) << "normals pointing down";
  EXPECT_LT(f.WorstLength, 1e-5) << "normals not of unit length";
  EXPECT_GE(f.Resolved, pointsResolvedAtLeast) << "too few points to compare";
  EXPECT_LT(f.WorstResolved, degreesAtMost) << "degrees between a normal and its faces'";
}

// Fine enough that the triangles follow even degree 50's surface over most of the square.
int FineLevel(int degree) { return degree <= 5 ? 100 : 20 * degree; }

TEST_P(MeshConventions, FacesUpWithTheSurfacesOwnNormals) {
  const ConventionCase c = GetParam();
  const int lod = FineLevel(c.Degree);
  ScratchFolder folder;
  const std::string out = folder.File(std::string("m") + c.Extension);
  const ToolResult run = RunTool(Export, Arguments(c, lod, out));
  ASSERT_EQ(run.Status, 0) << run.Err;
  Mesh mesh;
  std::string error;
  const std::string extension = c.Extension;
  if (extension == ".glb" || extension == ".gltf") {
    GltfScene scene;
    ASSERT_TRUE(ReadGltf(out, scene, error)) << error;
    mesh = scene.Points;
  } else {
    ASSERT_TRUE((extension == ".ply" ? ReadPly : ReadObj)(ReadWholeFile(out), mesh, error))
        << error;
  }
  const std::size_t points = (lod + 2) * (lod + 2);
  ExpectConventions(FromMesh(mesh), c, lod, points / 3, 2.0);
}

// assimp, the importer behind many modelling programs, reads the same: the faces and normals it
// hands over follow the conventions too.
TEST_P(MeshConventions, AnOutsideReaderSeesTheSame) {
  ASSERT_EQ(::access(Assimp.c_str(), X_OK), 0) << Assimp << " (package assimp-utils)";
  const ConventionCase c = GetParam();
  const int lod = 200;
  ScratchFolder folder;
  const std::string out = folder.File(std::string("m") + c.Extension);
  const ToolResult run = RunTool(Export, Arguments(c, lod, out));
  ASSERT_EQ(run.Status, 0) << run.Err;
  Triangles t;
  std::string error;
  ASSERT_TRUE(ReadThroughAssimp(out, folder, t, error)) << error;
  // A coarser level, to keep assimp's text dump small: degree 50's triangles there follow the
  // surface less closely.
  ExpectConventions(t, c, lod, 1000, 5.0);
}

// Every degree and format with y up in the viewer's proportions, and with z up in proportions
// of three different factors, so that an axis scaled or turned in place of another shows.
std::vector<ConventionCase> ConventionCases() {
  std::vector<ConventionCase> cases;
  for (const char* extension : {".ply", ".obj", ".glb", ".gltf"}) {
    for (const int degree : {2, 3, 4, 5, 10, 20, 50}) {
      cases.push_back({degree, extension});
      cases.push_back({degree, extension, true, "2,0.5,3"});
    }
  }
  return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryDegree, MeshConventions, ::testing::ValuesIn(ConventionCases()),
                         [](const auto& info) {
                           return std::string(info.param.Extension + 1) + "_d" +
                                  std::to_string(info.param.Degree) +
                                  (info.param.UpZ ? "_zup" : "");
                         });

}  // namespace

}  // namespace hillmesh
