// A long export stopped by a signal while it writes: SIGINT, SIGTERM or SIGHUP end the tool as
// they end a program that does not catch them, and neither they nor SIGKILL (where the file
// system has files without a name) leave the output or any temporary behind. A signal ignored
// when the tool started, as nohup ignores SIGHUP, stays ignored.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "tool_process.h"

namespace hillmesh {

namespace {

const std::string Export = HILLMESH_EXPORT_PROGRAM;

// More than the library and the first of the obj's buffers: the obj itself is being written.
constexpr std::uint64_t WellUnderWay = 4u << 20;

// Starts the top level of the highest degree as an obj (long enough to be caught while it
// writes) and waits until it writes; false when it ended or never got that far.
bool StartLongExport(const ScratchFolder& folder, pid_t& pid, int ignored = 0) {
  pid =
      StartTool({Export, "--degree", "50", "--lod", "1000", "-o", folder.File("big.obj")}, ignored);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    if (WritingInto(pid, folder.Path(), WellUnderWay)) return true;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) == pid) return false;
  }
  return false;
}

// Whether this folder's file system makes files without a name, asked of it directly.
bool HasUnnamedFiles(const ScratchFolder& folder) {
  const int fd = ::open(folder.Path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

TEST(ExportInterrupted, LeavesNothingBehind) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGKILL}) {
    SCOPED_TRACE(::strsignal(signal));
    ScratchFolder folder;
    if (signal == SIGKILL && !HasUnnamedFiles(folder)) {
      // A named temporary cannot be removed by a process that is killed outright.
      std::printf("no files without a name in %s: SIGKILL not tried\n", folder.Path().c_str());
      continue;
    }
    pid_t pid = 0;
    ASSERT_TRUE(StartLongExport(folder, pid)) << "the export was not seen writing";
    ASSERT_EQ(::kill(pid, signal), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, signal);
    EXPECT_TRUE(folder.Entries().empty()) << ::testing::PrintToString(folder.Entries());
  }
}

TEST(ExportInterrupted, AHangupIgnoredAtStartStaysIgnored) {
  ScratchFolder folder;
  pid_t pid = 0;
  ASSERT_TRUE(StartLongExport(folder, pid, SIGHUP)) << "the export was not seen writing";
  ASSERT_EQ(::kill(pid, SIGHUP), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"big.mtl", "big.obj"}));
  // Complete: 2 (L + 1)^2 faces at level L = 1000, the last of them ending the file.
  const std::string obj = ReadWholeFile(folder.File("big.obj"));
  std::size_t faces = 0;
  for (std::size_t at = obj.find("\nf "); at != std::string::npos; at = obj.find("\nf ", at + 1)) {
    ++faces;
  }
  EXPECT_EQ(faces, 2u * 1001u * 1001u);
  EXPECT_EQ(obj.substr(obj.rfind('\n', obj.size() - 2) + 1, 2), "f ");
}

}  // namespace

}  // namespace hillmesh
