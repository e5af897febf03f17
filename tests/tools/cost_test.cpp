// hillmesh-cost run as a child process on a few small levels: one CSV row per degree and level
// with positive times, matching bytes where the literal evaluation ran, skipped cells over the
// budget, a well-formed chart with one line per degree, its progress as lines in a file and as
// one rewritten line on a terminal, and its argument errors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <sstream>
#include <ostream>
#include <string>
#include <vector>

#include "csv_rows.h"
#include "tool_process.h"

namespace hillmesh {

namespace {

// Runs the cost tool as a user would and judges it by exit status, standard output, standard
// error, and the CSV and SVG files it leaves in a scratch folder. The CSV goes through CsvRows and
// is read by column number; the SVG goes through CheckXml and Count. The reference budget steers
// the measuring tests: 1e9 lets every literal evaluation run, 1e-9 lets none. RunTool starts the
// child except in the terminal test, which forks by itself to put a pseudo-terminal on standard
// error. Bad arguments are kept in a table that one parameterised test walks.
const std::string Cost = HILLMESH_COST_PROGRAM;

// Balanced tags: every element that opens closes, in order; comments and the XML declaration
// aside. Returns the element names in document order, or an empty list with `error` set.
std::vector<std::string> CheckXml(const std::string& text, std::string& error) {
  // Elements still open, innermost last, so a closing tag has to match the back. For
  // <a><b></b></a> the list grows to a, b and shrinks to nothing.
  std::vector<std::string> open;
  std::vector<std::string> names;
  std::size_t at = 0;
  while ((at = text.find('<', at)) != std::string::npos) {
    const std::size_t end = text.find('>', at);
    if (end == std::string::npos) {
      error = "unterminated tag";
      return {};
    }
    const std::string tag = text.substr(at + 1, end - at - 1);
    // Moved past the '>' before the tag is looked at, so that the continues below go on to the
    // next tag instead of finding this one again.
    at = end + 1;
    if (tag.empty()) {
      error = "empty tag";
      return {};
    }
    if (tag[0] == '?' || tag[0] == '!') continue;
    if (tag[0] == '/') {
      // The empty test has to come first: back() on an empty vector is undefined.
      if (open.empty() || open.back() != tag.substr(1)) {
        error = "</" + tag.substr(1) + "> closes nothing open";
        return {};
      }
      open.pop_back();
      continue;
    }
    // The slash in the set cuts a self-closing g/ down to g. Without a separator find_first_of
    // gives npos, and substr then keeps the whole tag.
    const std::string name = tag.substr(0, tag.find_first_of(" \t\n/"));
    // Attribute values must come in pairs of quotes.
    if (std::count(tag.begin(), tag.end(), '"') % 2 != 0) {
      error = "unbalanced quotes in <" + name + ">";
      return {};
    }
    names.push_back(name);
    // A self-closing element is listed in names but never pushed as open, since no closing tag
    // will follow it.
    if (tag.back() != '/') open.push_back(name);
  }
  if (!open.empty()) {
    error = "<" + open.back() + "> never closed";
    return {};
  }
  // Also empty for a text that has no element at all, which is why the caller asserts that the
  // list is not empty before it reads the first name.
  return names;
}

// Counts occurrences that do not overlap: each hit moves the search on by the length of what, so
// "aa" is found twice in "aaaa". what must not be empty, or the search would never advance.
std::size_t Count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = 0; (at = text.find(what, at)) != std::string::npos; at += what.size()) ++n;
  return n;
}

// The degrees the tool is expected to measure. Literal counts in the tests rest on these seven: 14
// cells for two levels, "Skipped: 7 cells" and "(1 of 7)" for one.
const std::vector<int> Degrees = {2, 3, 4, 5, 10, 20, 50};

TEST(CostTool, MeasuresEveryDegreeAndLevelAndMatchesBytes) {
  ScratchFolder folder;
  // A budget no machine reaches, so that every cell runs literally whatever the machine's speed.
  const ToolResult run =
      RunTool(Cost, {"--lods", "2,0", "--reference-budget", "1e9", "--csv", folder.File("cost.csv"),
                     "--plot", folder.File("cost.svg")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_NE(run.Out.find("identical bytes in all 14 cells where both ran"), std::string::npos)
      << run.Out;
  EXPECT_NE(run.Err.find("measuring degree 50, LOD 2"), std::string::npos) << "progress";

  const auto rows = CsvRows(ReadWholeFile(folder.File("cost.csv")));
  // A header and 7 x 2 cells: 15 rows. With the lookup of all 14 pairs below, this also rules out
  // duplicates, as a repeated pair would leave another one missing.
  ASSERT_EQ(rows.size(), 1 + Degrees.size() * 2);
  ASSERT_EQ(rows[0][0], "degree");
  std::map<std::pair<int, int>, std::vector<std::string>> cells;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    // Checked before the columns are used by index. CsvRows drops an empty last field, so a row
    // that ends in a comma comes out one short and fails here.
    ASSERT_EQ(rows[r].size(), rows[0].size()) << "row " << r;
    // Keyed by degree and level, so the test does not depend on the order of the rows; the levels
    // are given as 2,0 on the command line and looked up as 0, 2.
    cells[{std::stoi(rows[r][0]), std::stoi(rows[r][1])}] = rows[r];
  }
  for (const int degree : Degrees) {
    for (const int lod : {0, 2}) {
      // Has to stop the test: operator[] on the next line would insert an empty row for a missing
      // cell, and c[2] would read past its end.
      ASSERT_TRUE(cells.count({degree, lod})) << degree << " " << lod;
      const auto& c = cells[{degree, lod}];
      // 2 at LOD 0 and 18 at LOD 2. The same formula gives 8 at LOD 1, the face count the export
      // tests expect of an obj at that level.
      EXPECT_EQ(std::stoi(c[2]), 2 * (lod + 1) * (lod + 1));
      EXPECT_GT(std::stod(c[3]), 0.0) << "update time";
      EXPECT_GT(std::stoi(c[4]), 0);
      // Has to stop the test, since std::stod throws on the word "skipped".
      ASSERT_NE(c[5], "skipped") << "degree " << degree << " level " << lod;
      EXPECT_GT(std::stod(c[5]), 0.0) << "literal time";
      EXPECT_EQ(c[8], "yes") << "bytes of degree " << degree << " level " << lod;
    }
  }

  const std::string svg = ReadWholeFile(folder.File("cost.svg"));
  std::string error;
  const std::vector<std::string> names = CheckXml(svg, error);
  ASSERT_FALSE(names.empty()) << error;
  EXPECT_EQ(names.front(), "svg");
  // Exactly one per degree, while the dash count below is a lower bound, so other dashed strokes
  // in the chart do not fail the test.
  EXPECT_EQ(Count(svg, "class=\"update\""), Degrees.size()) << "one line per degree";
  EXPECT_GE(Count(svg, "stroke-dasharray"), Degrees.size()) << "dashed literal lines";
  for (const int degree : Degrees) {
    // The angle brackets pin the whole label: a bare "degree 5" would also be found inside "degree
    // 50".
    EXPECT_NE(svg.find(">degree " + std::to_string(degree) + "<"), std::string::npos) << "legend";
  }
  EXPECT_NE(svg.find("level of detail"), std::string::npos) << "x axis label";
  EXPECT_NE(svg.find("update time (ms, log scale)"), std::string::npos) << "y axis label";
}

TEST(CostTool, SkipsLiteralCellsBeyondTheBudget) {
  ScratchFolder folder;
  const ToolResult run = RunTool(
      Cost, {"--lods", "0", "--reference-budget", "1e-9", "--csv", folder.File("cost.csv")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto rows = CsvRows(ReadWholeFile(folder.File("cost.csv")));
  ASSERT_EQ(rows.size(), 1 + Degrees.size());
  for (std::size_t r = 1; r < rows.size(); ++r) {
    EXPECT_EQ(rows[r][5], "skipped");
    // The budget holds back only the literal evaluation; the update time is still measured in a
    // skipped cell.
    EXPECT_GT(std::stod(rows[r][3]), 0.0);
  }
  EXPECT_NE(run.Out.find("skipped"), std::string::npos);
  EXPECT_NE(run.Out.find("Skipped: 7 cells"), std::string::npos) << run.Out;
}

// The quickest run: one level, every literal evaluation skipped.
const std::vector<std::string> Quick = {"--lods", "0", "--reference-budget", "1e-9"};

// Compares the whole of standard error, so an extra line, a carriage return or a changed order
// fails. One level makes 7 steps for the 7 degrees.
TEST(CostProgress, IsOneLineAStepInAFile) {
  const ToolResult run = RunTool(Cost, Quick);
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err,
            "measuring degree 2, LOD 0 (1 of 7)\n"
            "measuring degree 3, LOD 0 (2 of 7)\n"
            "measuring degree 4, LOD 0 (3 of 7)\n"
            "measuring degree 5, LOD 0 (4 of 7)\n"
            "measuring degree 10, LOD 0 (5 of 7)\n"
            "measuring degree 20, LOD 0 (6 of 7)\n"
            "measuring degree 50, LOD 0 (7 of 7)\n"
            "measured all cells.\n");
}

// Standard error on a terminal (a pseudo-terminal that passes bytes unchanged): each step
// returns to the start of the one line, which ends once, at the end.
TEST(CostProgress, RewritesOneLineOnATerminal) {
  // O_NOCTTY keeps the new terminal from becoming the test's controlling terminal; O_CLOEXEC keeps
  // the master end out of the tool once execv runs.
  const int master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(master, 0) << std::strerror(errno);
  // The other end can be opened only after grantpt and unlockpt, in this order.
  ASSERT_EQ(::grantpt(master), 0);
  ASSERT_EQ(::unlockpt(master), 0);
  const std::string terminal = ::ptsname(master);
  std::vector<std::string> args = {Cost};
  args.insert(args.end(), Quick.begin(), Quick.end());
  // Built before the fork, so the child has nothing left to allocate. The pointers lead into the
  // strings of args, which must not change from here on; execv needs the null at the end.
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Opened in the child only. If the parent held this end too, the read loop below would not see
    // it close when the tool exits.
    const int fd = ::open(terminal.c_str(), O_RDWR | O_NOCTTY);
    const int null = ::open("/dev/null", O_WRONLY);
    termios raw = {};
    // _exit rather than exit, so the child does not run the test program's exit handlers or flush
    // its copied buffers. 126 (set-up) and 127 (execv) both fail the status check below.
    if (fd < 0 || null < 0 || ::tcgetattr(fd, &raw) != 0) ::_exit(126);
    ::cfmakeraw(&raw);
    ::tcsetattr(fd, TCSANOW, &raw);
    ::dup2(null, 1);
    ::dup2(fd, 2);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  ASSERT_GT(pid, 0);
  // Read until the last end of the terminal closes with the tool.
  std::string err;
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(master, buffer, sizeof buffer);
    if (got <= 0 && errno == EINTR) continue;
    // On Linux a read from the master fails with EIO once the other end is closed everywhere, so
    // an error is the normal way out of this loop.
    if (got <= 0) break;
    err.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(master);
  int status = 0;
  // Waits only after everything is read: a tool blocked on a full terminal buffer would never
  // exit.
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // rfind with position 0 can match only at the start, so this is a "starts with" test.
  EXPECT_EQ(err.rfind("\rmeasuring degree 2, LOD 0 (1 of 7)", 0), 0u) << err;
  EXPECT_NE(err.find("\rmeasuring degree 50, LOD 0 (7 of 7)"), std::string::npos) << err;
  // Seven steps and the closing message make eight texts but a single line end.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("\rmeasured all cells."), std::string::npos) << err;
  EXPECT_EQ(err.back(), '\n');
}

// One row of the table. Name becomes part of the test's name, so it must be unique and hold only
// letters and digits. Message is a piece to look for in standard error, not the whole text.
struct CostBadInput {
  const char* Name;
  std::vector<std::string> Args;
  int Status;
  const char* Message;
};

// Status 2 stands for arguments that are refused. CsvUnwritable alone expects 1: its arguments are
// well formed, but the file cannot be created.
const CostBadInput CostBadInputs[] = {
    {"UnknownOption", {"--level", "3"}, 2, "--level: unknown option"},
    {"ValueForAnOptionWithout", {"--help=yes"}, 2, "--help: takes no value"},
    {"StrayArgument", {"--lods", "0", "40"}, 2, "40: unexpected argument"},
    {"MissingValue", {"--lods"}, 2, "--lods: missing value"},
    {"LevelNotInteger", {"--lods", "0,x"}, 2, "--lods: 'x' is not an integer"},
    {"LevelEmptyItem", {"--lods", "0,,4"}, 2, "--lods: '' is not an integer"},
    {"LevelTooHigh", {"--lods", "1001"}, 2, "--lods: '1001' is out of range (0 to 1000)"},
    {"LevelNegative", {"--lods", "-1"}, 2, "--lods: '-1' is out of range"},
    {"BudgetZero", {"--reference-budget", "0"}, 2, "--reference-budget: '0' must be greater"},
    {"BudgetBelowTheSmallestDouble",
     {"--reference-budget", "1e-400"},
     2,
     "--reference-budget: '1e-400' must be greater"},
    {"BudgetBeyondTheLargestDouble",
     {"--reference-budget", "1e309"},
     2,
     "--reference-budget: '1e309' is out of range"},
    {"BudgetNaN", {"--reference-budget", "nan"}, 2, "--reference-budget: 'nan' is not a finite"},
    {"BudgetWord", {"--reference-budget", "ten"}, 2, "--reference-budget: 'ten' is not a decimal"},
    {"CsvMissingValue", {"--csv"}, 2, "--csv: missing value"},
    {"SameFileTwice", {"--csv", "a", "--plot", "a"}, 2, "--plot: the same file as --csv"},
    {"CsvUnwritable",
     {"--lods", "0", "--reference-budget", "1e-9", "--csv", "/nonexistent/c.csv"},
     1,
     "--csv: /nonexistent/c.csv: cannot create"},
};

// Names the case instead of dumping its bytes.
void PrintTo(const CostBadInput& c, std::ostream* os) { *os << c.Name; }

// Empty on purpose: it only ties the parameter type to the TEST_P below.
class CostBadArguments : public ::testing::TestWithParam<CostBadInput> {};

TEST_P(CostBadArguments, FailWithTheArgumentNamed) {
  const CostBadInput& c = GetParam();
  const ToolResult run = RunTool(Cost, c.Args);
  EXPECT_EQ(run.Status, c.Status) << run.Err;
  EXPECT_NE(run.Err.find(c.Message), std::string::npos) << run.Err;
}

// The lambda names each test after its row, so a failure reads as LevelTooHigh rather than as an
// index.
INSTANTIATE_TEST_SUITE_P(Table, CostBadArguments, ::testing::ValuesIn(CostBadInputs),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace hillmesh
