// The one vertex format: position, normal, one pair of texture coordinates, 32 bytes with no
// gaps. Its layout is the layout of the vertex buffer.
#pragma once

#include <cstddef>
#include <cstdint>

#include "patch/vector_types.h"
#include "render/graphics/d3d8_records.h"

struct PatchVertex {
  float X;
  float Y;
  float Z;
  Vec3 Normal;
  float TU;
  float TV;
};

inline constexpr DWORD PatchVertexFormat = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;  // 274
inline constexpr std::uint32_t PatchVertexStride = 32;
inline constexpr std::uint32_t BytesPerTriangle = 3 * PatchVertexStride;

static_assert(PatchVertexFormat == 274);
static_assert(sizeof(PatchVertex) == PatchVertexStride);
static_assert(offsetof(PatchVertex, X) == 0 && offsetof(PatchVertex, Y) == 4 &&
              offsetof(PatchVertex, Z) == 8 && offsetof(PatchVertex, Normal) == 12 &&
              offsetof(PatchVertex, TU) == 24 && offsetof(PatchVertex, TV) == 28);
