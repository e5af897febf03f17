// The writers of hillmesh-export's output forms, each streamed one row of grid points at a
// time so that even level 1000 (2 million triangles) needs memory for two rows only. The
// vertices come from the same sampler as the viewers' geometry update, so the bytes are the ones
// they draw. Nothing here opens files or reports errors: a failed write shows in the stream's
// error flag.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "export_formats.h"
#include "little_endian.h"
#include "mesh_points.h"
#include "mesh/grid_order.h"
#include "model/grid_sampler.h"
#include "records/patch_vertex.h"

namespace hillmesh {

namespace {

void AppendVertex(std::vector<unsigned char>& out, const PatchVertex& v) {
  for (const float f : {v.X, v.Y, v.Z, v.Normal.x, v.Normal.y, v.Normal.z, v.TU, v.TV}) {
    AppendFloat(out, f);
  }
}

// Said in the file's header, so that a reader of a file in the viewer's frame can tell.
const char* FrameNote(const ExportSurface& surface) {
  return surface.ViewerFrame ? ", the viewer's left-handed frame" : "";
}

void WriteBytes(std::FILE* out, const std::vector<unsigned char>& bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
}

// The viewer's vertex buffer: the cells row by row, each as the six corners of CellCorners.
}  // namespace

void WriteRawTriangles(const ExportSurface& surface, std::FILE* out) {
  const std::int32_t s = surface.LOD + 1;
  std::vector<GridPoint> lower(static_cast<std::size_t>(s) + 1);
  std::vector<GridPoint> upper(lower.size());
  std::vector<unsigned char> bytes;
  bytes.reserve(static_cast<std::size_t>(s) * 2 * BytesPerTriangle);
  SampleGridRow(surface.Tables, 0, lower.data());
  for (std::int32_t i = 0; i < s; ++i) {
    SampleGridRow(surface.Tables, i + 1, upper.data());
    bytes.clear();
    const std::vector<GridPoint>* const rows[2] = {&lower, &upper};
    for (std::int32_t j = 0; j < s; ++j) {
      for (const CellCorner& c : CellCorners) {
        const GridPoint& point = (*rows[c.di])[static_cast<std::size_t>(j + c.dj)];
        AppendVertex(bytes, MakeGridVertex(i + c.di, j + c.dj, s, point));
      }
    }
    WriteBytes(out, bytes);
    std::swap(lower, upper);
  }
}

// Binary little-endian PLY: (L + 2)^2 points with position, normal and texture coordinates,
// then 2 (L + 1)^2 triangles.
void WritePly(const ExportSurface& surface, std::FILE* out) {
  const std::int32_t lod = surface.LOD;
  const std::int64_t side = static_cast<std::int64_t>(lod) + 2;
  const std::int64_t triangles = 2 * (side - 1) * (side - 1);
  std::fprintf(out,
               "ply\nformat binary_little_endian 1.0\n"
               "comment hillmesh degree %d, level of detail %d%s\n"
               "element vertex %lld\n"
               "property float x\nproperty float y\nproperty float z\n"
               "property float nx\nproperty float ny\nproperty float nz\n"
               "property float s\nproperty float t\n"
               "element face %lld\nproperty list uchar uint vertex_indices\nend_header\n",
               surface.Degree, static_cast<int>(lod), FrameNote(surface),
               static_cast<long long>(side * side), static_cast<long long>(triangles));
  std::vector<unsigned char> bytes;
  const std::int32_t s = lod + 1;
  ForEachGridRow(surface, [&](std::int32_t a, const std::vector<GridPoint>& row) {
    bytes.clear();
    for (std::int32_t b = 0; b <= s; ++b) {
      AppendVertex(bytes,
                   MeshVertex(MakeGridVertex(a, b, s, row[static_cast<std::size_t>(b)]), surface));
    }
    WriteBytes(out, bytes);
  });
  bytes.clear();
  ForEachTriangle(lod, [&](std::uint32_t p, std::uint32_t q, std::uint32_t r) {
    bytes.push_back(3);
    AppendUint32(bytes, p);
    AppendUint32(bytes, q);
    AppendUint32(bytes, r);
    if (bytes.size() >= (1U << 16)) {
      WriteBytes(out, bytes);
      bytes.clear();
    }
  });
  WriteBytes(out, bytes);
}

// Wavefront OBJ: per grid point one v, vt and vn line (so the three share an index), then the
// faces, 1-based. %.9g gives every float back exactly.
void WriteObj(const ExportSurface& surface, std::FILE* out) {
  const std::int32_t lod = surface.LOD;
  const std::int32_t s = lod + 1;
  std::fprintf(out, "# hillmesh degree %d, level of detail %d%s\n", surface.Degree,
               static_cast<int>(lod), FrameNote(surface));
  if (!surface.MaterialLibrary.empty()) {
    std::fprintf(out, "mtllib %s\nusemtl %s\n", surface.MaterialLibrary.c_str(), MaterialName);
  }
  ForEachGridRow(surface, [&](std::int32_t a, const std::vector<GridPoint>& row) {
    for (std::int32_t b = 0; b <= s; ++b) {
      const PatchVertex v =
          MeshVertex(MakeGridVertex(a, b, s, row[static_cast<std::size_t>(b)]), surface);
      std::fprintf(out, "v %.9g %.9g %.9g\nvt %.9g %.9g\nvn %.9g %.9g %.9g\n",
                   static_cast<double>(v.X), static_cast<double>(v.Y), static_cast<double>(v.Z),
                   static_cast<double>(v.TU), static_cast<double>(v.TV),
                   static_cast<double>(v.Normal.x), static_cast<double>(v.Normal.y),
                   static_cast<double>(v.Normal.z));
    }
  });
  ForEachTriangle(lod, [&](std::uint32_t p, std::uint32_t q, std::uint32_t r) {
    std::fprintf(out, "f %u/%u/%u %u/%u/%u %u/%u/%u\n", p + 1, p + 1, p + 1, q + 1, q + 1, q + 1,
                 r + 1, r + 1, r + 1);
  });
}

// The control grid in the form the heights file is read: line i holds H(i, 0) .. H(i, N).
void WriteGrid(const ExportSurface& surface, std::FILE* out) {
  const int n = surface.Degree;
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      const float h = surface.Heights[static_cast<std::size_t>(i + j * (n + 1))];
      std::fprintf(out, j == 0 ? "%.9g" : " %.9g", static_cast<double>(h));
    }
    std::fputc('\n', out);
  }
}

void WriteMaterialLibrary(const std::string& textureName, std::FILE* out) {
  std::fprintf(out,
               "# hillmesh patch material\n"
               "newmtl %s\n"
               "Ka 0 0 0\nKd 1 1 1\nKs 0 0 0\n"
               "illum 1\n",
               MaterialName);
  if (!textureName.empty()) std::fprintf(out, "map_Kd %s\n", textureName.c_str());
}

}  // namespace hillmesh
