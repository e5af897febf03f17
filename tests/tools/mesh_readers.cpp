// Exactly the header the export tool writes is accepted; anything else is an error so that a
// change in the written form shows up in the tests.
#include "mesh_readers.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace hillmesh {

namespace {

// Builds the number from the highest byte down, so the result does not depend on the host's byte
// order: the bytes 01 02 00 00 give 0x0201, or 513. Nothing here checks that four bytes remain
// from `at` on; the caller has to have checked the length.
std::uint32_t LittleUint32(const std::string& bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (int k = 3; k >= 0; --k) {
    // Where char is signed, a byte of 0x80 or more would widen to a negative number and set the
    // higher bits; the cast prevents that.
    v = (v << 8U) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(k)]);
  }
  return v;
}

// Copies the bit pattern rather than converting the value, and takes float to be 32 bits wide. The
// bounds rule of LittleUint32 applies here too.
float LittleFloat(const std::string& bytes, std::size_t at) {
  const std::uint32_t bits = LittleUint32(bytes, at);
  float f = 0.0f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

// The whole token must be a number: "1.5x" stops at the x and is refused. An empty token needs its
// own test, because strtof then leaves `end` at the start, which is also the token's end. `value`
// is overwritten even when the result is false.
bool ParseFloat(const std::string& token, float& value) {
  char* end = nullptr;
  value = std::strtof(token.c_str(), &end);
  return !token.empty() && end == token.c_str() + token.size();
}

// Turns a file's 1-based index into a 0-based one: with a count of 4, "4" gives 3, while "5", "0"
// and "-1" are refused. The test against 1 comes before the cast, which would turn a negative
// number into a huge one. `index` is left alone on refusal.
bool ParseIndex(const std::string& token, std::size_t count, std::uint32_t& index) {
  char* end = nullptr;
  const long long v = std::strtoll(token.c_str(), &end, 10);
  if (token.empty() || end != token.c_str() + token.size() || v < 1 ||
      static_cast<std::size_t>(v) > count) {
    return false;
  }
  index = static_cast<std::uint32_t>(v - 1);
  return true;
}

// The numbers between <Tag ...> and </Tag> in assimp's XML dump, from `from` on.
std::vector<double> DumpNumbers(const std::string& xml, const std::string& tag, std::size_t from) {
  // The space after the tag keeps a longer tag with the same beginning from matching. A failed
  // find passes npos to the next, which then fails as well, so one test after all three is enough.
  const std::size_t open = xml.find("<" + tag + " ", from);
  const std::size_t start = xml.find('>', open);
  const std::size_t end = xml.find("</" + tag + ">", start);
  std::vector<double> values;
  if (open == std::string::npos || start == std::string::npos || end == std::string::npos) {
    return values;
  }
  std::istringstream in(xml.substr(start + 1, end - start - 1));
  for (double v; in >> v;) values.push_back(v);
  return values;
}

}  // namespace

bool ReadAssimpDump(const std::string& xml, Mesh& mesh, std::string& error) {
  // Starts from an empty mesh, but a refusal further down can leave it partly filled; its content
  // counts only when the result is true.
  mesh = Mesh{};
  const std::size_t list = xml.find("<MeshList");
  // First and last match agree when there is one mesh, but also when there is none, as both are
  // then npos. That second case is refused below for its empty positions.
  if (list == std::string::npos || xml.find("<Mesh ") != xml.rfind("<Mesh ")) {
    error = "not one mesh";
    return false;
  }
  const std::vector<double> p = DumpNumbers(xml, "Positions", list);
  const std::vector<double> n = DumpNumbers(xml, "Normals", list);
  const std::vector<double> t = DumpNumbers(xml, "TextureCoords", list);
  const std::size_t points = p.size() / 3;
  // Four points need 12 position numbers, 12 normal numbers and either 8 texture numbers or none.
  // The loop below indexes all three lists by point and relies on this.
  if (p.empty() || p.size() != n.size() || p.size() % 3 != 0 ||
      (!t.empty() && t.size() != 2 * points)) {
    error = "positions, normals and texture coordinates do not pair up";
    return false;
  }
  for (std::size_t k = 0; k < points; ++k) {
    const auto f = [](double v) { return static_cast<float>(v); };
    mesh.Positions.push_back(Vec3{f(p[3 * k]), f(p[3 * k + 1]), f(p[3 * k + 2])});
    mesh.Normals.push_back(Vec3{f(n[3 * k]), f(n[3 * k + 1]), f(n[3 * k + 2])});
    if (!t.empty()) mesh.TexCoords.push_back({f(t[2 * k]), f(t[2 * k + 1])});
  }
  const std::string faceTag = "<Face num=\"3\">";
  for (std::size_t at = xml.find(faceTag, list); at != std::string::npos;
       at = xml.find(faceTag, at + 1)) {
    // Three indices of up to ten digits fit well within 64 characters, so the rest of the dump is
    // not copied for each face. A face with too few numbers runs into the next tag, and the read
    // fails.
    std::istringstream in(xml.substr(at + faceTag.size(), 64));
    std::array<MeshCorner, 3> face{};
    for (MeshCorner& c : face) {
      std::uint32_t i = 0;
      if (!(in >> i) || i >= points) {
        error = "a face's index out of range";
        return false;
      }
      // TexCoord is set even when the mesh has no texture coordinates, so look at TexCoords before
      // using it.
      c = {i, i, i};
    }
    mesh.Faces.push_back(face);
  }
  return true;
}

bool ReadPly(const std::string& bytes, Mesh& mesh, std::string& error) {
  mesh = Mesh{};
  const std::string endHeader = "end_header\n";
  const std::size_t headerEnd = bytes.find(endHeader);
  if (headerEnd == std::string::npos) {
    error = "no end_header";
    return false;
  }
  std::istringstream header(bytes.substr(0, headerEnd));
  std::vector<std::string> lines;
  for (std::string line; std::getline(header, line);) {
    // Comment lines are dropped before anything is counted, so they may stand anywhere without
    // shifting the positions compared below.
    if (line.rfind("comment ", 0) != 0) lines.push_back(line);
  }
  // The empty strings at positions 2 and 11 hold the places of the element lines, whose counts
  // vary. The property order must match exactly, since the body is read at fixed offsets.
  const std::vector<std::string> expected = {"ply",
                                             "format binary_little_endian 1.0",
                                             "",
                                             "property float x",
                                             "property float y",
                                             "property float z",
                                             "property float nx",
                                             "property float ny",
                                             "property float nz",
                                             "property float s",
                                             "property float t",
                                             "",
                                             "property list uchar uint vertex_indices"};
  if (lines.size() != expected.size()) {
    error = "unexpected header length";
    return false;
  }
  std::size_t vertices = 0;
  std::size_t faces = 0;
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k == 2 || k == 11) {
      const std::string prefix = k == 2 ? "element vertex " : "element face ";
      if (lines[k].rfind(prefix, 0) != 0) {
        error = "expected " + prefix;
        return false;
      }
      (k == 2 ? vertices : faces) = std::stoull(lines[k].substr(prefix.size()));
    } else if (lines[k] != expected[k]) {
      error = "unexpected header line '" + lines[k] + "'";
      return false;
    }
  }
  const std::size_t body = headerEnd + endHeader.size();
  // A vertex is eight floats, 32 bytes; a face is one count byte and three 4-byte indices, 13
  // bytes. Four vertices and two faces therefore take 128 + 26 = 154 bytes. The reads below test
  // no bounds themselves and depend on this.
  if (bytes.size() != body + vertices * 32 + faces * 13) {
    error = "body size does not match the element counts";
    return false;
  }
  for (std::size_t v = 0; v < vertices; ++v) {
    const std::size_t at = body + v * 32;
    mesh.Positions.push_back(
        {LittleFloat(bytes, at), LittleFloat(bytes, at + 4), LittleFloat(bytes, at + 8)});
    mesh.Normals.push_back(
        {LittleFloat(bytes, at + 12), LittleFloat(bytes, at + 16), LittleFloat(bytes, at + 20)});
    mesh.TexCoords.push_back({LittleFloat(bytes, at + 24), LittleFloat(bytes, at + 28)});
  }
  for (std::size_t f = 0; f < faces; ++f) {
    const std::size_t at = body + vertices * 32 + f * 13;
    // Any other count would make the face longer or shorter than 13 bytes and misplace each face
    // after it.
    if (static_cast<unsigned char>(bytes[at]) != 3) {
      error = "a face without three corners";
      return false;
    }
    std::array<MeshCorner, 3> face{};
    for (std::size_t k = 0; k < 3; ++k) {
      const std::uint32_t index = LittleUint32(bytes, at + 1 + 4 * k);
      if (index >= vertices) {
        error = "face index out of range";
        return false;
      }
      face[k] = MeshCorner{index, index, index};
    }
    mesh.Faces.push_back(face);
  }
  return true;
}

bool ReadObj(const std::string& text, Mesh& mesh, std::string& error) {
  mesh = Mesh{};
  std::istringstream in(text);
  std::size_t lineNumber = 0;
  std::string material;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string kind;
    fields >> kind;
    std::vector<std::string> rest;
    for (std::string f; fields >> f;) rest.push_back(f);
    // Returns false so that a refusal is a single return statement. Blank and comment lines are
    // counted too, so the number is the line's place in the file.
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(lineNumber) + ": " + why;
      return false;
    };
    if (kind == "v" || kind == "vn") {
      Vec3 p{};
      if (rest.size() != 3 || !ParseFloat(rest[0], p.x) || !ParseFloat(rest[1], p.y) ||
          !ParseFloat(rest[2], p.z)) {
        return fail("bad " + kind);
      }
      (kind == "v" ? mesh.Positions : mesh.Normals).push_back(p);
    } else if (kind == "vt") {
      std::array<float, 2> t{};
      if (rest.size() != 2 || !ParseFloat(rest[0], t[0]) || !ParseFloat(rest[1], t[1])) {
        return fail("bad vt");
      }
      mesh.TexCoords.push_back(t);
    } else if (kind == "f") {
      if (rest.size() != 3) return fail("a face without three corners");
      std::array<MeshCorner, 3> face{};
      for (std::size_t k = 0; k < 3; ++k) {
        const std::string& c = rest[k];
        const auto s1 = c.find('/');
        const auto s2 = s1 == std::string::npos ? s1 : c.find('/', s1 + 1);
        // "5/2/7" is split into position 5, texture coordinate 2 and normal 7. "5" and "5/2" lack
        // a slash, and "5//7" fails on its empty middle part. The counts are those read so far, so
        // a face can refer only to lines above it.
        if (s2 == std::string::npos ||
            !ParseIndex(c.substr(0, s1), mesh.Positions.size(), face[k].Position) ||
            !ParseIndex(c.substr(s1 + 1, s2 - s1 - 1), mesh.TexCoords.size(), face[k].TexCoord) ||
            !ParseIndex(c.substr(s2 + 1), mesh.Normals.size(), face[k].Normal)) {
          return fail("bad corner '" + c + "'");
        }
      }
      // The first face settles the mesh's material and later ones must agree. A usemtl line alone
      // is never refused for changing it; only a face that follows is.
      if (mesh.Faces.empty()) mesh.Material = material;
      if (material != mesh.Material) return fail("faces under different materials");
      mesh.Faces.push_back(face);
    } else if (kind == "mtllib" && rest.size() == 1 && mesh.MaterialLibrary.empty()) {
      // A second mtllib line fails the emptiness test above and ends in the refusal below.
      mesh.MaterialLibrary = rest[0];
    } else if (kind == "usemtl" && rest.size() == 1) {
      material = rest[0];
    } else {
      return fail("unexpected '" + line + "'");
    }
  }
  return true;
}

// `material` is not reset, so whatever the caller put there stays for each line the file lacks.
// Unlike in ReadObj, lines of other kinds are passed over.
bool ReadMaterial(const std::string& text, const std::string& name, MeshMaterial& material,
                  std::string& error) {
  std::istringstream in(text);
  bool inside = false;
  bool found = false;
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string kind;
    if (!(fields >> kind) || kind[0] == '#') continue;
    std::vector<std::string> rest;
    for (std::string f; fields >> f;) rest.push_back(f);
    if (kind == "newmtl") {
      // Each newmtl line opens or closes the wanted section, while `found` stays true once set. If
      // the name is defined twice, the later values replace the earlier ones.
      inside = rest.size() == 1 && rest[0] == name;
      found = found || inside;
    } else if (inside && (kind == "Kd" || kind == "Ka")) {
      if (rest.size() != 3) {
        error = "bad " + kind;
        return false;
      }
      std::array<float, 3>& colour = kind == "Kd" ? material.Diffuse : material.Ambient;
      for (std::size_t k = 0; k < 3; ++k) ParseFloat(rest[k], colour[k]);
    } else if (inside && kind == "map_Kd") {
      if (rest.size() != 1) {
        error = "bad map_Kd";
        return false;
      }
      material.DiffuseMap = rest[0];
    }
  }
  if (!found) error = "no material '" + name + "'";
  return found;
}

}  // namespace hillmesh
