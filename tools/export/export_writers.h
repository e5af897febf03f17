// The four output forms of hillmesh-export, each streamed one row of grid points at a time so
// that even level 1000 (2 million triangles) needs memory for two rows only. The vertices come
// from the same sampler as the viewers' geometry update, so the bytes are the ones they draw.
// Nothing here opens files or reports errors: a failed write shows in the stream's error flag.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "little_endian.h"
#include "patch/grid_sampler.h"
#include "patch/patch.h"
#include "tessellation/patch_vertex.h"

// a / s as the geometry update forms it: the quotient of the two integers, rounded to a float.
inline float GridCoordinate(std::int32_t a, std::int32_t s) {
  return static_cast<float>(static_cast<double>(a) / static_cast<double>(s));
}

inline void AppendVertex(std::vector<unsigned char>& out, const PatchVertex& v) {
  for (const float f : {v.X, v.Y, v.Z, v.Normal.x, v.Normal.y, v.Normal.z, v.TU, v.TV}) {
    AppendFloat(out, f);
  }
}

inline PatchVertex MakeGridVertex(std::int32_t a, std::int32_t b, std::int32_t s,
                                  const GridPoint& point) {
  PatchVertex v{};
  v.X = GridCoordinate(a, s);
  v.Z = GridCoordinate(b, s);
  v.Y = point.Y;
  v.Normal = point.Normal;
  v.TU = v.X;
  v.TV = v.Z;
  return v;
}

inline void WriteBytes(std::FILE* out, const std::vector<unsigned char>& bytes) {
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), out);
}

// The viewer's vertex buffer: per cell (i, j), row by row, the triangles
// (i, j) (i + 1, j) (i, j + 1) and (i + 1, j) (i + 1, j + 1) (i, j + 1).
template <int N>
void WriteRawTriangles(const Patch<N>& patch, std::int32_t lod, std::FILE* out) {
  const GridSampler<N> sampler(patch, lod);
  const std::int32_t s = lod + 1;
  std::vector<GridPoint> lower(static_cast<std::size_t>(s) + 1);
  std::vector<GridPoint> upper(lower.size());
  std::vector<unsigned char> bytes;
  bytes.reserve(static_cast<std::size_t>(s) * 2 * BytesPerTriangle);
  sampler.SampleRow(0, lower.data());
  for (std::int32_t i = 0; i < s; ++i) {
    sampler.SampleRow(i + 1, upper.data());
    bytes.clear();
    for (std::int32_t j = 0; j < s; ++j) {
      const PatchVertex p00 = MakeGridVertex(i, j, s, lower[static_cast<std::size_t>(j)]);
      const PatchVertex p10 = MakeGridVertex(i + 1, j, s, upper[static_cast<std::size_t>(j)]);
      const PatchVertex p01 = MakeGridVertex(i, j + 1, s, lower[static_cast<std::size_t>(j) + 1]);
      const PatchVertex p11 = MakeGridVertex(i + 1, j + 1, s, upper[static_cast<std::size_t>(j) + 1]);
      for (const PatchVertex* v : {&p00, &p10, &p01, &p10, &p11, &p01}) AppendVertex(bytes, *v);
    }
    WriteBytes(out, bytes);
    std::swap(lower, upper);
  }
}

// Grid point (a, b) is vertex a * (s + 1) + b; the faces keep the viewer's corner order.
template <class EmitFace>
void ForEachTriangle(std::int32_t lod, EmitFace&& emit) {
  const std::uint32_t side = static_cast<std::uint32_t>(lod) + 2;
  for (std::uint32_t i = 0; i + 1 < side; ++i) {
    for (std::uint32_t j = 0; j + 1 < side; ++j) {
      const std::uint32_t p00 = i * side + j;
      const std::uint32_t p10 = p00 + side;
      emit(p00, p10, p00 + 1);
      emit(p10, p10 + 1, p00 + 1);
    }
  }
}

// Calls emit(a, points) for the rows a = 0..s of grid points, in order.
template <int N, class EmitRow>
void ForEachGridRow(const Patch<N>& patch, std::int32_t lod, EmitRow&& emit) {
  const GridSampler<N> sampler(patch, lod);
  std::vector<GridPoint> row(static_cast<std::size_t>(lod) + 2);
  for (std::int32_t a = 0; a <= lod + 1; ++a) {
    sampler.SampleRow(a, row.data());
    emit(a, row);
  }
}

// Binary little-endian PLY: (L + 2)^2 points with position, normal and texture coordinates,
// then 2 (L + 1)^2 triangles.
template <int N>
void WritePly(const Patch<N>& patch, std::int32_t lod, std::FILE* out) {
  const std::int64_t side = static_cast<std::int64_t>(lod) + 2;
  const std::int64_t triangles = 2 * (side - 1) * (side - 1);
  std::fprintf(out,
               "ply\nformat binary_little_endian 1.0\n"
               "comment hillmesh degree %d, level of detail %d\n"
               "element vertex %lld\n"
               "property float x\nproperty float y\nproperty float z\n"
               "property float nx\nproperty float ny\nproperty float nz\n"
               "property float s\nproperty float t\n"
               "element face %lld\nproperty list uchar uint vertex_indices\nend_header\n",
               N, static_cast<int>(lod), static_cast<long long>(side * side),
               static_cast<long long>(triangles));
  std::vector<unsigned char> bytes;
  const std::int32_t s = lod + 1;
  ForEachGridRow(patch, lod, [&](std::int32_t a, const std::vector<GridPoint>& row) {
    bytes.clear();
    for (std::int32_t b = 0; b <= s; ++b) {
      AppendVertex(bytes, MakeGridVertex(a, b, s, row[static_cast<std::size_t>(b)]));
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
template <int N>
void WriteObj(const Patch<N>& patch, std::int32_t lod, std::FILE* out) {
  const std::int32_t s = lod + 1;
  std::fprintf(out, "# hillmesh degree %d, level of detail %d\n", N, static_cast<int>(lod));
  ForEachGridRow(patch, lod, [&](std::int32_t a, const std::vector<GridPoint>& row) {
    for (std::int32_t b = 0; b <= s; ++b) {
      const PatchVertex v = MakeGridVertex(a, b, s, row[static_cast<std::size_t>(b)]);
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
template <int N>
void WriteGrid(const Patch<N>& patch, std::FILE* out) {
  for (int i = 0; i <= N; ++i) {
    for (int j = 0; j <= N; ++j) {
      std::fprintf(out, j == 0 ? "%.9g" : " %.9g", static_cast<double>(patch.Height(i, j)));
    }
    std::fputc('\n', out);
  }
}
