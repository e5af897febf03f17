// fork and execv with stdout and stderr sent to temporary files; no shell, so arguments reach
// the tool exactly as written.
#include "tool_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace hillmesh {

// Blocks until the child has ended. Besides the tool's own exit codes, Status can be 126 when the
// child could not set up its files or folder, and 127 when execv failed; it stays -1 if fork
// failed or a signal ended the child.
ToolResult RunTool(const std::string& program, const std::vector<std::string>& args,
                   const ToolSetting& setting) {
  // The child writes into two files; reading them after it ends cannot deadlock on full pipes.
  char outName[] = "/tmp/hillmesh-tool-out-XXXXXX";
  char errName[] = "/tmp/hillmesh-tool-err-XXXXXX";
  const int outFd = ::mkstemp(outName);
  const int errFd = ::mkstemp(errName);
  if (outFd < 0 || errFd < 0) throw std::runtime_error("cannot create capture files");
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Replaces the child's capture descriptor, so the later dup2 onto 1 sends standard output to
    // this file and Out comes back empty. There is no O_CREAT, so the file must already exist.
    if (!setting.StandardOutput.empty()) {
      const int fd = ::open(setting.StandardOutput.c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) ::_exit(126);
      ::dup2(fd, outFd);
    }
    if (!setting.StandardInput.empty()) {
      const int fd = ::open(setting.StandardInput.c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) ::_exit(126);
      ::dup2(fd, 0);
    }
    // Changed only after the files above are opened, so their relative paths start from the
    // caller's folder, while a relative program path starts from the new one.
    if (!setting.Folder.empty() && ::chdir(setting.Folder.c_str()) != 0) ::_exit(126);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ToolResult result;
  int status = 0;
  bool ended = false;
  if (pid > 0 && setting.DeadlineSeconds > 0) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(setting.DeadlineSeconds);
    while (!ended && std::chrono::steady_clock::now() < deadline) {
      ended = ::waitpid(pid, &status, WNOHANG) == pid;
      if (!ended) ::usleep(2000);
    }
    if (!ended) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &status, 0);
      // The child is already reaped here: -1 keeps the line that decodes the status from reading
      // the kill as an exit, and ended keeps the blocking waitpid below from running.
      status = -1;
      ended = true;
    }
  }
  if (pid > 0 && !ended) ended = ::waitpid(pid, &status, 0) == pid;
  if (ended && status != -1 && WIFEXITED(status)) result.Status = WEXITSTATUS(status);
  ::close(outFd);
  ::close(errFd);
  result.Out = ReadWholeFile(outName);
  result.Err = ReadWholeFile(errName);
  ::unlink(outName);
  ::unlink(errName);
  return result;
}

pid_t StartTool(const std::vector<std::string>& args, int ignored, bool stopped) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // execv keeps ignored signals ignored and also keeps the blocked mask, so both are set here,
    // before the program is started.
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) ::signal(s, s == ignored ? SIG_IGN : SIG_DFL);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    if (stopped) ::raise(SIGSTOP);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  // WUNTRACED makes waitpid return once the child has stopped, so the caller's SIGCONT cannot
  // arrive before the stop. The caller still has to reap the child.
  if (pid > 0 && stopped) {
    int status = 0;
    ::waitpid(pid, &status, WUNTRACED);
  }
  return pid;
}

bool WritingInto(pid_t pid, const std::filesystem::path& folder, std::uint64_t bytes) {
  const std::filesystem::path fds = "/proc/" + std::to_string(pid) + "/fd";
  const std::string inside = folder.string() + "/";
  std::error_code failed;
  for (const auto& entry : std::filesystem::directory_iterator(fds, failed)) {
    const std::string target = std::filesystem::read_symlink(entry.path(), failed).string();
    // An entry whose descriptor was closed since the listing fails to resolve and is skipped. A
    // deleted file's link still begins with its folder, so it matches too.
    if (failed || target.rfind(inside, 0) != 0) continue;
    std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" +
                       entry.path().filename().string());
    std::string key;
    std::uint64_t position = 0;
    // The first line of fdinfo has the form "pos: 4096"; with bytes at 4096 that counts, at 4097
    // it does not.
    if (info >> key >> position && key == "pos:" && position >= bytes) return true;
  }
  return false;
}

ScratchFolder::ScratchFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "hillmesh-tools-XXXXXX").string();
  // mkdtemp replaces the X's in pattern itself, which then holds the real path.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The overload taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

void ScratchFolder::Write(const std::string& name, const std::string& content) const {
  std::ofstream(path_ / name, std::ios::binary) << content;
}

std::vector<std::string> ScratchFolder::Entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order; sorting lets callers compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened reads as an empty string, the same as an empty file.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace hillmesh
