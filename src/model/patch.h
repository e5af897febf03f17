// The one surface the program shows: the patch record, its degree a value and its control grid
// a fixed-capacity array in the record, and the fill of that grid. Evaluation lives in
// surface.h, normals in normals.h; nothing here draws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>

#include "model/degrees.h"
#include "records/material.h"

class IDirect3DVertexBuffer8;
class IDirect3DTexture8;

namespace hillmesh {

// Room for the control grid of the table's largest degree: a patch of any degree is one
// record, with no allocation of its own.
inline constexpr int MaximumGridSize = MaximumDegree + 1;

struct Patch {
  // Throws std::invalid_argument for a degree outside 1..MaximumDegree: the grid would not fit.
  explicit Patch(int degree) : Degree(degree) {
    if (degree < 1 || degree > MaximumDegree) {
      throw std::invalid_argument("Patch: degree outside 1..MaximumDegree");
    }
  }

  int Degree;  // fixed at construction; every evaluation reads it
  std::int32_t LOD = 0;
  // Element (i, j) at i + j * GridSize(): the first index varies fastest. Only the first
  // GridSize()^2 elements belong to the grid; the rest stay zero.
  std::array<float, static_cast<std::size_t>(MaximumGridSize) * MaximumGridSize> Heights{};
  // Shared references: emptying a field releases the object when it was the last holder.
  std::shared_ptr<IDirect3DVertexBuffer8> VertexBuffer;
  std::shared_ptr<IDirect3DTexture8> Texture;
  D3DMATERIAL8 Material{};
  std::int32_t TriangleCount = 0;

  int GridSize() const { return Degree + 1; }
  // GridSize()^2, the elements of Heights that hold the grid.
  std::size_t HeightCount() const {
    return static_cast<std::size_t>(GridSize()) * static_cast<std::size_t>(GridSize());
  }
  float& Height(int i, int j) { return Heights[Index(i, j)]; }
  float Height(int i, int j) const { return Heights[Index(i, j)]; }
  std::size_t Index(int i, int j) const {
    return static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * GridSize();
  }
};

// Draws (N + 1)^2 values from `next` (each a float in [0, 1)) in the order (0, 0), (0, 1), ...,
// (0, N), (1, 0), ... and stores r * 14 - 7, formed in double and rounded once.
template <class Source>
void FillControlGrid(Patch& patch, Source&& next) {
  const int n = patch.Degree;
  for (int i = 0; i <= n; ++i) {
    for (int j = 0; j <= n; ++j) {
      const float r = next();
      patch.Height(i, j) = static_cast<float>(static_cast<double>(r) * 14.0 - 7.0);
    }
  }
}

}  // namespace hillmesh
