// The viewers' command line: which argument asks for what, and what the answers say.
#include "viewer/command_line.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace hillmesh {

namespace {

// Checks how an argument list becomes a CommandLineRequest and what the help and version texts
// contain. Each ArgumentsCase pairs a list of arguments with the expected request; the
// parameterised test puts a program name in front and hands the result to ReadCommandLine in the
// shape main receives. The text tests call ViewerHelpText and ViewerVersionText directly with a
// degree, path or version and look at the returned string, so they open no window.
struct ArgumentsCase {
  const char* Name;
  std::vector<const char*> Arguments;  // after the program's name
  CommandLineRequest Request;
};

void PrintTo(const ArgumentsCase& c, std::ostream* os) { *os << c.Name; }

class CommandLine : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLine, FirstHelpOrVersionDecidesAndTheRestIsIgnored) {
  std::vector<const char*> argv = {"hillmesh-d3"};
  argv.insert(argv.end(), GetParam().Arguments.begin(), GetParam().Arguments.end());
  // The count is taken before the null is appended, so it leaves the terminator out as main's argc
  // does: for {"--help"} argc is 2 while the vector ends with 3 entries.
  const int argc = static_cast<int>(argv.size());
  argv.push_back(nullptr);
  EXPECT_EQ(ReadCommandLine(argc, argv.data()), GetParam().Request);
}

using R = CommandLineRequest;
// Together the rows fix the scan: "x" and "--lod" are passed over, "--" ends the search, and "-h"
// or "--help=1" does not count as a request for help.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLine,
    ::testing::Values(ArgumentsCase{"None", {}, R::RunViewer},
                      ArgumentsCase{"Help", {"--help"}, R::ShowHelp},
                      ArgumentsCase{"Version", {"--version"}, R::ShowVersion},
                      ArgumentsCase{"AfterOthers", {"x", "--lod", "--version"}, R::ShowVersion},
                      ArgumentsCase{"FirstWins", {"--version", "--help"}, R::ShowVersion},
                      ArgumentsCase{"AfterDoubleDash", {"--", "--help"}, R::RunViewer},
                      ArgumentsCase{"ShortOrWithValue", {"-h", "--help=1", "help"}, R::RunViewer}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ViewerHelpText, SaysWhatTheProgramIsItsKeysItsTextureAndItsManual) {
  const std::string text = ViewerHelpText(RowOfDegree(3), "/opt/hm/lib/texture.bmp");
  for (const char* part :
       {"Usage: hillmesh-d3 [--help | --version]\n", "Bezier surface of degree 3",
        "at level of detail 0.\n", "  P ", "pause or resume the spin", "  T ", "texture on or off",
        "  S ", "solid, lit surface", "  W ", "wireframe", "numpad + / numpad -", "0 to 100",
        "  /opt/hm/lib/texture.bmp\n", "--version", "Manual: man hillmesh-d3\n"}) {
    EXPECT_NE(text.find(part), std::string::npos) << part << "\nin\n" << text;
  }
  EXPECT_EQ(text.find("progress"), std::string::npos);
  // The degree-50 program starts at 40 and shows its progress.
  const std::string fifty = ViewerHelpText(RowOfDegree(50), "t.bmp");
  EXPECT_NE(fifty.find("degree 50 "), std::string::npos);
  EXPECT_NE(fifty.find("at level of detail 40.\n"), std::string::npos);
  EXPECT_NE(fifty.find("progress in the title bar"), std::string::npos);
  EXPECT_NE(fifty.find("Manual: man hillmesh-d50\n"), std::string::npos);
}

TEST(ViewerVersionText, ProgramAndVersion) {
  EXPECT_EQ(ViewerVersionText(10, "1.2.3"), "hillmesh-d10 1.2.3\n");
}

}  // namespace

}  // namespace hillmesh
