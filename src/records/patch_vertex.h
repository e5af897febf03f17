// The one vertex format: position, normal, one pair of texture coordinates, 32 bytes with no
// gaps. Its layout is the layout of the vertex buffer: the mesh writes it, the device reads it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "records/scalars.h"
#include "records/vector_types.h"

// Flexible-vertex-format bits: what a vertex holds, in the order it holds it.
inline constexpr DWORD D3DFVF_XYZ = 0x002;
inline constexpr DWORD D3DFVF_NORMAL = 0x010;
inline constexpr DWORD D3DFVF_TEX1 = 0x100;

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
inline constexpr std::size_t PatchVertexNormalOffset = 12;    // bytes
inline constexpr std::size_t PatchVertexTexCoordOffset = 24;  // bytes

static_assert(PatchVertexFormat == 274);
static_assert(sizeof(PatchVertex) == PatchVertexStride);
static_assert(offsetof(PatchVertex, X) == 0 && offsetof(PatchVertex, Y) == 4 &&
              offsetof(PatchVertex, Z) == 8 &&
              offsetof(PatchVertex, Normal) == PatchVertexNormalOffset &&
              offsetof(PatchVertex, TU) == PatchVertexTexCoordOffset &&
              offsetof(PatchVertex, TV) == 28);
