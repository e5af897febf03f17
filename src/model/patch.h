// The one surface the program shows: the patch record of a fixed degree, and the fill of its
// control grid. Evaluation lives in surface.h, normals in normals.h; nothing here draws.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "records/material.h"

class IDirect3DVertexBuffer8;
class IDirect3DTexture8;

template <int DegreeN>
struct Patch {
  static_assert(DegreeN >= 1);
  static constexpr int Degree = DegreeN;
  static constexpr int GridSize = DegreeN + 1;

  std::int32_t LOD = 0;
  // Element (i, j) at i + j * GridSize: the first index varies fastest.
  std::array<float, static_cast<std::size_t>(GridSize) * GridSize> Heights{};
  // Shared references: emptying a field releases the object when it was the last holder.
  std::shared_ptr<IDirect3DVertexBuffer8> VertexBuffer;
  std::shared_ptr<IDirect3DTexture8> Texture;
  D3DMATERIAL8 Material{};
  std::int32_t TriangleCount = 0;

  float& Height(int i, int j) { return Heights[Index(i, j)]; }
  float Height(int i, int j) const { return Heights[Index(i, j)]; }
  static constexpr std::size_t Index(int i, int j) {
    return static_cast<std::size_t>(i) + static_cast<std::size_t>(j) * GridSize;
  }
};

// Draws (N + 1)^2 values from `next` (each a float in [0, 1)) in the order (0, 0), (0, 1), ...,
// (0, N), (1, 0), ... and stores r * 14 - 7, formed in double and rounded once.
template <int DegreeN, class Source>
void FillControlGrid(Patch<DegreeN>& patch, Source&& next) {
  for (int i = 0; i <= DegreeN; ++i) {
    for (int j = 0; j <= DegreeN; ++j) {
      const float r = next();
      patch.Height(i, j) = static_cast<float>(static_cast<double>(r) * 14.0 - 7.0);
    }
  }
}
