// A program that a test starts as a child process and watches: its pid, whether it has ended
// within a deadline, and its exit status. A test that leaves it running has it killed.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace hillmesh {

// The environment of the test process, entry by entry ("NAME=value").
std::vector<std::string> CurrentEnvironment();

// All that a program wrote to the file at `path` (its standard error, say); empty when none.
std::string ReadWholeFile(const std::string& path);

class SpawnedProgram {
 public:
  // Starts `path` with exactly `environment`; standard error goes to `errorsPath` when given.
  SpawnedProgram(const std::string& path, std::vector<std::string> environment,
                 const std::string& errorsPath = {});
  // The same with `arguments` after the program's name, and standard output to `outputPath`
  // when given.
  SpawnedProgram(const std::string& path, std::vector<std::string> arguments,
                 std::vector<std::string> environment, const std::string& errorsPath,
                 const std::string& outputPath);
  ~SpawnedProgram();
  SpawnedProgram(const SpawnedProgram&) = delete;
  SpawnedProgram& operator=(const SpawnedProgram&) = delete;

  pid_t Pid() const { return pid_; }  // -1 when it could not be started
  // True once the program has ended within `timeout`; its status is then kept.
  bool Exited(std::chrono::milliseconds timeout);
  std::optional<int> ExitCode() const;

 private:
  pid_t pid_ = -1;
  std::optional<int> status_;
};

}  // namespace hillmesh
