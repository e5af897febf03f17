// The container and accessors as glTF 2.0 lays them out: a glb is a 12-byte header and two
// chunks (JSON, BIN); a gltf names its buffer and its image by uri, beside it.
#include "gltf_reader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tool_process.h"

namespace hillmesh {

namespace {

using nlohmann::json;

// Loads a glb or gltf into a GltfScene and refuses anything outside one narrow layout. ReadGltf
// tells the container by its first bytes, obtains the JSON text and the binary buffer, and passes
// both to ReadParts. That builds the mesh through Floats and View, which cut accessor data out of
// the buffer. A failed check returns false up the chain with its reason in error. Little32 checks
// no bounds, so callers must compare sizes before they decode.
std::uint32_t Little32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k) {
    v = (v << 8U) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
  }
  return v;
}

// Copies the bit pattern rather than converting the number, so the float keeps the exact bits
// stored in the file.
float LittleFloat(const std::string& bytes, std::size_t at) {
  const std::uint32_t bits = Little32(bytes, at);
  float f = 0.0f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The bytes of buffer view `index`.
bool View(const json& document, const std::string& buffer, std::size_t index, std::string& bytes,
          std::string& error) {
  const json& view = document.at("bufferViews").at(index);
  if (view.at("buffer") != 0) {
    error = "a view of another buffer";
    return false;
  }
  const std::size_t offset = view.value("byteOffset", std::size_t{0});
  const std::size_t length = view.at("byteLength");
  // Floats and the index loop step through a view 4 bytes at a time, so a view with gaps between
  // elements would be misread.
  if (view.contains("byteStride") || offset + length > buffer.size()) {
    error = "buffer view " + std::to_string(index) + " out of the buffer or strided";
    return false;
  }
  bytes = buffer.substr(offset, length);
  return true;
}

// The floats of a float accessor of `components` per element, checked against its bounds.
bool Floats(const json& document, const std::string& buffer, std::size_t index,
            std::size_t components, std::size_t count, std::vector<float>& values,
            std::string& error) {
  const json& accessor = document.at("accessors").at(index);
  const char* type = components == 2 ? "VEC2" : "VEC3";
  if (accessor.at("componentType") != 5126 || accessor.at("type") != type ||
      accessor.at("count") != count) {
    error = "accessor " + std::to_string(index) + " is not " + std::to_string(count) + " " + type;
    return false;
  }
  std::string bytes;
  if (!View(document, buffer, accessor.at("bufferView"), bytes, error)) return false;
  // The accessor must fill its view exactly: 4 points of VEC3 need 4 * 3 * 4 = 48 bytes.
  if (bytes.size() != 4 * components * count) {
    error = "accessor " + std::to_string(index) + " and its view differ in length";
    return false;
  }
  values.clear();
  std::vector<float> low(components, 1e30f), high(components, -1e30f);
  for (std::size_t k = 0; k < components * count; ++k) {
    const float v = LittleFloat(bytes, 4 * k);
    values.push_back(v);
    // Values are interleaved, so k % components picks the axis: with 3 components, value 7 is the
    // y of the third point.
    low[k % components] = std::min(low[k % components], v);
    high[k % components] = std::max(high[k % components], v);
  }
  for (std::size_t c = 0; c < components; ++c) {
    // Compared without tolerance, after narrowing the JSON numbers to float, the type of the data
    // itself.
    if (accessor.at("min").at(c).get<float>() != low[c] ||
        accessor.at("max").at(c).get<float>() != high[c]) {
      error = "accessor " + std::to_string(index) + " states bounds its data does not have";
      return false;
    }
  }
  return true;
}

// Appends to scene's mesh, so the scene must start empty. ReadGltf passes scene.Document as
// document, so Document must not be reassigned in here.
bool ReadParts(const json& document, const std::string& buffer, GltfScene& scene,
               std::string& error) {
  const json& primitives = document.at("meshes").at(0).at("primitives");
  if (document.at("meshes").size() != 1 || primitives.size() != 1 ||
      primitives.at(0).value("mode", 4) != 4) {
    error = "not one mesh of one triangle list";
    return false;
  }
  const json& primitive = primitives.at(0);
  const json& attributes = primitive.at("attributes");
  // The position count sets the size for all three attributes, because one index selects a point's
  // position, normal and texture coordinate together.
  const std::size_t points =
      document.at("accessors").at(attributes.at("POSITION").get<int>()).at("count");
  std::vector<float> p, n, t;
  if (!Floats(document, buffer, attributes.at("POSITION"), 3, points, p, error) ||
      !Floats(document, buffer, attributes.at("NORMAL"), 3, points, n, error) ||
      !Floats(document, buffer, attributes.at("TEXCOORD_0"), 2, points, t, error)) {
    return false;
  }
  Mesh& mesh = scene.Points;
  for (std::size_t k = 0; k < points; ++k) {
    mesh.Positions.push_back(Vec3{p[3 * k], p[3 * k + 1], p[3 * k + 2]});
    mesh.Normals.push_back(Vec3{n[3 * k], n[3 * k + 1], n[3 * k + 2]});
    mesh.TexCoords.push_back({t[2 * k], t[2 * k + 1]});
  }
  const json& indices = document.at("accessors").at(primitive.at("indices").get<int>());
  std::string bytes;
  if (indices.at("componentType") != 5125 || indices.at("type") != "SCALAR" ||
      indices.at("count").get<std::size_t>() % 3 != 0 ||
      !View(document, buffer, indices.at("bufferView"), bytes, error) ||
      bytes.size() != 4 * indices.at("count").get<std::size_t>()) {
    // If View failed, its more precise reason is kept.
    error = error.empty() ? "bad indices" : error;
    return false;
  }
  // A triangle takes 12 bytes, three 4-byte indices, and k + 11 is its last byte: 24 bytes give
  // faces at k = 0 and 12, and an empty view gives none.
  for (std::size_t k = 0; k + 11 < bytes.size() + 0; k += 12) {
    std::array<MeshCorner, 3> face{};
    for (std::size_t c = 0; c < 3; ++c) {
      const std::uint32_t i = Little32(bytes, k + 4 * c);
      if (i >= points) {
        error = "index out of range";
        return false;
      }
      // Mesh corners hold separate indices for position, normal and texture coordinate; here all
      // three are the same.
      face[c] = {i, i, i};
    }
    mesh.Faces.push_back(face);
  }
  if (document.contains("images")) {
    const json& image = document.at("images").at(0);
    // An embedded picture is copied from the buffer now; for one named by uri only the name is
    // kept, and ReadGltf loads the file afterwards.
    if (image.contains("bufferView")) {
      if (!View(document, buffer, image.at("bufferView"), scene.PictureBytes, error)) return false;
      scene.PictureMime = image.at("mimeType");
    } else {
      scene.PictureUri = image.at("uri");
    }
  }
  return true;
}

}  // namespace

bool ReadGltf(const std::string& path, GltfScene& scene, std::string& error) {
  // Clears what an earlier read left, since ReadParts only appends. After a failure the scene may
  // be partly filled.
  scene = GltfScene{};
  const std::string file = ReadWholeFile(path);
  std::string text;
  std::string buffer;
  const bool binary = file.rfind("glTF", 0) == 0;
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  try {
    if (binary) {
      // The size test comes first: the 12-byte header and the first chunk's 8-byte header must
      // exist before bytes 4 to 19 are decoded.
      if (file.size() < 20 || Little32(file, 4) != 2 || Little32(file, 8) != file.size()) {
        error = "bad glb header";
        return false;
      }
      const std::size_t jsonLength = Little32(file, 12);
      // 28 is those 20 bytes plus the BIN chunk's own 8-byte header, so the reads at bin and bin +
      // 4 stay inside the file.
      if (Little32(file, 16) != 0x4E4F534AU || jsonLength % 4 != 0 ||
          28 + jsonLength > file.size()) {
        error = "bad JSON chunk";
        return false;
      }
      text = file.substr(20, jsonLength);
      const std::size_t bin = 20 + jsonLength;
      const std::size_t binLength = Little32(file, bin);
      if (Little32(file, bin + 4) != 0x004E4942U || binLength % 4 != 0 ||
          bin + 8 + binLength != file.size()) {
        error = "bad BIN chunk";
        return false;
      }
      buffer = file.substr(bin + 8, binLength);
    } else {
      text = file;
    }
    scene.Document = json::parse(text);
    const json& buffers = scene.Document.at("buffers");
    if (buffers.size() != 1) {
      error = "not one buffer";
      return false;
    }
    const std::size_t length = buffers.at(0).at("byteLength");
    if (binary) {
      // Chunks are padded to a multiple of 4, so BIN may exceed the stated length by up to 3
      // bytes: 97 bytes sit in a chunk of 100. Testing length > buffer.size() first keeps the
      // unsigned subtraction from wrapping.
      if (buffers.at(0).contains("uri") || length > buffer.size() || buffer.size() - length > 3) {
        error = "the glb's buffer is not its BIN chunk";
        return false;
      }
    } else {
      // The uri is resolved against the gltf's own folder, not the working directory.
      buffer = ReadWholeFile((folder / buffers.at(0).at("uri").get<std::string>()).string());
      if (buffer.size() != length) {
        error = "the buffer beside the gltf is not of its stated length";
        return false;
      }
    }
    if (!ReadParts(scene.Document, buffer, scene, error)) return false;
    if (!scene.PictureUri.empty()) {
      scene.PictureBytes = ReadWholeFile((folder / scene.PictureUri).string());
    }
  } catch (const json::exception& e) {
    // Missing keys, wrong types and malformed JSON all arrive here, which is why the lookups above
    // use at() without testing first.
    error = e.what();
    return false;
  }
  return true;
}

}  // namespace hillmesh
