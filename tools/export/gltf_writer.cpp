// glTF 2.0 output: one mesh of indexed triangles over the grid points (shared vertices), with
// POSITION, NORMAL and TEXCOORD_0, one material, and for a picture one texture. The buffer is
// built in memory, since the JSON that comes first gives its lengths and the positions' bounds.
// Opens no files: the gltf's buffer goes to the stream the caller gives.
#include <array>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "export_formats.h"
#include "little_endian.h"
#include "mesh_points.h"

namespace hillmesh {

namespace {

using nlohmann::json;

// glTF's numbers for component types, buffer targets and the triangle mode.
constexpr int UnsignedInt = 5125;
constexpr int Float = 5126;
constexpr int ArrayBuffer = 34962;
constexpr int ElementArrayBuffer = 34963;
constexpr int Triangles = 4;

// The smallest and largest of each component, as the accessors state them.
template <std::size_t N>
struct Bounds {
  std::array<float, N> Low;
  std::array<float, N> High;
  Bounds() {
    Low.fill(std::numeric_limits<float>::infinity());
    High.fill(-std::numeric_limits<float>::infinity());
  }
  void Take(const std::array<float, N>& value) {
    for (std::size_t k = 0; k < N; ++k) {
      if (value[k] < Low[k]) Low[k] = value[k];
      if (value[k] > High[k]) High[k] = value[k];
    }
  }
};

template <std::size_t N>
json Numbers(const std::array<float, N>& values) {
  json list = json::array();
  for (const float v : values) list.push_back(static_cast<double>(v));
  return list;
}

// The buffer: indices, then positions, normals and texture coordinates, each packed, then the
// picture's bytes when the file holds them. Every part's length is a multiple of 4.
struct GltfBuffer {
  std::vector<unsigned char> Bytes;
  std::size_t Points = 0;
  std::size_t Indices = 0;
  Bounds<3> Position;
  Bounds<3> Normal;
  Bounds<2> TexCoord;
};

void BuildBuffer(const ExportSurface& surface, bool holdsPicture, GltfBuffer& buffer) {
  const std::int32_t s = surface.LOD + 1;
  const std::size_t side = static_cast<std::size_t>(s) + 1;
  buffer.Points = side * side;
  buffer.Indices = 6 * (side - 1) * (side - 1);
  std::vector<unsigned char>& bytes = buffer.Bytes;
  bytes.reserve(4 * buffer.Indices + 32 * buffer.Points +
                (holdsPicture ? surface.Picture.Bytes.size() : 0));
  ForEachTriangle(surface.LOD, [&bytes](std::uint32_t p, std::uint32_t q, std::uint32_t r) {
    AppendUint32(bytes, p);
    AppendUint32(bytes, q);
    AppendUint32(bytes, r);
  });
  // The three attributes are filled in place, each part at its offset, so that the buffer is
  // the only copy.
  std::size_t position = bytes.size();
  std::size_t normal = position + 12 * buffer.Points;
  std::size_t texCoord = normal + 12 * buffer.Points;
  bytes.resize(texCoord + 8 * buffer.Points);
  const auto put = [&bytes](std::size_t& at, float value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (unsigned shift = 0; shift < 32; shift += 8) {
      bytes[at++] = static_cast<unsigned char>((bits >> shift) & 0xFFU);
    }
  };
  ForEachGridRow(surface, [&](std::int32_t a, const std::vector<GridPoint>& row) {
    for (std::int32_t b = 0; b <= s; ++b) {
      const PatchVertex grid = MakeGridVertex(a, b, s, row[static_cast<std::size_t>(b)]);
      const PatchVertex v = MeshVertex(grid, surface);
      buffer.Position.Take({v.X, v.Y, v.Z});
      buffer.Normal.Take({v.Normal.x, v.Normal.y, v.Normal.z});
      // glTF counts v from the picture's top row, as the viewer does.
      buffer.TexCoord.Take({grid.TU, grid.TV});
      for (const float f : {v.X, v.Y, v.Z}) put(position, f);
      for (const float f : {v.Normal.x, v.Normal.y, v.Normal.z}) put(normal, f);
      for (const float f : {grid.TU, grid.TV}) put(texCoord, f);
    }
  });
  if (holdsPicture) {
    bytes.insert(bytes.end(), surface.Picture.Bytes.begin(), surface.Picture.Bytes.end());
  }
}

json Document(const ExportSurface& surface, const GltfBuffer& buffer, bool holdsPicture) {
  const std::size_t indexBytes = 4 * buffer.Indices;
  const std::size_t vec3Bytes = 12 * buffer.Points;
  const std::size_t vec2Bytes = 8 * buffer.Points;
  json views = json::array();
  std::size_t at = 0;
  for (const auto& [length, target] : {std::pair{indexBytes, ElementArrayBuffer},
                                       {vec3Bytes, ArrayBuffer},
                                       {vec3Bytes, ArrayBuffer},
                                       {vec2Bytes, ArrayBuffer}}) {
    views.push_back(
        {{"buffer", 0}, {"byteOffset", at}, {"byteLength", length}, {"target", target}});
    at += length;
  }
  const std::uint32_t lastPoint = static_cast<std::uint32_t>(buffer.Points - 1);
  json accessors = json::array();
  accessors.push_back(json::object({{"bufferView", 0},
                                    {"componentType", UnsignedInt},
                                    {"count", buffer.Indices},
                                    {"type", "SCALAR"},
                                    {"min", json::array({0})},
                                    {"max", json::array({lastPoint})}}));
  const auto floats = [&accessors, &buffer](int view, const char* type, json low, json high) {
    accessors.push_back(json::object({{"bufferView", view},
                                      {"componentType", Float},
                                      {"count", buffer.Points},
                                      {"type", type},
                                      {"min", std::move(low)},
                                      {"max", std::move(high)}}));
  };
  floats(1, "VEC3", Numbers(buffer.Position.Low), Numbers(buffer.Position.High));
  floats(2, "VEC3", Numbers(buffer.Normal.Low), Numbers(buffer.Normal.High));
  floats(3, "VEC2", Numbers(buffer.TexCoord.Low), Numbers(buffer.TexCoord.High));
  // The viewers' patch material: white, not metallic, without highlights. Every list is made
  // with json::array: a braced list of one element could be taken for a copy of it.
  json colour = json::object({{"baseColorFactor", json::array({1.0, 1.0, 1.0, 1.0})},
                              {"metallicFactor", 0.0},
                              {"roughnessFactor", 1.0}});
  const json attributes = json::object({{"POSITION", 1}, {"NORMAL", 2}, {"TEXCOORD_0", 3}});
  const json primitive = json::object(
      {{"attributes", attributes}, {"indices", 0}, {"material", 0}, {"mode", Triangles}});
  json document = json::object();
  document["asset"] = json::object({{"version", "2.0"}, {"generator", "hillmesh-export"}});
  document["scene"] = 0;
  document["scenes"] = json::array({json::object({{"nodes", json::array({0})}})});
  document["nodes"] = json::array({json::object({{"mesh", 0}, {"name", "terrain"}})});
  document["meshes"] =
      json::array({json::object({{"name", "terrain"}, {"primitives", json::array({primitive})}})});
  document["accessors"] = accessors;
  const ExportPicture& picture = surface.Picture;
  if (!picture.Name.empty()) {
    colour["baseColorTexture"] = json::object({{"index", 0}});
    document["textures"] = json::array({json::object({{"source", 0}})});
    if (holdsPicture) {
      views.push_back(
          json::object({{"buffer", 0}, {"byteOffset", at}, {"byteLength", picture.Bytes.size()}}));
      document["images"] =
          json::array({json::object({{"bufferView", 4}, {"mimeType", picture.MimeType}})});
    } else {
      document["images"] = json::array({json::object({{"uri", picture.Name}})});
    }
  }
  document["materials"] =
      json::array({json::object({{"name", MaterialName}, {"pbrMetallicRoughness", colour}})});
  document["bufferViews"] = views;
  json bufferEntry = json::object({{"byteLength", buffer.Bytes.size()}});
  if (!holdsPicture) bufferEntry["uri"] = surface.BufferName;
  document["buffers"] = json::array({bufferEntry});
  return document;
}

void Write(std::FILE* out, const void* data, std::size_t size) {
  if (size != 0) std::fwrite(data, 1, size, out);
}

void WriteUint32(std::FILE* out, std::uint32_t value) {
  std::vector<unsigned char> bytes;
  AppendUint32(bytes, value);
  Write(out, bytes.data(), bytes.size());
}

}  // namespace

void WriteGltf(const ExportSurface& surface, std::FILE* out) {
  GltfBuffer buffer;
  BuildBuffer(surface, false, buffer);  // the picture lies beside the file
  const std::string text = Document(surface, buffer, false).dump(1) + "\n";
  Write(out, text.data(), text.size());
  Write(surface.BufferStream, buffer.Bytes.data(), buffer.Bytes.size());
}

// The binary container: a 12-byte header, the JSON chunk padded with spaces and the binary
// chunk padded with zeros to multiples of 4.
void WriteGlb(const ExportSurface& surface, std::FILE* out) {
  GltfBuffer buffer;
  BuildBuffer(surface, true, buffer);
  std::string text = Document(surface, buffer, true).dump();
  text.append((4 - text.size() % 4) % 4, ' ');
  const std::size_t binLength = (buffer.Bytes.size() + 3) / 4 * 4;
  buffer.Bytes.resize(binLength, 0);
  const std::size_t total = 12 + 8 + text.size() + 8 + binLength;
  WriteUint32(out, 0x46546C67U);  // "glTF"
  WriteUint32(out, 2);
  WriteUint32(out, static_cast<std::uint32_t>(total));
  WriteUint32(out, static_cast<std::uint32_t>(text.size()));
  WriteUint32(out, 0x4E4F534AU);  // "JSON"
  Write(out, text.data(), text.size());
  WriteUint32(out, static_cast<std::uint32_t>(binLength));
  WriteUint32(out, 0x004E4942U);  // "BIN\0"
  Write(out, buffer.Bytes.data(), buffer.Bytes.size());
}

}  // namespace hillmesh
