// The output forms of hillmesh-export, one row each: the name --format takes, the file
// extensions that imply it, the line of the usage text, what the form can hold (a frame to
// choose, a material, files beside it) and the writer. A new form is one row here and its
// writer in export_writers.cpp; the options, the messages and the usage read the rows.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "model/grid_sampler.h"

namespace hillmesh {

// The viewer's world scale (50, 10, 50) as factors on a square kept 1 wide.
inline constexpr std::array<double, 3> ViewerProportions = {1.0, 0.2, 1.0};

// The picture a glTF material shows: the name its file has beside the output (gltf) and, for
// glb, which holds it, its bytes. glTF takes PNG and JPEG only.
struct ExportPicture {
  std::string Name;      // empty: no picture
  std::string MimeType;  // "image/png" or "image/jpeg"
  std::vector<unsigned char> Bytes;
};

// The surface being written, whatever its degree: the control grid in the patch's layout
// ((i, j) at i + j * (Degree + 1)) and the sampler's tables at the chosen level.
struct ExportSurface {
  int Degree = 0;
  std::int32_t LOD = 0;
  std::vector<float> Heights;
  GridTables Tables;
  std::string MaterialLibrary;  // obj: the file name of its .mtl; empty: none
  bool ViewerFrame = false;     // ply and obj: the viewer's own frame, not the formats'.
  // Factors on the viewer's x, height and z; by default the proportions the viewer draws the
  // surface in (its world scale, 50 : 10 : 50), the square kept 1 wide.
  std::array<double, 3> Scale = ViewerProportions;
  bool UpZ = false;  // z up (right-handed, x kept) in place of y up
  ExportPicture Picture;
  std::string BufferName;             // gltf: the file name of its .bin
  std::FILE* BufferStream = nullptr;  // gltf: where the .bin's bytes go
};

// The file an output names and writes beside it, under the output's name with another
// extension.
enum class Companion { None, MaterialLibrary, Buffer };
// The picture a material shows: none (no material), copied as given (BMP, PNG or JPEG), or
// as glTF takes it (PNG or JPEG as given, a BMP converted to PNG).
enum class MaterialPicture { None, AsGiven, PngOrJpeg };

// What a form can hold besides the triangles; the options a form cannot use are refused.
struct FormatAbilities {
  bool Scale;               // --scale
  bool UpAxis;              // --up
  bool ViewerFrame;         // --viewer-frame
  MaterialPicture Picture;  // --texture
  bool PictureInside;       // the picture in the output itself, not beside it
  Companion Beside;
  std::string_view BesideExtension;  // ".mtl"
};

// A failed write shows in the stream's error flag.
using ExportWriter = void (*)(const ExportSurface& surface, std::FILE* out);

struct ExportFormatRow {
  std::string_view Name;
  std::array<std::string_view, 2> Extensions;  // the second may be empty
  std::string_view Description;
  FormatAbilities Abilities;
  ExportWriter Write;
};

void WriteRawTriangles(const ExportSurface& surface, std::FILE* out);
void WritePly(const ExportSurface& surface, std::FILE* out);
void WriteObj(const ExportSurface& surface, std::FILE* out);
void WriteGrid(const ExportSurface& surface, std::FILE* out);
// glTF 2.0: the JSON, its buffer in BufferStream (gltf) or both in one binary file (glb).
void WriteGltf(const ExportSurface& surface, std::FILE* out);
void WriteGlb(const ExportSurface& surface, std::FILE* out);
// A 16-bit grey PNG, one pixel per grid point, the lowest height 0 and the highest 65535.
void WriteHeightMap(const ExportSurface& surface, std::FILE* out);

// The material library an obj names: the viewers' patch material (white diffuse, no
// specular; no ambient of its own, as the viewer lights it with little) showing the picture
// `textureName`, a name relative to the library's folder; an empty name: no picture.
void WriteMaterialLibrary(const std::string& textureName, std::FILE* out);
// The one material's name in the library and the obj.
inline constexpr const char* MaterialName = "terrain";

// In the order of FormatAbilities' fields.
inline constexpr FormatAbilities Fixed = {false, false,           false, MaterialPicture::None,
                                          false, Companion::None, ""};

inline constexpr ExportFormatRow ExportFormats[] = {
    {"raw",
     {".bin", ".raw"},
     "the viewer's vertex buffer: 96 bytes per triangle, little-endian",
     Fixed,
     WriteRawTriangles},
    {"ply",
     {".ply", ""},
     "binary little-endian PLY, right-handed: points and triangles",
     {true, true, true, MaterialPicture::None, false, Companion::None, ""},
     WritePly},
    {"obj",
     {".obj", ""},
     "Wavefront OBJ, right-handed: positions, texture coordinates, normals",
     {true, true, true, MaterialPicture::AsGiven, false, Companion::MaterialLibrary, ".mtl"},
     WriteObj},
    {"glb",
     {".glb", ""},
     "glTF 2.0, one binary file: triangles, normals, texture coordinates, material",
     {true, true, false, MaterialPicture::PngOrJpeg, true, Companion::None, ""},
     WriteGlb},
    {"gltf",
     {".gltf", ""},
     "glTF 2.0 as JSON with its buffer beside it (OUT with .bin for .gltf)",
     {true, true, false, MaterialPicture::PngOrJpeg, false, Companion::Buffer, ".bin"},
     WriteGltf},
    {"png",
     {".png", ""},
     "height map: 16-bit grey PNG, a pixel per grid point, lowest 0, highest 65535",
     {true, false, false, MaterialPicture::None, false, Companion::None, ""},
     WriteHeightMap},
    {"grid", {".txt", ""}, "the control grid, in the form --heights reads", Fixed, WriteGrid},
};

// "raw, ply, obj, grid" with `separator` between the names.
std::string FormatNames(std::string_view separator);
// ".bin, .raw, .ply, .obj, .txt" with `separator` between the extensions, `within` between
// the extensions of one format.
std::string FormatExtensions(std::string_view separator, std::string_view within);

}  // namespace hillmesh
