// An output file that appears only when complete: written to a temporary file beside the target
// (same folder, unique name, created exclusively) and renamed into place after it is flushed to
// disk. Whatever goes wrong, nothing is left behind at the target or beside it.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace hillmesh {

class AtomicOutput {
 public:
  AtomicOutput() = default;
  AtomicOutput(const AtomicOutput&) = delete;
  AtomicOutput& operator=(const AtomicOutput&) = delete;
  // Removes the temporary file unless Commit succeeded.
  ~AtomicOutput();

  // Creates the temporary file for `target`. False with "<target>: <reason>" in `error`.
  bool Open(const std::string& target, std::string& error);
  // The stream to write to; valid between a successful Open and Commit.
  std::FILE* Stream() const { return stream_; }
  // Flushes, syncs, closes and renames into place. False (temporary removed) when any write
  // failed on the way or the rename is refused.
  bool Commit(std::string& error);
  // Commit in two steps, for outputs that belong together: Finish flushes, syncs and closes
  // (false, temporary removed, when a write failed); Publish renames a finished file into place.
  bool Finish(std::string& error);
  bool Publish(std::string& error);
  // Gives up: removes the temporary file.
  void Discard();

 private:
  std::string target_;
  std::string temporary_;
  std::FILE* stream_ = nullptr;
  bool finished_ = false;
};

// Commits outputs that belong together: all are finished first, so that a failed write leaves
// none of them; then they are renamed in the order given. Put the file that refers to the
// others last. False with the first failure in `error`; every unpublished temporary is removed.
bool CommitAll(const std::vector<AtomicOutput*>& outputs, std::string& error);

}  // namespace hillmesh
