// An output file that never damages what is there. A regular file (or a name not yet taken) is
// written to a temporary and given its name when complete, keeping an existing file's mode; a
// character device or a FIFO is written in place; a symbolic link is followed and what it
// leads to is written by the same rules; a folder or any other kind is refused.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <vector>

#include "file_descriptor.h"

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
  // Writes to standard output, in place, through the same stream; messages name it
  // "standard output".
  bool OpenStandardOutput(std::string& error);
  // The stream to write to; valid between a successful Open and Commit.
  std::FILE* Stream() const { return stream_; }
  // Flushes, syncs, closes and gives the file its name. False (temporary removed) when any
  // write failed on the way or the name cannot be given.
  bool Commit(std::string& error);
  // Commit in two steps, for outputs that belong together: Finish flushes and syncs (false,
  // temporary removed, when a write failed; true again once finished); Publish gives a
  // finished file its name.
  bool Finish(std::string& error);
  bool Publish(std::string& error);
  // Gives up: removes the temporary file (what went to a device or FIFO stays sent).
  void Discard();
  // True once a write to the stream has failed; Finish then reports why.
  bool WriteFailed() const { return sink_.Error != 0; }

 private:
  // Where the stream's bytes go; the first failure's reason stays here, as stdio keeps only a
  // flag and later calls overwrite errno.
  struct Sink {
    int Fd = -1;
    int Error = 0;
  };
  static ssize_t WriteBytes(void* sink, const char* bytes, std::size_t size);
  bool Fail(const std::string& what, int reason, std::string& error);
  bool OpenStream(std::string& error);

  std::string target_;     // as given, for messages
  std::string path_;       // where the bytes end up: the target, or where its links lead
  std::string temporary_;  // a named temporary; empty when written in place or unnamed
  FileDescriptor file_;
  Sink sink_;
  int cleanup_ = -1;  // the temporary's entry in the interrupt clean-up table
  std::FILE* stream_ = nullptr;
  bool finished_ = false;
  bool inPlace_ = false;
  bool unnamed_ = false;  // a temporary without a name, linked to path_ when complete
  bool keep_ = false;     // an existing regular file: its mode and owner carry over
  mode_t mode_ = 0;
  uid_t owner_ = 0;
  gid_t group_ = 0;
};

// Commits outputs that belong together: all are finished first, so that a failed write leaves
// none of them; then they are given their names in the order given. Put the file that refers
// to the others last. False with the failure in `error`, naming first the file whose write
// failed while it was written; every unpublished temporary is removed.
bool CommitAll(const std::vector<OutputFile*>& outputs, std::string& error);

// Creates an empty file beside `path` under a temporary name no one else has taken
// (".<name>.tmp-<process id>-<n>"), never opening a file or a link found at a name it tries.
// Returns the descriptor with the name in `name`, or -1 with errno set.
int CreateTemporaryBeside(const std::string& path, std::string& name);

}  // namespace hillmesh
