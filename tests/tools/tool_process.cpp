// fork and execv with stdout and stderr sent to temporary files; no shell, so arguments reach
// the tool exactly as written.
#include "tool_process.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace hillmesh {

// Blocks until the child ends. Status stays -1 if fork fails or a signal kills the child; 126
// means a redirection or the folder change failed, 127 that execv did.
ToolResult RunTool(const std::string& program, const std::vector<std::string>& args,
                   const ToolSetting& setting) {
  // The child writes into two files; reading them after it ends cannot deadlock on full pipes.
  char outName[] = "/tmp/hillmesh-tool-out-XXXXXX";
  char errName[] = "/tmp/hillmesh-tool-err-XXXXXX";
  const int outFd = ::mkstemp(outName);
  const int errFd = ::mkstemp(errName);
  if (outFd < 0 || errFd < 0) throw std::runtime_error("cannot create capture files");
  // The pointers borrow from program and args, which outlive the call; execv needs the closing
  // null.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    // Replacing outFd, not 1, lets the later dup2 onto 1 pick this file up; the parent's outFd is
    // untouched, so Out comes back empty.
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
    // Comes after both opens, so relative redirection paths resolve against the test's folder, but
    // a relative program path against the new one.
    if (!setting.Folder.empty() && ::chdir(setting.Folder.c_str()) != 0) ::_exit(126);
    ::dup2(outFd, 1);
    ::dup2(errFd, 2);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ToolResult result;
  int status = 0;
  if (pid > 0 && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.Status = WEXITSTATUS(status);
  }
  ::close(outFd);
  ::close(errFd);
  // Opening by name starts at byte 0, whereas outFd shares the offset the child's writes moved.
  result.Out = ReadWholeFile(outName);
  result.Err = ReadWholeFile(errName);
  ::unlink(outName);
  ::unlink(errName);
  return result;
}

ScratchFolder::ScratchFolder() {
  // mkdtemp overwrites the X's in place, so pattern ends up holding the real name.
  std::string pattern = (std::filesystem::temp_directory_path() / "hillmesh-tools-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot create " + pattern);
  path_ = pattern;
}

ScratchFolder::~ScratchFolder() {
  // The error_code overload keeps a failed removal from throwing out of the destructor.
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
  // Directory order is unspecified; sorting lets tests compare against a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// A file that cannot be opened reads as an empty string, just like an empty one.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace hillmesh
