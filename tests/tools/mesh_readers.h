// Small, strict readers for the PLY and OBJ files the export tool writes, so that tests can
// compare what a reader gets back with the viewer's triangle list. Not general readers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/vector_types.h"

namespace hillmesh {

struct MeshCorner {
  std::uint32_t Position;  // 0-based indices
  std::uint32_t TexCoord;
  std::uint32_t Normal;
};

struct Mesh {
  std::vector<Vec3> Positions;
  std::vector<std::array<float, 2>> TexCoords;
  std::vector<Vec3> Normals;
  std::vector<std::array<MeshCorner, 3>> Faces;
  std::string MaterialLibrary;  // OBJ: the mtllib file; empty: none
  std::string Material;         // OBJ: the usemtl in force at every face; empty: none
};

// One material of an MTL file: its diffuse and ambient colours and the picture map_Kd names.
struct MeshMaterial {
  std::array<float, 3> Diffuse{};
  std::array<float, 3> Ambient = {-1.0f, -1.0f, -1.0f};  // none given
  std::string DiffuseMap;
};

// Both return false with a reason on anything they do not expect, including indices out of
// range and bytes left over. The OBJ reader also refuses faces under different materials.
bool ReadPly(const std::string& bytes, Mesh& mesh, std::string& error);
bool ReadObj(const std::string& text, Mesh& mesh, std::string& error);
// The one mesh of assimp's XML dump (`assimp dump FILE OUT.assxml`): its positions, normals,
// first set of texture coordinates (none when it has none) and faces, one index for all three.
bool ReadAssimpDump(const std::string& xml, Mesh& mesh, std::string& error);
// The material named `name` in an MTL file's text; false when it is not defined there.
bool ReadMaterial(const std::string& text, const std::string& name, MeshMaterial& material,
                  std::string& error);

}  // namespace hillmesh
