// The tools at their edges: both ends of every numeric range; a bare output name written by an
// unprivileged user, traced, so that the temporary file and the rename are seen to happen
// beside the output and nowhere else; and the cost tool's prediction of the literal time,
// which decides what the default budget skips, against the time it then measures.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "csv_rows.h"
#include "tool_process.h"
#include "viewer_reference.h"

namespace hillmesh {

namespace {

const std::string Export = HILLMESH_EXPORT_PROGRAM;
const std::string Cost = HILLMESH_COST_PROGRAM;

// The top level: (1000 + 1)^2 cells, 2,004,002 triangles of 96 bytes, the viewer's own.
TEST(ExportRange, TheTopLevelIsTheViewersTriangles) {
  ScratchFolder folder;
  const ToolResult run =
      RunTool(Export, {"--degree", "2", "--lod", "1000", "-o", folder.File("top.bin")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const std::string written = ReadWholeFile(folder.File("top.bin"));
  ASSERT_EQ(written.size(), 2004002u * 96u);
  const VertexList list = ViewerTriangles(2, 1000, ViewerHeights(2));
  ASSERT_EQ(list.size() * sizeof(PatchVertex), written.size());
  EXPECT_EQ(std::memcmp(written.data(), list.data(), written.size()), 0);
}

// Both ends of --lods in one run, and the triangle counts they give.
TEST(CostRange, MeasuresLevelZeroAndTheTopLevel) {
  ScratchFolder folder;
  const ToolResult run = RunTool(
      Cost, {"--lods", "1000,0", "--reference-budget", "1e-9", "--csv", folder.File("cost.csv")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto rows = CsvRows(ReadWholeFile(folder.File("cost.csv")));
  ASSERT_EQ(rows.size(), 1u + 7u * 2u);
  std::map<std::string, int> levels;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const std::string& lod = rows[r][1];
    ++levels[lod];
    EXPECT_EQ(rows[r][2], lod == "0" ? "2" : "2004002") << "degree " << rows[r][0];
    EXPECT_GT(std::stod(rows[r][3]), 0.0);
  }
  EXPECT_EQ(levels, (std::map<std::string, int>{{"0", 7}, {"1000", 7}}));
}

// The budget's ends: the smallest positive double skips every literal run, the largest runs
// every one; beyond them is refused (in the table of cost_test.cpp).
TEST(CostRange, TheBudgetsExtremesAreAccepted) {
  struct Case {
    const char* Budget;
    const char* Skipped;
  };
  for (const Case c :
       {Case{"4.9e-324", "Skipped: 7 cells"}, Case{"1.7976931348623157e308", "Skipped: 0 cells"}}) {
    SCOPED_TRACE(c.Budget);
    const ToolResult run = RunTool(Cost, {"--lods", "0", "--reference-budget", c.Budget});
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_NE(run.Out.find(c.Skipped), std::string::npos) << run.Out;
  }
}

// Each cell of the default budget (10 s) either ran, when predicted within it, or was skipped.
// Where it ran at a level above 0, the prediction came from the degree's previous level and
// must be within a factor of ten of the median measured: a unit slip (seconds for
// milliseconds) or a cost taken as linear in the level instead of quadratic misses by more.
TEST(CostPrediction, TheDefaultBudgetSkipsByAPredictionWithinTenfold) {
  ScratchFolder folder;
  const ToolResult run = RunTool(Cost, {"--lods", "0,20,100", "--csv", folder.File("cost.csv")});
  ASSERT_EQ(run.Status, 0) << run.Err;
  const auto rows = CsvRows(ReadWholeFile(folder.File("cost.csv")));
  ASSERT_EQ(rows.size(), 1u + 7u * 3u);
  ASSERT_EQ(rows[0][5], "literal_ms");
  ASSERT_EQ(rows[0][7], "literal_predicted_ms");
  int compared = 0;
  int skipped = 0;
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const auto& c = rows[r];
    SCOPED_TRACE("degree " + c[0] + ", level " + c[1]);
    const double predicted = std::stod(c[7]);
    if (c[5] == "skipped") {
      ++skipped;
      EXPECT_GT(predicted, 10000.0);
      continue;
    }
    EXPECT_LE(predicted, 10000.0);
    if (c[1] == "0") continue;
    const double measured = std::stod(c[5]);
    ++compared;
    EXPECT_GT(predicted, measured / 10.0) << predicted << " ms predicted";
    EXPECT_LT(predicted, measured * 10.0) << predicted << " ms predicted";
  }
  // Degree 50 at level 100 takes minutes literally; the small degrees run at every level.
  EXPECT_GE(skipped, 1);
  EXPECT_GE(compared, 8);
}

// --- An unprivileged user writing a bare name in a folder of its own ---

struct Nobody {
  uid_t Uid = 0;
  gid_t Gid = 0;
};

Nobody FindNobody() {
  Nobody n;
  const passwd* user = ::getpwnam("nobody");
  const group* nogroup = ::getgrnam("nogroup");
  if (user != nullptr) n.Uid = user->pw_uid;
  if (nogroup != nullptr) n.Gid = nogroup->gr_gid;
  return n;
}

const std::string SetPriv = "/usr/bin/setpriv";
const std::string Strace = "/usr/bin/strace";

std::vector<std::string> AsNobody(std::vector<std::string> command) {
  std::vector<std::string> args = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
  args.insert(args.end(), command.begin(), command.end());
  return args;
}

// The paths a traced run changed after it started `program`: files created or opened for
// writing (a folder, for a file without a name in it), renamed, linked, made or removed. An
// open file's entry in /proc that a link is made from names no place written. Calls relative
// to another folder's descriptor are reported as "<dirfd>".
std::vector<std::string> WrittenPaths(const std::string& log, const std::string& program,
                                      bool& started) {
  std::vector<std::string> paths;
  started = false;
  std::istringstream in(log);
  for (std::string line; std::getline(in, line);) {
    // "PID name(args) = result ...", the process number there with -f.
    const std::size_t at = line.find_first_not_of("0123456789 ");
    const std::size_t open = line.find('(', at);
    const std::size_t close = line.rfind(") = ");
    if (at == std::string::npos || open == std::string::npos || close == std::string::npos ||
        close < open) {
      continue;
    }
    const std::string name = line.substr(at, open - at);
    const std::string args = line.substr(open + 1, close - open - 1);
    const std::string result = line.substr(close + 4, line.find(' ', close + 4) - close - 4);
    if (name == "execve") {
      if (args.rfind("\"" + program + "\"", 0) == 0 && result == "0") started = true;
      continue;
    }
    if (!started || result == "-1") continue;
    const bool opens = name == "open" || name == "openat" || name == "creat";
    if (opens && name != "creat" && args.find("O_CREAT") == std::string::npos &&
        args.find("O_WRONLY") == std::string::npos && args.find("O_RDWR") == std::string::npos) {
      continue;
    }
    if (name.find("at") != std::string::npos && args.rfind("AT_FDCWD", 0) != 0 && name != "creat") {
      paths.push_back("<dirfd>");
      continue;
    }
    // Every quoted argument, with strace's backslash escapes kept as they are.
    for (std::size_t q = args.find('"'); q != std::string::npos; q = args.find('"', q + 1)) {
      std::string path;
      for (++q; q < args.size() && args[q] != '"'; ++q) {
        if (args[q] == '\\' && q + 1 < args.size()) path += args[q++];
        path += args[q];
      }
      if (name != "linkat" || path.rfind("/proc/self/fd/", 0) != 0) paths.push_back(path);
    }
  }
  return paths;
}

class UnprivilegedExport : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to run the tool as nobody";
    ASSERT_EQ(::access(SetPriv.c_str(), X_OK), 0) << SetPriv;
    nobody_ = FindNobody();
    ASSERT_NE(nobody_.Uid, 0u) << "no user nobody";
    ASSERT_EQ(::chown(folder_.Path().c_str(), nobody_.Uid, nobody_.Gid), 0);
  }

  ScratchFolder folder_;
  Nobody nobody_;
};

TEST_F(UnprivilegedExport, WritesABareNameBesideItselfOnly) {
  ASSERT_EQ(::access(Strace.c_str(), X_OK), 0) << Strace << " (package strace)";
  struct Case {
    const char* Output;
    std::vector<std::string> Files;  // what the folder holds afterwards
  };
  const Case cases[] = {{"hill.bin", {"hill.bin"}}, {"hill.obj", {"hill.mtl", "hill.obj"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Output);
    ScratchFolder logs;
    const std::string log = logs.File("trace");
    // LeakSanitizer cannot run under a tracer: a sanitizer build of the tool checks no leaks
    // here (a build without sanitizers ignores the setting).
    const char* sanitizer = std::getenv("ASAN_OPTIONS");
    const std::string noLeakCheck = std::string("ASAN_OPTIONS=") +
                                    (sanitizer != nullptr ? std::string(sanitizer) + ":" : "") +
                                    "detect_leaks=0";
    std::vector<std::string> traced = {
        "-f",
        "-qq",
        "-o",
        log,
        "-E",
        noLeakCheck,
        "-e",
        "trace=execve,open,openat,creat,rename,renameat,renameat2,link,linkat,symlink,symlinkat,"
        "mkdir,mkdirat,unlink,unlinkat",
        SetPriv};
    for (const std::string& a : AsNobody({Export, "--degree", "3", "--lod", "5", "-o", c.Output})) {
      traced.push_back(a);
    }
    const ToolResult run = RunTool(Strace, traced, ToolSetting{folder_.Path().string(), ""});
    ASSERT_EQ(run.Status, 0) << run.Err;
    bool started = false;
    const std::vector<std::string> paths = WrittenPaths(ReadWholeFile(log), Export, started);
    ASSERT_TRUE(started) << "the trace never shows the tool starting:\n" << ReadWholeFile(log);
    int temporaries = 0;
    for (const std::string& p : paths) {
      const std::string name = p.rfind("./", 0) == 0 ? p.substr(2) : p;
      EXPECT_EQ(name.find('/'), std::string::npos) << p << " is not beside the output";
      // A named temporary, or the folder opened for one without a name.
      if (name.rfind(".hill.", 0) == 0 || name == ".") ++temporaries;
    }
    EXPECT_GE(temporaries, static_cast<int>(c.Files.size())) << "no temporary file was seen";
    EXPECT_EQ(folder_.Entries(), c.Files);
    for (const std::string& f : c.Files) {
      struct stat info = {};
      ASSERT_EQ(::stat(folder_.File(f).c_str(), &info), 0) << f;
      EXPECT_EQ(info.st_uid, nobody_.Uid) << f << " was not written by nobody";
    }
    if (c.Files.size() == 1) {
      EXPECT_TRUE(ReadWholeFile(folder_.File(c.Output)) ==
                  ListBytes(ViewerTriangles(3, 5, ViewerHeights(3))));
    }
    for (const std::string& f : c.Files) ::unlink(folder_.File(f).c_str());
  }
}

// Root may write anywhere; nobody may not write into its own folder made read-only, and then
// nothing is left behind.
TEST_F(UnprivilegedExport, AFolderItCannotWriteFailsWithStatusOne) {
  ASSERT_EQ(::chmod(folder_.Path().c_str(), 0555), 0);
  const ToolResult run =
      RunTool(SetPriv, AsNobody({Export, "--degree", "2", "--lod", "1", "-o", "hill.obj"}),
              ToolSetting{folder_.Path().string(), ""});
  EXPECT_EQ(run.Status, 1) << run.Err;
  EXPECT_NE(run.Err.find("hill.obj: cannot create: Permission denied"), std::string::npos)
      << run.Err;
  EXPECT_TRUE(folder_.Entries().empty());
  ::chmod(folder_.Path().c_str(), 0700);
}

}  // namespace

}  // namespace hillmesh
