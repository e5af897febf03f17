// A long export stopped by SIGINT, SIGTERM or SIGHUP while it writes: the tool ends by that
// signal, as a program that does not catch it would, and leaves neither the output nor any
// temporary behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "tool_process.h"

extern char** environ;

namespace hillmesh {

namespace {

const std::string Export = HILLMESH_EXPORT_PROGRAM;

bool AnyStartsWith(const std::vector<std::string>& names, const std::string& prefix) {
  for (const std::string& n : names) {
    if (n.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST(ExportInterrupted, LeavesNothingBehind) {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(signal));
    ScratchFolder folder;
    const std::string out = folder.File("big.obj");
    // The top level of the highest degree: long enough to be caught while it writes.
    std::vector<std::string> args = {Export, "--degree", "50", "--lod", "1000", "-o", out};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // The signals reach the tool as a terminal or a service manager would send them: with
    // the default disposition and unblocked, whatever the test runner set.
    posix_spawnattr_t attributes;
    ASSERT_EQ(posix_spawnattr_init(&attributes), 0);
    sigset_t none;
    sigemptyset(&none);
    sigset_t three;
    sigemptyset(&three);
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&three, s);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &three);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    ASSERT_EQ(::posix_spawn(&pid, Export.c_str(), nullptr, &attributes, argv.data(), environ), 0);
    posix_spawnattr_destroy(&attributes);

    // Both temporaries, the obj's and its library's, exist once the obj is being written.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    bool writing = false;
    int status = 0;
    bool ended = false;
    while (!writing && std::chrono::steady_clock::now() < deadline) {
      const std::vector<std::string> names = folder.Entries();
      writing = AnyStartsWith(names, ".big.obj.tmp-") && AnyStartsWith(names, ".big.mtl.tmp-");
      if (!writing && ::waitpid(pid, &status, WNOHANG) == pid) {
        ended = true;
        break;
      }
    }
    ASSERT_FALSE(ended) << "the export ended before it was seen writing";
    ASSERT_TRUE(writing) << "no temporary appeared";
    ASSERT_EQ(::kill(pid, signal), 0);
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WIFSIGNALED(status) ? WTERMSIG(status) : 0, signal);
    EXPECT_TRUE(folder.Entries().empty()) << ::testing::PrintToString(folder.Entries());
  }
}

}  // namespace

}  // namespace hillmesh
