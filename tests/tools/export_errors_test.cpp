// Every bad input to hillmesh-export, as one table: the exit status, a message that names the
// argument or the file and line, and nothing left behind at the output or beside it.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "small_pictures.h"
#include "tool_process.h"

namespace hillmesh {

namespace {

using namespace std::string_literals;

// Drives the export tool through a table of bad inputs, one test per row. A row holds arguments
// with marks for paths, what to put in the scratch folder first, and the expected status and
// message. FailsCleanly prepares the folder, lets Substitute turn the marks into real paths, runs
// the tool and compares the folder's entries with those from before. The marks are needed because
// the table is built before any scratch folder exists. Degree2, With and Heights have to stay
// above the table, since its initialisers use them.
const std::string Export = HILLMESH_EXPORT_PROGRAM;

// What the folder holds before the run; the run must leave exactly that.
enum class Setup {
  // The folder starts empty and has to be empty afterwards, so an output or a temporary file left
  // behind fails the case.
  Nothing,
  // Writes Content to heights.txt. An empty Content still makes a file, which tells HeightsEmpty
  // (0 of 9 numbers) from HeightsMissing (cannot open).
  HeightsFile,
  // A folder under the name of the heights file: it exists but cannot be read as a list of
  // numbers.
  HeightsFolder,
  // A folder where the output should go, at out.bin.
  OutputIsFolder,
  // A folder under the picture's name. PictureForAPly and PictureOnStandardOutput use it as well:
  // they expect the complaint about the output, not the one about the picture, so they also pin
  // which of the two is reported.
  PictureFolder,
  // Writes Content to picture.bmp. The name stays .bmp whatever the bytes are, so a refusal such
  // as PictureIsAPngSignatureOnly cannot come from the extension.
  PictureFile,
  // A folder at hill.mtl, where the material library of hill.obj belongs; the obj must then not be
  // left behind either.
  MaterialLibraryIsFolder
};

// One row of the table, filled by position: a new field or a changed order means changing every
// row.
struct BadInput {
  // Becomes part of the test's name, so it must be unique and hold only letters and digits.
  const char* Name;
  // "@OUT", "@OBJ", "@GLTF", "@HEIGHTS", "@PICTURE" and the others Substitute knows stand for
  // paths in the scratch folder.
  std::vector<std::string> Args;
  // Chooses the branch in FailsCleanly that fills the folder and notes what it then holds.
  Setup Prepare;
  // 2 when an argument or an input file is refused, 1 when the arguments are fine but an output
  // cannot be written, as in OutputFolderMissing.
  int Status;
  // A std::string, so it can hold a NUL. Rows with a NUL inside use the s suffix, which keeps the
  // literal's full length: without it the text of HeightsNul would end after the a.
  std::string Content;  // for Setup::HeightsFile and Setup::PictureFile
  // A piece of the expected text, not all of it. Line numbers in it count every line of Content,
  // blank ones too: in HeightsTooMany the tenth number stands after a blank fourth line, hence
  // @HEIGHTS:5. A trailing line break, as in HeightsNul, also pins where the message ends.
  const char* Message;  // expected in stderr; "@HEIGHTS" as above
};

// A valid start for rows whose fault lies elsewhere. Degree 2 takes a grid of 3 x 3 heights, which
// is where the 9 in the heights messages comes from.
const std::vector<std::string> Degree2 = {"--degree", "2", "--lod", "1"};

// args is taken by value, so Degree2 itself is never changed. The additions go at the end, and
// some rows rely on that: in MissingValueOfALetter the -o must be the last argument to have no
// value after it.
std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

// The arguments shared by the rows that vary only the heights file. The output mark is always
// given, so a file written in spite of the bad heights would show up in the folder.
std::vector<std::string> Heights() {
  return With(Degree2, {"--heights", "@HEIGHTS", "-o", "@OUT"});
}

// clang-format off
const BadInput BadInputs[] = {
    {"UnknownOption", With(Degree2, {"--colour", "red", "-o", "@OUT"}), Setup::Nothing, 2, "",
     "--colour: unknown option"},
    {"StrayArgument", With(Degree2, {"extra", "-o", "@OUT"}), Setup::Nothing, 2, "",
     "extra: unexpected argument"},
    {"MissingValue", {"--degree", "2", "-o", "@OUT", "--lod"}, Setup::Nothing, 2, "",
     "--lod: missing value"},
    {"MissingDegree", {"--lod", "1", "-o", "@OUT"}, Setup::Nothing, 2, "", "--degree: missing"},
    {"MissingLevel", {"--degree", "2", "-o", "@OUT"}, Setup::Nothing, 2, "", "--lod: missing"},
    {"MissingOutput", Degree2, Setup::Nothing, 2, "", "-o: missing"},
    {"DegreeNotOneOfSeven", {"--degree", "6", "--lod", "1", "-o", "@OUT"}, Setup::Nothing, 2, "",
     "--degree: '6' is not one of 2, 3, 4, 5, 10, 20, 50"},
    {"DegreeNotANumber", {"--degree", "two", "--lod", "1", "-o", "@OUT"}, Setup::Nothing, 2, "",
     "--degree: 'two' is not one of"},
    {"LevelNegative", {"--degree", "2", "--lod", "-1", "-o", "@OUT"}, Setup::Nothing, 2, "",
     "--lod: '-1' is out of range (0 to 1000)"},
    {"LevelTooHigh", {"--degree", "2", "--lod", "1001", "-o", "@OUT"}, Setup::Nothing, 2, "",
     "--lod: '1001' is out of range (0 to 1000)"},
    {"LevelHuge", {"--degree", "2", "--lod", "99999999999999999999", "-o", "@OUT"},
     Setup::Nothing, 2, "", "--lod: '99999999999999999999' is out of range"},
    {"LevelNotInteger", {"--degree", "2", "--lod", "1.5", "-o", "@OUT"}, Setup::Nothing, 2, "",
     "--lod: '1.5' is not an integer"},
    {"LevelEmpty", {"--degree", "2", "--lod", "", "-o", "@OUT"}, Setup::Nothing, 2, "",
     "--lod: '' is not an integer"},
    {"UnknownFormat", With(Degree2, {"--format", "stl", "-o", "@OUT"}), Setup::Nothing, 2, "",
     "--format: 'stl' is not one of raw, ply, obj, glb, gltf, png, grid"},
    {"NoFormatFromExtension", With(Degree2, {"-o", "@OUT.stl"}), Setup::Nothing, 2, "",
     "--format: missing"},
    {"HeightsMissing", Heights(), Setup::Nothing, 2, "",
     "--heights: @HEIGHTS: cannot open: No such file or directory"},
    {"HeightsIsAFolder", Heights(), Setup::HeightsFolder, 2, "",
     "--heights: @HEIGHTS: is a folder, not a file"},
    {"HeightsIsADevice", With(Degree2, {"--heights", "/dev/null", "-o", "@OUT"}), Setup::Nothing,
     2, "", "--heights: /dev/null: not a regular file, a pipe or a FIFO"},
    {"HeightsEmpty", Heights(), Setup::HeightsFile, 2, "", "@HEIGHTS: too few numbers: 0 of 9"},
    {"HeightsTooFew", Heights(), Setup::HeightsFile, 2, "1 2 3\n4 5 6\n7 8\n",
     "@HEIGHTS: too few numbers: 8 of 9"},
    {"HeightsTooMany", Heights(), Setup::HeightsFile, 2, "1 2 3\n4 5 6\n7 8 9\n\n10\n",
     "@HEIGHTS:5: more than 9 numbers"},
    {"HeightsWord", Heights(), Setup::HeightsFile, 2, "1 2 3\n4 five 6\n7 8 9\n",
     "@HEIGHTS:2: 'five' is not a decimal number"},
    {"HeightsComma", Heights(), Setup::HeightsFile, 2, "1,2 3\n4 5 6\n7 8 9\n",
     "@HEIGHTS:1: '1,2' is not a decimal number"},
    {"HeightsHexadecimal", Heights(), Setup::HeightsFile, 2, "1 2 3 4 5 6 7 8\n0x1p3\n",
     "@HEIGHTS:2: '0x1p3' is not a decimal number"},
    {"HeightsTwoPoints", Heights(), Setup::HeightsFile, 2, "1 2 3 4 5 6 7 8 1.2.3\n",
     "@HEIGHTS:1: '1.2.3' is not a decimal number"},
    {"HeightsNaN", Heights(), Setup::HeightsFile, 2, "1 2 3\n4 nan 6\n7 8 9\n",
     "@HEIGHTS:2: 'nan' is not a finite number (NaN or infinity)"},
    {"HeightsInfinity", Heights(), Setup::HeightsFile, 2, "1 2 3\n4 5 6\n7 8 -Infinity\n",
     "@HEIGHTS:3: '-Infinity' is not a finite number (NaN or infinity)"},
    {"HeightsBeyondFloat", Heights(), Setup::HeightsFile, 2, "1 2 3\n4 5 6\n7 8 3.4028236e38\n",
     "@HEIGHTS:3: '3.4028236e38' is beyond the float range"},
    {"HeightsBeyondDouble", Heights(), Setup::HeightsFile, 2, "-1e400 2 3\n4 5 6\n7 8 9\n",
     "@HEIGHTS:1: '-1e400' is beyond the float range"},
    {"HeightsBinary", Heights(), Setup::HeightsFile, 2, "1 2 3\n4 5 \x01\x02 6\n7 8 9\n",
     "@HEIGHTS:2: '\\x01\\x02' is not a decimal number"},
    // What a terminal would act on is shown escaped: a colour, a window title, a NUL that would
    // end the line early, a C1 control and a byte that is not UTF-8; letters stay as they are.
    {"HeightsColourEscape", Heights(), Setup::HeightsFile, 2, "1 2 3\n4 \033[31m 6\n",
     "@HEIGHTS:2: '\\x1b[31m' is not a decimal number"},
    {"HeightsTitleEscape", Heights(), Setup::HeightsFile, 2, "\033]0;title\007 2 3\n",
     "@HEIGHTS:1: '\\x1b]0;title\\x07' is not a decimal number"},
    {"HeightsNul", Heights(), Setup::HeightsFile, 2, "1 2 3\n4 a\0b 6\n"s,
     "@HEIGHTS:2: 'a\\x00b' is not a decimal number\n"},
    {"HeightsC1AndBadUtf8", Heights(), Setup::HeightsFile, 2,
     "1 \xc2\x9b"
     "2J\xff\n",
     "@HEIGHTS:1: '\\xc2\\x9b2J\\xff' is not a decimal number"},
    {"HeightsLetters", Heights(), Setup::HeightsFile, 2, "1 2 h\xc3\xb6he\n",
     "@HEIGHTS:1: 'h\xc3\xb6he' is not a decimal number"},
    // A mark in the middle of the file is no byte-order mark, and a comment needs white space
    // before it.
    {"HeightsMarkInside", Heights(), Setup::HeightsFile, 2,
     "1 2\n\xef\xbb\xbf"
     "3 4 5 6 7 8 9\n",
     "@HEIGHTS:2: '\xef\xbb\xbf"
     "3' is not a decimal number"},
    {"HeightsCommentJoined", Heights(), Setup::HeightsFile, 2, "1 2 3#4\n4 5 6\n7 8 9\n",
     "@HEIGHTS:1: '3#4' is not a decimal number"},
    {"HeightsOnlyComments", Heights(), Setup::HeightsFile, 2, "\xef\xbb\xbf# 1 2 3\n#4 5 6 7 8 9\n",
     "@HEIGHTS: too few numbers: 0 of 9"},
    {"AmbiguousOption", With(Degree2, {"--h", "x", "-o", "@OUT"}), Setup::Nothing, 2, "",
     "--h: ambiguous (--heights, --help)"},
    {"ValueForAnOptionWithout", With(Degree2, {"--version=2", "-o", "@OUT"}), Setup::Nothing, 2, "",
     "--version: takes no value"},
    {"UnknownLetter", With(Degree2, {"-x", "-o", "@OUT"}), Setup::Nothing, 2, "",
     "-x: unknown option"},
    {"MissingValueOfALetter", With(Degree2, {"-o"}), Setup::Nothing, 2, "", "-o: missing value"},
    {"OptionsEndAtTwoDashes", {"-o", "@OUT", "--", "--degree", "2", "--lod", "1"},
     Setup::Nothing, 2, "", "--degree: unexpected argument"},
    {"EmptyOutputAfterEquals", With(Degree2, {"--output="}), Setup::Nothing, 2, "",
     "--output: empty file name"},
    {"StandardOutputWithoutFormat", With(Degree2, {"-o", "-"}), Setup::Nothing, 2, "",
     "--format: missing, and standard output ('-o -') has no extension"},
    {"PictureMissing", With(Degree2, {"--texture", "@PICTURE", "-o", "@OBJ"}), Setup::Nothing, 2,
     "", "--texture: @PICTURE: cannot open: No such file or directory"},
    {"PictureIsAFolder", With(Degree2, {"--texture", "@PICTURE", "-o", "@OBJ"}),
     Setup::PictureFolder, 2, "", "--texture: @PICTURE: not a regular file"},
    // A picture is judged by its bytes, not by its name.
    {"PictureIsText", With(Degree2, {"--texture", "@PICTURE", "-o", "@OBJ"}), Setup::PictureFile, 2,
     "a note, not a picture\n",
     "--texture: @PICTURE: not a picture a material can name (BMP, PNG or JPEG)"},
    {"PictureIsRandomBytes", With(Degree2, {"--texture", "@PICTURE", "-o", "@OBJ"}),
     Setup::PictureFile, 2, "\x93\x1f\x00\xa7\x5c\x11\xee\x02\x9d\x44"s,
     "--texture: @PICTURE: not a picture"},
    {"PictureIsEmpty", With(Degree2, {"--texture", "@PICTURE", "-o", "@OBJ"}), Setup::PictureFile,
     2, "", "--texture: @PICTURE: not a picture"},
    {"PictureIsABmpHeaderOnly", With(Degree2, {"--texture", "@PICTURE", "-o", "@OBJ"}),
     Setup::PictureFile, 2, "BM\x46\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00"s,
     "--texture: @PICTURE: not a picture"},
    {"PictureIsAPngSignatureOnly", With(Degree2, {"--texture", "@PICTURE", "-o", "@OBJ"}),
     Setup::PictureFile, 2, "\x89PNG\r\n\x1a\n", "--texture: @PICTURE: not a picture"},
    {"PictureForAPly", With(Degree2, {"--texture", "@PICTURE", "-o", "@OUT.ply"}),
     Setup::PictureFolder, 2, "", "--texture: only an obj, glb or gltf output has a material"},
    {"PictureOnStandardOutput", With(Degree2, {"--texture", "@PICTURE", "--format=obj", "-o", "-"}),
     Setup::PictureFolder, 2, "", "--texture: standard output has no folder"},
    {"PictureCopyOverTheLibrary", With(Degree2, {"--texture", "/elsewhere/hill.mtl", "-o", "@OBJ"}),
     Setup::Nothing, 2, "", "--texture: its copy '@MTL' would replace the output"},
    {"ViewerFrameForRaw", With(Degree2, {"--viewer-frame", "-o", "@OUT"}), Setup::Nothing, 2, "",
     "--viewer-frame: only a ply or obj output has a frame to choose"},
    // raw and grid hold the viewer's own numbers: nothing to scale or turn.
    {"ScaleForRaw", With(Degree2, {"--scale", "1,1,1", "-o", "@OUT"}), Setup::Nothing, 2, "",
     "--scale: only a ply, obj, glb, gltf or png output has proportions to choose"},
    {"UpForAGrid", With(Degree2, {"--up", "z", "-o", "@OUT.txt"}), Setup::Nothing, 2, "",
     "--up: only a ply, obj, glb or gltf output has an up axis to choose"},
    {"UpNotAnAxis", With(Degree2, {"--up", "x", "-o", "@OBJ"}), Setup::Nothing, 2, "",
     "--up: 'x' is not y or z"},
    {"ScaleOfTwoNumbers", With(Degree2, {"--scale", "1,2", "-o", "@OBJ"}), Setup::Nothing, 2, "",
     "--scale: '1,2' is not three numbers X,Y,Z"},
    {"ScaleOfFourNumbers", With(Degree2, {"--scale", "1,2,3,4", "-o", "@OBJ"}), Setup::Nothing, 2,
     "", "--scale: '1,2,3,4' is not three numbers X,Y,Z"},
    {"ScaleZero", With(Degree2, {"--scale", "1,0,1", "-o", "@OBJ"}), Setup::Nothing, 2, "",
     "--scale: '0' must be greater than zero"},
    {"ScaleNegative", With(Degree2, {"--scale", "-1,1,1", "-o", "@OBJ"}), Setup::Nothing, 2, "",
     "--scale: '-1'"},
    {"ScaleInTheViewersFrame", With(Degree2, {"--viewer-frame", "--scale", "1,1,1", "-o", "@OBJ"}),
     Setup::Nothing, 2, "", "--scale: --viewer-frame keeps the viewer's own"},
    // glTF takes no BMP: the picture is decoded first, and a damaged one is refused.
    {"PictureIsATruncatedBmpForGltf", With(Degree2, {"--texture", "@PICTURE", "-o", "@GLTF"}),
     Setup::PictureFile, 2, SmallBmp().substr(0, 60),
     "--texture: @PICTURE: truncated pixel data"},
    {"GltfOnStandardOutput", With(Degree2, {"--format", "gltf", "-o", "-"}), Setup::Nothing, 2, "",
     "-o: standard output has no folder for the gltf output's buffer (glb holds its own)"},
    {"PictureCopyOverTheBuffer",
     With(Degree2, {"--texture", "/elsewhere/hill.bin", "-o", "@GLTF"}), Setup::Nothing, 2, "",
     "--texture: its copy '@BIN' would replace the output"},
    {"MaterialLibraryIsAFolder", With(Degree2, {"-o", "@OBJ"}), Setup::MaterialLibraryIsFolder, 1,
     "", "@MTL: is a folder, not a file"},
    {"OutputFolderMissing", With(Degree2, {"-o", "@OUT/none/mesh.bin"}), Setup::Nothing, 1, "",
     "@OUT/none/mesh.bin: cannot create: No such file or directory"},
    // A file name's control bytes are escaped as a file's content is.
    {"OutputNameWithEscape", With(Degree2, {"-o", "@OUT/none/\033[2J.bin"}), Setup::Nothing, 1, "",
     "@OUT/none/\\x1b[2J.bin: cannot create: No such file or directory"},
    {"OutputIsAFolder", With(Degree2, {"-o", "@OUT", "--format", "raw"}), Setup::OutputIsFolder, 1,
     "", "@OUT: is a folder, not a file"},
};
// clang-format on

std::string Substitute(std::string text, const ScratchFolder& folder) {
  // No mark is the beginning of another, so the order of the pairs does not matter. The first
  // entry spells out its type because the bare braces after it give the compiler nothing to deduce
  // one from.
  for (const auto& [mark, name] : {std::pair<std::string, std::string>{"@OUT", "out.bin"},
                                   {"@OBJ", "hill.obj"},
                                   {"@MTL", "hill.mtl"},
                                   {"@GLTF", "hill.gltf"},
                                   {"@BIN", "hill.bin"},
                                   {"@HEIGHTS", "heights.txt"},
                                   {"@PICTURE", "picture.bmp"}}) {
    // Searches from the start again after each replacement until no mark is left. This ends only
    // as long as the scratch folder's path and the file names hold no mark themselves.
    for (std::size_t at; (at = text.find(mark)) != std::string::npos;) {
      // Only the mark is replaced and what follows it stays: @OUT.ply becomes out.bin.ply in the
      // scratch folder. @OUT/none/mesh.bin becomes out.bin/none/mesh.bin, whose parent folders do
      // not exist, which gives "No such file or directory".
      text.replace(at, mark.size(), folder.File(name));
    }
  }
  // A text without marks comes back unchanged, so the test can pass every argument and message
  // through here.
  return text;
}

// Names the case instead of dumping its bytes.
void PrintTo(const BadInput& c, std::ostream* os) { *os << c.Name; }

// Holds no state of its own; the folder is made inside the test, so no case sees the files of
// another.
class ExportBadInput : public ::testing::TestWithParam<BadInput> {};

// Prepares, runs, then compares. The checks are all EXPECT, so one run reports a wrong status, a
// wrong message and leftover files together.
TEST_P(ExportBadInput, FailsCleanly) {
  const BadInput& c = GetParam();
  ScratchFolder folder;
  // The entries expected after the run. It stays empty for Setup::Nothing; every other branch has
  // to set it along with what it creates.
  std::vector<std::string> before;
  // The names made here must be the ones Substitute puts in for the marks, or the tool would be
  // pointed at a path that was never prepared. Without a default label a compiler can warn about a
  // Setup value that has no branch.
  switch (c.Prepare) {
    case Setup::Nothing: break;
    case Setup::HeightsFile:
      folder.Write("heights.txt", c.Content);
      before = {"heights.txt"};
      break;
    case Setup::HeightsFolder:
      // Makes a folder under a file's name, so opening by that path finds something of the wrong
      // kind rather than nothing.
      std::filesystem::create_directory(folder.Path() / "heights.txt");
      before = {"heights.txt"};
      break;
    case Setup::OutputIsFolder:
      std::filesystem::create_directory(folder.Path() / "out.bin");
      before = {"out.bin"};
      break;
    case Setup::PictureFolder:
      std::filesystem::create_directory(folder.Path() / "picture.bmp");
      before = {"picture.bmp"};
      break;
    case Setup::PictureFile:
      folder.Write("picture.bmp", c.Content);
      before = {"picture.bmp"};
      break;
    case Setup::MaterialLibraryIsFolder:
      // Prepared at the library's path, not at the output's: the row passes only hill.obj, and the
      // tool derives hill.mtl from it.
      std::filesystem::create_directory(folder.Path() / "hill.mtl");
      before = {"hill.mtl"};
      break;
  }
  std::vector<std::string> args;
  // Arguments without a mark, such as /dev/null or /elsewhere/hill.mtl, reach the tool as written.
  for (const std::string& a : c.Args) args.push_back(Substitute(a, folder));
  // A case that waits (for a FIFO's writer, say) fails in a minute, not at the suite's limit.
  const ToolResult run = RunTool(Export, args, ToolSetting{"", "", "", 60});
  EXPECT_EQ(run.Status, c.Status) << run.Err;
  // A match at position 0 only: the message has to open with the program's name, with nothing
  // printed before it.
  EXPECT_EQ(run.Err.rfind("hillmesh-export: ", 0), 0u) << run.Err;
  // The message goes through Substitute too, so it must name the real path: @HEIGHTS:2: is looked
  // for as the full path of heights.txt followed by :2:.
  EXPECT_NE(run.Err.find(Substitute(c.Message, folder)), std::string::npos) << run.Err;
  // Holds for the rows with -o - as well: a refused command must not send part of a mesh down a
  // pipe.
  EXPECT_TRUE(run.Out.empty()) << run.Out;
  // Compares the list of names, so it catches files that were added or removed but not a change
  // inside the prepared file.
  EXPECT_EQ(folder.Entries(), before) << "the folder must hold only what was there before";
}

// Names each test after its row, so that a single case can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Table, ExportBadInput, ::testing::ValuesIn(BadInputs),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace hillmesh
