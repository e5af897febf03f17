// A small, strict reader for the glTF files the export tool writes (.glb, or .gltf with its
// buffer and picture beside it), so that tests can hold what a reader gets against the
// viewer's surface. Not a general reader: one mesh of indexed triangles, float attributes.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "mesh_readers.h"

namespace hillmesh {

struct GltfScene {
  Mesh Points;  // one position, normal and texture coordinate per point; faces by point
  nlohmann::json Document;
  std::string PictureBytes;  // empty without a picture
  std::string PictureUri;    // gltf: the picture's file beside it; glb: empty
  std::string PictureMime;   // glb: the image's mimeType
};

// False with a reason on anything unexpected: a bad container, a missing part, an index out of
// range, bounds that the data does not have.
bool ReadGltf(const std::string& path, GltfScene& scene, std::string& error);

}  // namespace hillmesh
