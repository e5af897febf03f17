// Runs one of the built command-line tools as a child process and collects its exit status,
// stdout and stderr, plus a scratch folder per test. No shell is involved.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace hillmesh {

struct ToolResult {
  int Status = -1;  // exit status; -1 when the child did not exit normally
  std::string Out;
  std::string Err;
};

// Where the child runs and where its standard output goes.
struct ToolSetting {
  std::string Folder;              // working folder; empty: the test's own
  std::string StandardOutput;      // a file to open as standard output; empty: captured in Out
  std::string StandardInput = {};  // a file to open as standard input; empty: the test's own
  int DeadlineSeconds = 0;         // > 0: killed when still running then (Status stays -1)
};

ToolResult RunTool(const std::string& program, const std::vector<std::string>& args,
                   const ToolSetting& setting = {});

// Starts `args` (the program first) with SIGINT, SIGTERM and SIGHUP unblocked and at their
// default disposition, as a terminal or a service manager starts a program, except `ignored`
// (when not 0), ignored as nohup leaves SIGHUP. `stopped`: the child stops itself before it
// runs the program and waits for SIGCONT, so that its process number is known beforehand.
// Standard output and error are the test's own. Returns the process number.
pid_t StartTool(const std::vector<std::string>& args, int ignored = 0, bool stopped = false);

// True while process `pid` holds a file in `folder` open with at least `bytes` written to it
// (its position), whether that file has a name or not.
bool WritingInto(pid_t pid, const std::filesystem::path& folder, std::uint64_t bytes);

// A fresh folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  void Write(const std::string& name, const std::string& content) const;
  // Names of the entries in the folder, sorted.
  std::vector<std::string> Entries() const;

 private:
  std::filesystem::path path_;
};

std::string ReadWholeFile(const std::string& path);

}  // namespace hillmesh
