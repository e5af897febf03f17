// Option parsing for hillmesh-export; the values are checked only after all options are read,
// so that --help and --version work whatever else is on the line.
#include "export_options.h"

#include <array>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "command_line.h"
#include "option_reader.h"
#include "path_names.h"

namespace hillmesh {

namespace {

// A value here is also an index into ExportOptionEntries: the parser casts the entry number of a
// given option back to this type. A new option needs its enumerator and its table row at the same
// position, and a case in ParseExportOptions.
enum ExportOption : std::size_t {
  Degree,
  LOD,
  Heights,
  Format,
  Output,
  Texture,
  ViewerFrame,
  Scale,
  Up,
  Help,
  Version
};

// In the order of ExportOption.
constexpr OptionEntry ExportOptionEntries[] = {
    {"degree", 0, true},   {"lod", 0, true},     {"heights", 0, true},       {"format", 0, true},
    {"output", 'o', true}, {"texture", 0, true}, {"viewer-frame", 0, false}, {"scale", 0, true},
    {"up", 0, true},       {"help", 'h', false}, {"version", 0, false},
};
// Catches a missing or extra row, as long as Version stays the last enumerator; two rows in
// swapped order still pass.
static_assert(std::size(ExportOptionEntries) == Version + 1);

// The usage text, from the line after the opening one; each {name} stands for what
// ExportUsage fills in from the tables.
constexpr std::string_view ExportUsageText = R"(
Usage: hillmesh-export --degree N --lod L [--heights FILE] [--format {names}]
                       [--texture PICTURE] [--scale X,Y,Z] [--up y|z]
                       [--viewer-frame] -o OUT

Writes the surface the viewer of degree N draws at level of detail L.

  --degree N     one of {degrees}
  --lod L        level of detail, 0 to {max lod}: (L + 1)^2 cells, two triangles each
  --heights FILE the control grid: (N + 1)^2 decimal numbers separated by white
                 space, H(0,0), H(0,1), ..., H(0,N), H(1,0), ...; '#' starts a
                 comment; '-' reads standard input; default: the viewer's own grid
{formats}
                 default: from OUT's extension ({extensions}),
                 names and extensions in any letter case
  -o, --output OUT
                 output file, written completely or not at all; a device or FIFO is
                 written in place, a link is followed; '-' writes to standard
                 output (then --format is needed)
  --texture PICTURE
                 {pictured}: a BMP, PNG or JPEG picture for the material; obj
                 and gltf copy it beside OUT (gltf a BMP as PNG: glTF takes no
                 BMP), glb holds it; a different file of the copy's name there
                 is an error; default: the material shows no picture
  --scale X,Y,Z  {scaled}: factors on the viewer's x, height and z;
                 default 1,0.2,1, the proportions the viewer draws (50 : 10 : 50)
  --up y|z       {upped}: the up axis, default y; z up is right-handed too, x
                 kept, faces counter-clockwise seen from +z
  --viewer-frame {framed} in the viewer's own frame (left-handed, faces
                 counter-clockwise seen from above, its lighting normals, its
                 proportions), not theirs
  -h, --help     this text
  --version      the version

An obj output comes with a material library beside it: OUT with .mtl for .obj;
a gltf output with its buffer: OUT with .bin for .gltf.
ply, obj and glTF are right-handed (the viewer's z mirrored), faces
counter-clockwise seen from above, with the surface's upward normals, in the
viewer's proportions; raw is the viewer's own.
Options may be written --name=value and abbreviated; -- ends the options.

Exit status: 0 done, 1 the output could not be written, 2 bad arguments or input.
)";

// `text` with each mark replaced by its value; a value is not searched for marks again.
std::string FilledIn(std::string_view text,
                     std::initializer_list<std::pair<std::string_view, std::string>> values) {
  std::string filled(text);
  for (const auto& [mark, value] : values) {
    // The search goes on behind the inserted value, so a value that contains its own mark cannot
    // make the loop endless, and a mark that stands twice in the text is replaced twice.
    for (std::size_t at = filled.find(mark); at != std::string::npos;
         at = filled.find(mark, at + value.size())) {
      filled.replace(at, mark.size(), value);
    }
  }
  return filled;
}

// Returns a reference into the constant format table, so the caller may keep its address for the
// life of the program.
const ExportFormatRow& ParseFormat(const std::string& text) {
  for (const ExportFormatRow& row : ExportFormats) {
    if (SameLetters(text, row.Name)) return row;
  }
  throw UsageError("--format: '" + text + "' is not one of " + FormatNames(", "));
}

// "X,Y,Z": three numbers greater than zero.
std::array<double, 3> ParseScale(const std::string& text) {
  std::array<double, 3> scale{};
  std::size_t from = 0;
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t comma = text.find(',', from);
    // The first two numbers must end at a comma and the third must have none after it. "1,0.2,1"
    // is cut at 1 and 5 into "1", "0.2" and "1"; "1,2" fails at the second number, "1,2,3,4" at
    // the third.
    if ((k < 2) != (comma != std::string::npos)) {
      throw UsageError("--scale: '" + text + "' is not three numbers X,Y,Z");
    }
    const std::size_t end = k < 2 ? comma : text.size();
    scale[k] = ParsePositiveNumber("--scale", std::string_view(text).substr(from, end - from));
    // At most the text's length while numbers remain, so substr stays in range; "1,2," hands an
    // empty third number to ParsePositiveNumber.
    from = end + 1;
  }
  return scale;
}

// The result is the value of UpZ: true for z, false for y.
bool ParseUp(const std::string& text) {
  if (SameLetters(text, "y")) return false;
  if (SameLetters(text, "z")) return true;
  throw UsageError("--up: '" + text + "' is not y or z");
}

using Ability = bool (*)(const FormatAbilities&);
bool CanScale(const FormatAbilities& a) { return a.Scale; }
bool CanTurn(const FormatAbilities& a) { return a.UpAxis; }
bool CanKeepTheViewersFrame(const FormatAbilities& a) { return a.ViewerFrame; }
// True for both ways of showing a picture, as given or as PNG or JPEG, so obj, glb and gltf count.
bool HasMaterial(const FormatAbilities& a) { return a.Picture != MaterialPicture::None; }

// "ply or obj": the formats that have `ability`, in the table's order.
std::string FormatsWith(Ability ability) {
  // Asking the table keeps the messages and the usage text in step with the checks, which read the
  // same fields.
  std::vector<std::string_view> names;
  for (const ExportFormatRow& row : ExportFormats) {
    if (ability(row.Abilities)) names.push_back(row.Name);
  }
  std::string text;
  for (std::size_t k = 0; k < names.size(); ++k) {
    // The last name is joined with " or ", those before it with commas: "obj, glb or gltf".
    if (k > 0) text += k + 1 == names.size() ? " or " : ", ";
    text += names[k];
  }
  return text;
}

// "only a ply or obj output".
std::string OnlyFormatsWith(Ability ability) {
  // At least one format must have the ability, since front() needs a non-empty text. The first
  // name in table order picks the article: "only a ply or obj output", but "only an obj, glb or
  // gltf output".
  const std::string names = FormatsWith(ability);
  const bool vowel = std::string_view("aeiou").find(names.front()) != std::string_view::npos;
  return (vowel ? "only an " : "only a ") + names + " output";
}

}  // namespace

// Needs Output and Format settled. Comparing bare file names is enough because the copy goes into
// the output's own folder. For gltf to hill.gltf, a picture named hill.gltf or hill.bin is
// refused. WriteExport calls this again for gltf, where a BMP's copy gets a .png name that the
// parser has not checked.
void CheckPictureCopy(const ExportOptions& options, const std::string& copy) {
  const bool beside = options.Format->Abilities.Beside != Companion::None;
  if (FileName(copy) == FileName(options.Output) ||
      (beside && FileName(copy) == FileName(CompanionPath(options.Output, *options.Format)))) {
    throw UsageError("--texture: its copy '" + copy + "' would replace the output");
  }
}

const ExportFormatRow* FormatFromExtension(const std::string& path) {
  const std::string_view ext = Extension(path);
  if (ext.empty()) return nullptr;
  for (const ExportFormatRow& row : ExportFormats) {
    for (const std::string_view known : row.Extensions) {
      // The unused second extension of a row is empty and must not take part in the match.
      if (!known.empty() && SameLetters(ext, known)) return &row;
    }
  }
  return nullptr;
}

// Useful only for a format with a file beside it; for the others the companion's extension is
// empty. For obj, "out/hill.OBJ" gives "out/hill.mtl" and "hill.dat" gives "hill.dat.mtl".
std::string CompanionPath(const std::string& output, const ExportFormatRow& format) {
  const std::string name = FileName(output);
  const std::string_view ext = Extension(name);
  for (const std::string_view known : format.Extensions) {
    // A name that is nothing but the extension keeps it, so ".obj" gives ".obj.mtl" and not a bare
    // ".mtl".
    if (!known.empty() && name.size() > ext.size() && SameLetters(ext, known)) {
      return output.substr(0, output.size() - ext.size()) +
             std::string(format.Abilities.BesideExtension);
    }
  }
  return output + std::string(format.Abilities.BesideExtension);
}

std::string TextureCopyPath(const std::string& objPath, const std::string& texturePath) {
  return Beside(objPath, FileName(texturePath));
}

ExportOptions ParseExportOptions(int argc, char** argv) {
  ExportOptions options;
  // Kept as raw text until the loop is over. An optional tells an option that was not given from
  // one given an empty value, which still goes to its check.
  std::optional<std::string> degree, lod, format, output, scale, up;
  // An empty path is refused here because an empty HeightsPath or TexturePath later means that the
  // option was not given.
  auto path = [](const GivenOption& given, const OptionEntry& entry) {
    if (given.Value.empty()) throw UsageError(OptionName(entry) + ": empty file name");
    return given.Value;
  };
  for (const GivenOption& given : ReadOptions(argc, argv, ExportOptionEntries)) {
    const OptionEntry& entry = ExportOptionEntries[given.Entry];
    switch (static_cast<ExportOption>(given.Entry)) {
      case Degree: degree = given.Value; break;
      case LOD: lod = given.Value; break;
      case Heights: options.HeightsPath = path(given, entry); break;
      case Format: format = given.Value; break;
      case Output: output = path(given, entry); break;
      case Texture: options.TexturePath = path(given, entry); break;
      case ViewerFrame: options.ViewerFrame = true; break;
      case Scale: scale = given.Value; break;
      case Up: up = given.Value; break;
      case Help: options.Help = true; break;
      case Version: options.Version = true; break;
    }
  }
  // The other fields may still hold their defaults here, so the caller has to look at Help and
  // Version before using them.
  if (options.Help || options.Version) return options;
  if (!degree) throw UsageError("--degree: missing (one of " + DegreeList() + ")");
  if (!lod) throw UsageError("--lod: missing (0 to " + std::to_string(MaxExportLOD) + ")");
  if (!output) throw UsageError("-o: missing output file");
  options.Degree = ParseDegree("--degree", *degree);
  // The upper limit bounds the output: level 1000 has 1001 * 1001 cells, 2,004,002 triangles,
  // which is 192,384,192 bytes in the raw form.
  options.LOD = static_cast<std::int32_t>(ParseInteger("--lod", *lod, 0, MaxExportLOD));
  options.Output = *output;
  const bool standardOutput = options.Output == StandardOutput;
  // A given --format wins over the extension, and the two are not compared: "--format ply -o
  // hill.obj" writes PLY into hill.obj.
  if (format) {
    options.Format = &ParseFormat(*format);
  } else if (standardOutput) {
    throw UsageError("--format: missing, and standard output ('-o -') has no extension");
  } else if (const ExportFormatRow* implied = FormatFromExtension(*output)) {
    options.Format = implied;
  } else {
    throw UsageError("--format: missing, and '" + *output + "' has none of the extensions " +
                     FormatExtensions(", ", ", "));
  }
  // The checks from here on depend on the format, so it has to be settled first.
  const FormatAbilities& can = options.Format->Abilities;
  if (options.ViewerFrame && !can.ViewerFrame) {
    throw UsageError("--viewer-frame: " + OnlyFormatsWith(CanKeepTheViewersFrame) +
                     " has a frame to choose");
  }
  if (scale) {
    if (!can.Scale) {
      throw UsageError("--scale: " + OnlyFormatsWith(CanScale) + " has proportions to choose");
    }
    if (options.ViewerFrame) throw UsageError("--scale: --viewer-frame keeps the viewer's own");
    options.Scale = ParseScale(*scale);
  }
  if (up) {
    // The test is on the option being given, not on its value: even "--up y", the default, is
    // refused for a format without a choice.
    if (!can.UpAxis) {
      throw UsageError("--up: " + OnlyFormatsWith(CanTurn) + " has an up axis to choose");
    }
    if (options.ViewerFrame) throw UsageError("--up: --viewer-frame keeps the viewer's own");
    options.UpZ = ParseUp(*up);
  }
  if (!options.TexturePath.empty()) {
    if (!HasMaterial(can)) {
      throw UsageError("--texture: " + OnlyFormatsWith(HasMaterial) + " has a material");
    }
    // Of the formats with a material only glb passes, as it carries the picture inside its own
    // bytes.
    if (standardOutput && !can.PictureInside) {
      throw UsageError("--texture: standard output has no folder to copy the picture into");
    }
    if (!can.PictureInside)
      CheckPictureCopy(options, TextureCopyPath(options.Output, options.TexturePath));
  }
  // An obj may still go to standard output: WriteExport then opens no library file and does not
  // set the surface's library name.
  if (standardOutput && can.Beside == Companion::Buffer) {
    throw UsageError("-o: standard output has no folder for the " +
                     std::string(options.Format->Name) + " output's buffer (glb holds its own)");
  }
  return options;
}

std::string ExportUsage() {
  std::string formats;
  for (const ExportFormatRow& row : ExportFormats) {
    formats += formats.empty() ? "  --format F     " : "\n                 ";
    formats += row.Name;
    // Pads the name to five columns so that the descriptions line up: "raw" gets two spaces,
    // "gltf" one. A name longer than four letters still gets one space, but its description starts
    // further right.
    formats += std::string(row.Name.size() < 4 ? 5 - row.Name.size() : 1, ' ');
    formats += row.Description;
  }
  const auto with = FormatsWith;
  // substr(1) drops the line break that follows the opening of the raw string.
  return FilledIn(ExportUsageText.substr(1), {{"{names}", FormatNames("|")},
                                              {"{scaled}", with(CanScale)},
                                              {"{upped}", with(CanTurn)},
                                              {"{framed}", with(CanKeepTheViewersFrame)},
                                              {"{pictured}", with(HasMaterial)},
                                              {"{degrees}", DegreeList()},
                                              {"{max lod}", std::to_string(MaxExportLOD)},
                                              {"{formats}", formats},
                                              {"{extensions}", FormatExtensions(", ", "/")}});
}

}  // namespace hillmesh
