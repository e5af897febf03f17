/*
 * Starts a child with posix_spawn, optionally sending its output streams to files, and follows it
 * by polling waitpid. A child can be reaped only once, so the first poll that sees the end stores
 * the status, and later calls answer from it. The exit code is therefore available only after a
 * successful Exited call, and the destructor kills and reaps a child still running.
 */
#include "support/spawned_program.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <utility>

extern char** environ;

namespace hillmesh {

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> CurrentEnvironment() {
  std::vector<std::string> out;
  for (char** e = environ; *e != nullptr; ++e) out.emplace_back(*e);
  return out;
}

SpawnedProgram::SpawnedProgram(const std::string& path, std::vector<std::string> environment,
                               const std::string& errorsPath)
    : SpawnedProgram(path, {}, std::move(environment), errorsPath, {}) {}

SpawnedProgram::SpawnedProgram(const std::string& path, std::vector<std::string> arguments,
                               std::vector<std::string> environment, const std::string& errorsPath,
                               const std::string& outputPath) {
  // posix_spawn wants null-terminated arrays of mutable pointers. They point into `path`,
  // `arguments` and `environment`, which must stay unchanged until the call returns.
  std::vector<char*> argv = {const_cast<char*>(path.c_str())};
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outputPath.empty()) {
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  if (!errorsPath.empty()) {
    posix_spawn_file_actions_addopen(&actions, 2, errorsPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
  }
  // On failure the pid may hold anything, so it is set to -1, which Exited and the destructor take
  // as no child.
  if (posix_spawn(&pid_, path.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) {
    pid_ = -1;
  }
  posix_spawn_file_actions_destroy(&actions);
}

// The zero timeout still polls once and reaps a child that has already ended. Otherwise the
// blocking waitpid after the kill keeps a zombie from remaining.
SpawnedProgram::~SpawnedProgram() {
  if (pid_ > 0 && !Exited(std::chrono::milliseconds(0))) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

bool SpawnedProgram::Exited(std::chrono::milliseconds timeout) {
  if (status_) return true;
  if (pid_ <= 0) return false;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  do {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  } while (std::chrono::steady_clock::now() < deadline);
  return false;
}

// Empty while no end has been observed, and also when a signal ended the program.
std::optional<int> SpawnedProgram::ExitCode() const {
  if (status_ && WIFEXITED(*status_)) return WEXITSTATUS(*status_);
  return std::nullopt;
}

}  // namespace hillmesh
