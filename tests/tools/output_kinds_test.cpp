// What each tool does to what already stands at its output's name, as root and as an
// unprivileged user: a regular file is replaced whole and keeps its mode, a device or a FIFO is
// written in place, a link leads to what is written, a folder is refused, and a read-only file
// is refused to the user and written by root, as cp decides. One table of cases.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tool_process.h"
#include "viewer_reference.h"

namespace hillmesh {

namespace {

const std::string Export = HILLMESH_EXPORT_PROGRAM;
const std::string Cost = HILLMESH_COST_PROGRAM;
const std::string SetPriv = "/usr/bin/setpriv";
const std::string OldContent = "what was there\n";

enum class Stands {
  Nothing,
  Regular,
  ReadOnly,
  NullDevice,
  FullDevice,
  Fifo,
  LinkToFile,
  LinkToNothing,
  Folder
};

enum class Who { Root, Nobody };

// What the name is afterwards, and what it (or what its link leads to) holds.
enum class Left { Output, OldContent, Device, FifoGotOutput, Folder };

struct OutputCase {
  const char* Name;
  Stands There;
  Who User;
  int Status;
  Left After;
  mode_t Mode;          // of the file holding the bytes afterwards; 0: not checked
  const char* Message;  // expected on standard error; "" for none
};

const OutputCase OutputCases[] = {
    {"MissingRoot", Stands::Nothing, Who::Root, 0, Left::Output, 0644, ""},
    {"MissingNobody", Stands::Nothing, Who::Nobody, 0, Left::Output, 0644, ""},
    {"RegularKeepsItsModeRoot", Stands::Regular, Who::Root, 0, Left::Output, 0640, ""},
    {"RegularKeepsItsModeNobody", Stands::Regular, Who::Nobody, 0, Left::Output, 0640, ""},
    // cp's rule: root writes a read-only file (its mode stays), anyone else is refused.
    {"ReadOnlyRoot", Stands::ReadOnly, Who::Root, 0, Left::Output, 0444, ""},
    {"ReadOnlyNobody", Stands::ReadOnly, Who::Nobody, 1, Left::OldContent, 0444,
     "cannot write: Permission denied"},
    {"NullDeviceRoot", Stands::NullDevice, Who::Root, 0, Left::Device, 0, ""},
    {"NullDeviceNobody", Stands::NullDevice, Who::Nobody, 0, Left::Device, 0, ""},
    {"FullDeviceRoot", Stands::FullDevice, Who::Root, 1, Left::Device, 0,
     "cannot write: No space left on device"},
    {"FullDeviceNobody", Stands::FullDevice, Who::Nobody, 1, Left::Device, 0,
     "cannot write: No space left on device"},
    {"FifoRoot", Stands::Fifo, Who::Root, 0, Left::FifoGotOutput, 0, ""},
    {"FifoNobody", Stands::Fifo, Who::Nobody, 0, Left::FifoGotOutput, 0, ""},
    {"LinkToFileRoot", Stands::LinkToFile, Who::Root, 0, Left::Output, 0640, ""},
    {"LinkToFileNobody", Stands::LinkToFile, Who::Nobody, 0, Left::Output, 0640, ""},
    {"LinkToNothingRoot", Stands::LinkToNothing, Who::Root, 0, Left::Output, 0644, ""},
    {"LinkToNothingNobody", Stands::LinkToNothing, Who::Nobody, 0, Left::Output, 0644, ""},
    {"FolderRoot", Stands::Folder, Who::Root, 1, Left::Folder, 0, "is a folder, not a file"},
    {"FolderNobody", Stands::Folder, Who::Nobody, 1, Left::Folder, 0, "is a folder, not a file"},
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.Name; }

// Reads a FIFO to its end on a thread of its own. A second end opened for reading and writing
// at once (which never waits) keeps the FIFO open until Finish, after the tool has ended: the
// reader then sees the end of what the tool wrote, or nothing, and never waits for a writer
// that does not come, not even when the FIFO was replaced.
class FifoReader {
 public:
  explicit FifoReader(std::string path) : keeper_(::open(path.c_str(), O_RDWR | O_CLOEXEC)) {
    thread_ = std::thread([this, path] {
      const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return;
      char buffer[65536];
      for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;) {
        got_.append(buffer, static_cast<std::size_t>(got));
      }
      ::close(fd);
    });
  }
  ~FifoReader() { Finish(); }
  const std::string& Finish() {
    if (thread_.joinable()) {
      if (keeper_ >= 0) ::close(keeper_);
      keeper_ = -1;
      thread_.join();
    }
    return got_;
  }

 private:
  int keeper_;
  std::string got_;
  std::thread thread_;
};

class OutputKinds : public ::testing::TestWithParam<OutputCase> {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to make devices and to run as nobody";
    const passwd* user = ::getpwnam("nobody");
    const group* nogroup = ::getgrnam("nogroup");
    ASSERT_TRUE(user != nullptr && nogroup != nullptr) << "no user nobody or group nogroup";
    nobody_ = user->pw_uid;
    nogroup_ = nogroup->gr_gid;
    ASSERT_EQ(::access(SetPriv.c_str(), X_OK), 0) << SetPriv;
    // New files get 0644 whatever the caller's setting.
    ::umask(022);
  }

  // Made by root, given to the user who runs the tool.
  void Own(const std::string& path) {
    if (GetParam().User == Who::Nobody) {
      ASSERT_EQ(::lchown(path.c_str(), nobody_, nogroup_), 0);
    }
  }

  ToolResult Run(const std::vector<std::string>& tool) {
    if (GetParam().User == Who::Root) return RunTool(tool[0], {tool.begin() + 1, tool.end()});
    std::vector<std::string> args = {"--reuid=nobody", "--regid=nogroup", "--clear-groups", "--"};
    args.insert(args.end(), tool.begin(), tool.end());
    return RunTool(SetPriv, args);
  }

  ScratchFolder folder_;
  uid_t nobody_ = 0;
  gid_t nogroup_ = 0;
};

// Lays out what stands at `name` in `folder`; returns the path the bytes go to.
std::string Prepare(Stands there, const std::string& name, const ScratchFolder& folder,
                    const std::function<void(const std::string&)>& own) {
  const std::string path = folder.File(name);
  const std::string target = folder.File("real/" + name);
  auto regular = [&](const std::string& p, mode_t mode) {
    folder.Write(p.substr(folder.Path().string().size() + 1), OldContent);
    ::chmod(p.c_str(), mode);
    own(p);
  };
  std::filesystem::create_directory(folder.Path() / "real");
  own(folder.File("real"));
  switch (there) {
    case Stands::Nothing: break;
    case Stands::Regular: regular(path, 0640); break;
    case Stands::ReadOnly: regular(path, 0444); break;
    // The test's own nodes, never /dev's: the memory devices null (1, 3) and full (1, 7),
    // writable by all as /dev's are.
    case Stands::NullDevice:
      ::mknod(path.c_str(), S_IFCHR, makedev(1, 3));
      ::chmod(path.c_str(), 0666);
      break;
    case Stands::FullDevice:
      ::mknod(path.c_str(), S_IFCHR, makedev(1, 7));
      ::chmod(path.c_str(), 0666);
      break;
    case Stands::Fifo:
      ::mkfifo(path.c_str(), 0600);
      own(path);
      break;
    case Stands::LinkToFile:
      regular(target, 0640);
      ::symlink(("real/" + name).c_str(), path.c_str());
      own(path);
      return target;
    case Stands::LinkToNothing:
      ::symlink(("real/" + name).c_str(), path.c_str());
      own(path);
      return target;
    case Stands::Folder:
      std::filesystem::create_directory(path);
      own(path);
      break;
  }
  return path;
}

struct Tool {
  const char* Label;
  const char* Output;  // the name in the folder
  std::vector<std::string> (*Command)(const std::string& output);
  std::string (*Expected)(const std::string& written);  // what the file must hold
};

const Tool Tools[] = {
    {"export", "mesh.bin",
     [](const std::string& out) {
       return std::vector<std::string>{Export, "--degree", "2", "--lod", "3", "-o", out};
     },
     [](const std::string&) { return ListBytes(ViewerTriangles(2, 3, ViewerHeights(2))); }},
    {"cost", "cost.csv",
     [](const std::string& out) {
       return std::vector<std::string>{Cost,   "--lods", "0", "--reference-budget",
                                       "1e-9", "--csv",  out};
     },
     // Times differ from run to run: the file must be the CSV, header and one row per degree.
     [](const std::string& written) {
       return written.rfind("degree,lod,", 0) == 0 &&
                      std::count(written.begin(), written.end(), '\n') == 8
                  ? written
                  : std::string("a CSV of eight lines");
     }},
};

TEST_P(OutputKinds, LeaveWhatIsThereIntact) {
  const OutputCase& c = GetParam();
  Own(folder_.Path().string());
  for (const Tool& tool : Tools) {
    SCOPED_TRACE(tool.Label);
    const std::string name = tool.Output;
    const std::string holder =
        Prepare(c.There, name, folder_, [this](const std::string& p) { Own(p); });
    const std::string path = folder_.File(name);
    std::unique_ptr<FifoReader> reader;
    if (c.There == Stands::Fifo) reader = std::make_unique<FifoReader>(path);
    const ToolResult run = Run(tool.Command(path));
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    if (*c.Message != 0) {
      EXPECT_NE(run.Err.find(path + ": " + c.Message), std::string::npos) << run.Err;
    } else {
      EXPECT_TRUE(run.Err.empty() || tool.Label == std::string("cost")) << run.Err;
    }

    struct stat info = {};
    ASSERT_EQ(::lstat(path.c_str(), &info), 0) << "the name is gone";
    switch (c.After) {
      case Left::Output:
      case Left::OldContent: {
        const bool link = c.There == Stands::LinkToFile || c.There == Stands::LinkToNothing;
        EXPECT_EQ(S_ISLNK(info.st_mode), link) << "a link must stay a link";
        const std::string written = ReadWholeFile(holder);
        if (c.After == Left::OldContent) {
          EXPECT_EQ(written, OldContent);
        } else {
          EXPECT_TRUE(written == tool.Expected(written)) << written.size() << " bytes";
        }
        struct stat file = {};
        ASSERT_EQ(::stat(holder.c_str(), &file), 0);
        EXPECT_TRUE(S_ISREG(file.st_mode));
        if (c.Mode != 0) {
          EXPECT_EQ(file.st_mode & 07777, c.Mode);
        }
        EXPECT_EQ(file.st_uid, c.User == Who::Root ? 0u : nobody_);
        break;
      }
      case Left::Device: EXPECT_TRUE(S_ISCHR(info.st_mode)) << "the device was replaced"; break;
      case Left::FifoGotOutput: {
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the FIFO was replaced";
        const std::string got = reader->Finish();
        EXPECT_TRUE(got == tool.Expected(got)) << "the reader got " << got.size() << " bytes";
        break;
      }
      case Left::Folder:
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        EXPECT_TRUE(std::filesystem::is_empty(path));
        break;
    }
    // Nothing beside it: no temporary left in either folder.
    std::vector<std::string> beside;
    for (const auto& e : std::filesystem::directory_iterator(folder_.Path() / "real")) {
      beside.push_back(e.path().filename().string());
    }
    const bool intoReal = holder != path && c.After == Left::Output;
    EXPECT_EQ(beside, intoReal ? std::vector<std::string>{name} : std::vector<std::string>{});
    EXPECT_EQ(folder_.Entries(), (std::vector<std::string>{name, "real"}));
    std::filesystem::remove_all(path);
    std::filesystem::remove_all(folder_.Path() / "real");
  }
}

INSTANTIATE_TEST_SUITE_P(Table, OutputKinds, ::testing::ValuesIn(OutputCases),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace

}  // namespace hillmesh
