// What an export leaves when its file system is full or someone plants a link where its
// temporary would go: a message naming the file and the reason, nothing half-written, and no
// file but its own written.
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "output_file.h"
#include "tool_process.h"

namespace hillmesh {

namespace {

const std::string Export = HILLMESH_EXPORT_PROGRAM;

// The guessable name of the temporary a process would try first, second, ... beside `path`.
std::string Guessed(const std::string& path, pid_t pid, int attempt) {
  const std::filesystem::path p(path);
  return (p.parent_path() / ("." + p.filename().string() + ".tmp-" + std::to_string(pid) + "-" +
                             std::to_string(attempt)))
      .string();
}

bool IsLink(const std::string& path) {
  struct stat info = {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A 1 MiB tmpfs on a folder of its own, in a mount namespace of this test's own, so that the
// mount ends with the test however it ends.
class FullFileSystem : public ::testing::Test {
 protected:
  void SetUp() override {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    if (::unshare(CLONE_NEWNS) != 0) GTEST_SKIP() << "no mount namespace: " << strerror(errno);
    ASSERT_EQ(::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr), 0) << strerror(errno);
    small_ = scratch_.File("small");
    std::filesystem::create_directory(small_);
    ASSERT_EQ(::mount("tmpfs", small_.c_str(), "tmpfs", 0, "size=1m,mode=0755"), 0)
        << strerror(errno);
    mounted_ = true;
  }
  void TearDown() override {
    if (mounted_) ::umount2(small_.c_str(), MNT_DETACH);
  }

  std::map<std::string, std::string> Contents() const {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(small_)) {
      files[entry.path().filename().string()] = ReadWholeFile(entry.path().string());
    }
    return files;
  }

  ScratchFolder scratch_;
  std::string small_;
  bool mounted_ = false;
};

TEST_F(FullFileSystem, NamesTheFileThatDidNotFitAndLeavesWhatWasThere) {
  struct Case {
    const char* Output;
    std::map<std::string, std::string> Before;
    const char* Other;  // a file the message must not name; empty: none
  };
  const Case cases[] = {
      {"full.ply", {}, ""},
      {"full.obj", {}, "full.mtl"},
      {"full.obj", {{"full.obj", "an older mesh\n"}, {"full.mtl", "its material\n"}}, "full.mtl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.Output) + (c.Before.empty() ? "" : " over older files"));
    for (const auto& entry : std::filesystem::directory_iterator(small_)) {
      std::filesystem::remove(entry.path());
    }
    for (const auto& [name, content] : c.Before) {
      std::ofstream(small_ + "/" + name, std::ios::binary) << content;
    }
    const std::string out = small_ + "/" + c.Output;
    // About 10 MB in either format: far more than the 1 MiB there is.
    const ToolResult run = RunTool(Export, {"--degree", "5", "--lod", "400", "-o", out});
    EXPECT_EQ(run.Status, 1) << run.Err;
    EXPECT_NE(run.Err.find(out + ": cannot write: No space left on device"), std::string::npos)
        << run.Err;
    if (*c.Other != '\0') {
      EXPECT_EQ(run.Err.find(c.Other), std::string::npos) << run.Err;
    }
    EXPECT_EQ(Contents(), c.Before);
  }
}

// The temporary's name carries the process number, which anyone can guess: a link planted at
// it must neither be written through nor end up as the output.
TEST(PlantedLink, DoesNotRedirectTheTemporary) {
  ScratchFolder folder;
  const std::string out = folder.File("out.ply");
  const std::string victim = folder.File("victim");
  folder.Write("victim", "someone else's file\n");
  std::string name;
  ASSERT_EQ(::symlink(victim.c_str(), Guessed(out, ::getpid(), 0).c_str()), 0);
  const int fd = CreateTemporaryBeside(out, name);
  ASSERT_GE(fd, 0) << strerror(errno);
  EXPECT_EQ(::write(fd, "mesh", 4), 4);
  ::close(fd);
  EXPECT_EQ(name, Guessed(out, ::getpid(), 1));
  EXPECT_EQ(ReadWholeFile(victim), "someone else's file\n");
  EXPECT_EQ(ReadWholeFile(name), "mesh");
  EXPECT_TRUE(IsLink(Guessed(out, ::getpid(), 0)));
}

TEST(PlantedLink, DoesNotRedirectTheExport) {
  for (const bool existing : {false, true}) {
    SCOPED_TRACE(existing ? "over an older output" : "a new output");
    ScratchFolder folder;
    const std::string out = folder.File("out.ply");
    const std::string victim = folder.File("victim");
    folder.Write("victim", "someone else's file\n");
    if (existing) folder.Write("out.ply", "an older mesh\n");
    const pid_t pid = StartTool({Export, "--degree", "3", "--lod", "20", "-o", out}, 0, true);
    ASSERT_GT(pid, 0);
    for (int attempt = 0; attempt < 3; ++attempt) {
      ASSERT_EQ(::symlink(victim.c_str(), Guessed(out, pid, attempt).c_str()), 0);
    }
    ASSERT_EQ(::kill(pid, SIGCONT), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(ReadWholeFile(victim), "someone else's file\n");
    EXPECT_FALSE(IsLink(out)) << "the output became a link";
    EXPECT_EQ(ReadWholeFile(out).rfind("ply\nformat binary_little_endian 1.0\n", 0), 0u);
  }
}

}  // namespace

}  // namespace hillmesh
