// The tools' command lines as people expect them of Unix tools: "-" for standard output in
// both and for standard input as the heights file, a pipe or FIFO as the heights file, format
// names and extensions in any letter case, a name's extension that must agree with what the
// cost tool writes there, and heights files saved with a byte-order mark or holding comments.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "csv_rows.h"
#include "tool_process.h"
#include "viewer_reference.h"

namespace hillmesh {

namespace {

const std::string Export = HILLMESH_EXPORT_PROGRAM;
const std::string Cost = HILLMESH_COST_PROGRAM;

// The degree 2 grid of the tests: nine heights, first index outer.
const std::vector<float> Grid = {1.5f, -2.0f, 0.25f, 3.0f, 0.0f, -1.0f, 2.5f, 0.5f, -3.5f};
const std::string GridText = "1.5 -2 0.25\n3 0 -1\n2.5 0.5 -3.5\n";

TEST(HeightsFile, AByteOrderMarkAndCommentsAreSkipped) {
  const std::string expected = ListBytes(ViewerTriangles(2, 2, Grid));
  const std::vector<std::string> texts = {
      GridText,
      "\xef\xbb\xbf" + GridText,
      "# the control grid of a hill\n" + GridText + "# end\n",
      "\xef\xbb\xbf# first row\n1.5 -2 0.25   # H(0, 0..2)\n#\n3 0 -1\r\n# last\n2.5 0.5 -3.5",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    ScratchFolder folder;
    folder.Write("grid.txt", text);
    const ToolResult run = RunTool(Export, {"--degree", "2", "--lod", "2", "--heights",
                                            folder.File("grid.txt"), "-o", folder.File("m.bin")});
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_TRUE(ReadWholeFile(folder.File("m.bin")) == expected);
  }
}

// An error in a file after a comment still names the right line.
TEST(HeightsFile, LinesAreCountedThroughComments) {
  ScratchFolder folder;
  folder.Write("grid.txt", "\xef\xbb\xbf# one\n# two\n1 2 3 4\n5 6 x 8 9\n");
  const ToolResult run = RunTool(Export, {"--degree", "2", "--lod", "2", "--heights",
                                          folder.File("grid.txt"), "-o", folder.File("m.bin")});
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find(folder.File("grid.txt") + ":4: 'x' is not a decimal number"),
            std::string::npos)
      << run.Err;
}

TEST(StandardStreams, HeightsFromStandardInput) {
  ScratchFolder folder;
  folder.Write("grid.txt", GridText);
  folder.Write("bad.txt", "1 2 3\n4 five\n");
  // To a file and to standard output, the same bytes.
  ToolResult run =
      RunTool(Export, {"--degree", "2", "--lod", "2", "--heights", "-", "-o", folder.File("m.bin")},
              ToolSetting{"", "", folder.File("grid.txt")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(ReadWholeFile(folder.File("m.bin")) == ListBytes(ViewerTriangles(2, 2, Grid)));
  run = RunTool(Export,
                {"--degree", "2", "--lod", "2", "--heights", "-", "--format", "raw", "-o", "-"},
                ToolSetting{"", "", folder.File("grid.txt")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(run.Out == ListBytes(ViewerTriangles(2, 2, Grid)));
  run =
      RunTool(Export, {"--degree", "2", "--lod", "2", "--heights", "-", "-o", folder.File("x.bin")},
              ToolSetting{"", "", folder.File("bad.txt")});
  EXPECT_EQ(run.Status, 2);
  EXPECT_NE(run.Err.find("--heights: standard input:2: 'five' is not a decimal number"),
            std::string::npos)
      << run.Err;
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"bad.txt", "grid.txt", "m.bin"}));
}

// A tool that does not read its pipe or FIFO is killed at this deadline, and the writer gives
// up: a wait is a failure in seconds, not at the suite's limit.
constexpr int PipeDeadlineSeconds = 20;

// The shell's way of handing over a generated file: "<(generator)", a pipe under /dev/fd.
TEST(HeightsFile, FromAProcessSubstitution) {
  ScratchFolder folder;
  const ToolResult run =
      RunTool("/bin/bash",
              {"-c", "exec \"$0\" --degree 2 --lod 2 --heights <(printf %s \"$1\") -o \"$2\"",
               Export, GridText, folder.File("m.bin")},
              ToolSetting{"", "", "", PipeDeadlineSeconds});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(ReadWholeFile(folder.File("m.bin")) == ListBytes(ViewerTriangles(2, 2, Grid)));
}

// A FIFO whose writer comes after the tool opened it, and writes in two parts.
TEST(HeightsFile, FromAFifoWithAWriter) {
  ScratchFolder folder;
  const std::string fifo = folder.File("grid.fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::atomic<bool> toolEnded = false;
  std::thread writer([&fifo, &toolEnded] {
    // Opening without waiting fails until a reader is there.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(PipeDeadlineSeconds);
    int fd = -1;
    while (fd < 0 && !toolEnded && std::chrono::steady_clock::now() < deadline) {
      fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0 && errno != ENXIO) return;
      if (fd < 0) ::usleep(2000);
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);
    const std::size_t half = GridText.size() / 2;
    const bool written = ::write(fd, GridText.data(), half) == static_cast<ssize_t>(half) &&
                         ::write(fd, GridText.data() + half, GridText.size() - half) ==
                             static_cast<ssize_t>(GridText.size() - half);
    ::close(fd);
    EXPECT_TRUE(written);
  });
  const ToolResult run = RunTool(
      Export, {"--degree", "2", "--lod", "2", "--heights", fifo, "-o", folder.File("m.bin")},
      ToolSetting{"", "", "", PipeDeadlineSeconds});
  toolEnded = true;
  writer.join();
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_TRUE(ReadWholeFile(folder.File("m.bin")) == ListBytes(ViewerTriangles(2, 2, Grid)));
}

// "-" is standard output for the cost tool's CSV and chart: the file's content there in place
// of the table, and no file named "-".
TEST(StandardStreams, TheCostToolWritesACsvOrAChartToStandardOutput) {
  ScratchFolder folder;
  const std::vector<std::string> quick = {"--lods", "0", "--reference-budget", "1e-9"};
  auto with = [&quick](std::vector<std::string> more) {
    more.insert(more.begin(), quick.begin(), quick.end());
    return more;
  };
  ToolResult run = RunTool(Cost, with({"--csv", "-"}), ToolSetting{folder.Path().string(), ""});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto rows = CsvRows(run.Out);
  ASSERT_EQ(rows.size(), 8u) << run.Out;
  EXPECT_EQ(rows[0][0], "degree");
  run = RunTool(Cost, with({"--plot", "-", "--csv", "c.csv"}),
                ToolSetting{folder.Path().string(), ""});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Out.rfind("<?xml", 0), 0u) << run.Out.substr(0, 80);
  EXPECT_NE(run.Out.find("</svg>\n"), std::string::npos);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"c.csv"});
  run = RunTool(Cost, with({"--csv", "-"}), ToolSetting{"", "/dev/full"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_NE(run.Err.find("--csv: standard output: cannot write: No space left"), std::string::npos)
      << run.Err;
}

TEST(LetterCase, FormatNamesAndExtensionsInAnyCase) {
  const std::string raw = ListBytes(ViewerTriangles(3, 2, ViewerHeights(3)));
  struct Case {
    std::vector<std::string> Args;
    std::string File;
    std::vector<std::string> Entries;
    std::string Starts;  // what the file begins with
  };
  const Case cases[] = {
      {{"--format", "RAW", "-o", "@/m"}, "m", {"m"}, raw.substr(0, 32)},
      {{"--format", "Ply", "-o", "@/m"}, "m", {"m"}, "ply\n"},
      {{"-o", "@/A.PLY"}, "A.PLY", {"A.PLY"}, "ply\n"},
      {{"-o", "@/hill.Obj"}, "hill.Obj", {"hill.Obj", "hill.mtl"}, "# hillmesh"},
      {{"-o", "@/m.BIN"}, "m.BIN", {"m.BIN"}, raw.substr(0, 32)},
      {{"-o", "@/g.TXT"}, "g.TXT", {"g.TXT"}, ""},
  };
  for (const Case& c : cases) {
    ScratchFolder folder;
    std::vector<std::string> args = {"--degree", "3", "--lod", "2"};
    for (std::string a : c.Args) {
      if (a.rfind("@/", 0) == 0) a = folder.File(a.substr(2));
      args.push_back(a);
    }
    SCOPED_TRACE(::testing::PrintToString(args));
    const ToolResult run = RunTool(Export, args);
    ASSERT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(folder.Entries(), c.Entries);
    EXPECT_EQ(ReadWholeFile(folder.File(c.File)).rfind(c.Starts, 0), 0u);
  }
}

// The cost tool writes CSV to --csv and SVG to --plot: a name promising another format is
// refused before anything is measured; no extension, or the right one in any case, is taken.
TEST(CostOutputNames, TheExtensionMustAgreeWithTheContent) {
  struct Case {
    std::vector<std::string> Args;
    int Status;
    const char* Message;
  };
  const Case cases[] = {
      {{"--plot", "cost.png"}, 2, "--plot: 'cost.png' does not end in .svg"},
      {{"--plot", "cost.csv"}, 2, "--plot: 'cost.csv' does not end in .svg"},
      {{"--csv", "cost.svg"}, 2, "--csv: 'cost.svg' does not end in .csv"},
      {{"--csv", "cost.txt"}, 2, "--csv: 'cost.txt' does not end in .csv"},
      {{"--plot", "COST.SVG", "--csv", "Cost.Csv"}, 0, ""},
      {{"--plot", "chart", "--csv", "table"}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.Args));
    ScratchFolder folder;
    std::vector<std::string> args = {"--lods", "0", "--reference-budget", "1e-9"};
    args.insert(args.end(), c.Args.begin(), c.Args.end());
    const ToolResult run = RunTool(Cost, args, ToolSetting{folder.Path().string(), ""});
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    if (c.Status != 0) {
      EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
      EXPECT_TRUE(folder.Entries().empty());
      EXPECT_TRUE(run.Out.empty()) << "measured before refusing";
    } else {
      EXPECT_EQ(folder.Entries().size(), 2u);
    }
  }
}

}  // namespace

}  // namespace hillmesh
