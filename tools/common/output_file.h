// An output file that never damages what is there. A regular file (or a name not yet taken) is
// written to a temporary beside it and renamed into place when complete, keeping an existing
// file's mode; a character device or a FIFO is written in place; a symbolic link is followed
// and what it leads to is written by the same rules; a folder or any other kind is refused.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

namespace hillmesh {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Removes the temporary file unless Commit succeeded.
  ~OutputFile();

  // Opens `target` by the rules above. False with "<target>: <reason>" in `error`. An existing
  // regular file that this user may not write is refused, as cp refuses it; root may write it.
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
  // Gives up: removes the temporary file (what went to a device or FIFO stays sent).
  void Discard();

 private:
  std::string target_;     // as given, for messages
  std::string path_;       // where the bytes end up: the target, or where its links lead
  std::string temporary_;  // empty when written in place
  int cleanup_ = -1;       // the temporary's entry in the interrupt clean-up table
  std::FILE* stream_ = nullptr;
  bool finished_ = false;
  bool inPlace_ = false;
  bool keep_ = false;  // an existing regular file: its mode and owner carry over
  mode_t mode_ = 0;
  uid_t owner_ = 0;
  gid_t group_ = 0;
};

// Commits outputs that belong together: all are finished first, so that a failed write leaves
// none of them; then they are renamed in the order given. Put the file that refers to the
// others last. False with the first failure in `error`; every unpublished temporary is removed.
bool CommitAll(const std::vector<OutputFile*>& outputs, std::string& error);

}  // namespace hillmesh
