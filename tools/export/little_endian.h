// Appends 32-bit values to a byte buffer in little-endian order, whatever the host's order,
// so that the files the tool writes have the same bytes on every machine.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

namespace hillmesh {

inline void AppendUint32(std::vector<unsigned char>& out, std::uint32_t value) {
  out.push_back(static_cast<unsigned char>(value & 0xFFU));
  out.push_back(static_cast<unsigned char>((value >> 8U) & 0xFFU));
  out.push_back(static_cast<unsigned char>((value >> 16U) & 0xFFU));
  out.push_back(static_cast<unsigned char>((value >> 24U) & 0xFFU));
}

inline void AppendFloat(std::vector<unsigned char>& out, float value) {
  AppendUint32(out, std::bit_cast<std::uint32_t>(value));
}

}  // namespace hillmesh
