// Temporary file beside the target, created with O_EXCL under a name that carries the process
// id, then fsync and rename; any failure unlinks it.
#include "atomic_output.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace hillmesh {

namespace {

// The temporary file must share the target's folder, since rename cannot move a file across file
// systems. "out.png" gives ".", "/out.png" gives "/", "a/b.png" gives "a".
std::string Folder(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseName(const std::string& path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

AtomicOutput::~AtomicOutput() { Discard(); }

bool AtomicOutput::Open(const std::string& target, std::string& error) {
  // Reopening drops an output not yet published, so its temporary file is not orphaned when the
  // members are overwritten.
  Discard();
  target_ = target;
  if (target.empty() || target.back() == '/') {
    error = target + ": not a file name";
    return false;
  }
  // For target "a/b.png" in process 42 the first name tried is "a/.b.png.tmp-42-0", then "-1" and
  // so on.
  const std::string stem = Folder(target) + "/." + BaseName(target) + ".tmp-" +
                           std::to_string(static_cast<long>(::getpid())) + "-";
  // O_EXCL: never write into a file someone else made; a clash just tries the next name.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name = stem + std::to_string(attempt);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = target + ": cannot create: " + std::strerror(errno);
      return false;
    }
    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr) {
      error = target + ": cannot create: " + std::strerror(errno);
      ::close(fd);
      ::unlink(name.c_str());
      return false;
    }
    // Set only once the file is created and its stream open, so Discard never unlinks a file this
    // object did not make.
    temporary_ = name;
    // A large buffer: the writers hand over one row or one vertex at a time.
    std::setvbuf(stream_, nullptr, _IOFBF, 1 << 20);
    return true;
  }
  error = target + ": cannot create: no free temporary name";
  return false;
}

bool AtomicOutput::Commit(std::string& error) { return Finish(error) && Publish(error); }

bool AtomicOutput::Finish(std::string& error) {
  if (stream_ == nullptr) {
    error = target_ + ": not open";
    return false;
  }
  // ferror catches a write that failed earlier, even if this flush succeeds; errno may then be 0,
  // and the message falls back to EIO.
  bool ok = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  int reason = ok ? 0 : errno;
  if (ok && ::fsync(::fileno(stream_)) != 0) {
    ok = false;
    reason = errno;
  }
  if (std::fclose(stream_) != 0 && ok) {
    ok = false;
    reason = errno;
  }
  // fclose ends the stream even when it fails, so the pointer is cleared before Discard could
  // close it again.
  stream_ = nullptr;
  if (!ok) {
    error = target_ + ": cannot write: " + std::strerror(reason != 0 ? reason : EIO);
    Discard();
    return false;
  }
  // temporary_ stays set, so Discard can still remove the finished file until Publish renames it.
  finished_ = true;
  return true;
}

bool AtomicOutput::Publish(std::string& error) {
  if (!finished_) {
    error = target_ + ": not finished";
    return false;
  }
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    error = target_ + ": cannot write: " + std::strerror(errno);
    Discard();
    return false;
  }
  finished_ = false;
  // With the name forgotten, a later Discard or the destructor has nothing to unlink.
  temporary_.clear();
  return true;
}

void AtomicOutput::Discard() {
  finished_ = false;
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

bool CommitAll(const std::vector<AtomicOutput*>& outputs, std::string& error) {
  bool ok = true;
  // After the first failure the short circuit skips the remaining calls, which keeps that
  // failure's message in `error`.
  for (AtomicOutput* output : outputs) ok = ok && output->Finish(error);
  // A refused rename does not undo earlier ones: if the second of three fails, the first stays in
  // place.
  for (AtomicOutput* output : outputs) ok = ok && output->Publish(error);
  // Whatever was not published goes.
  for (AtomicOutput* output : outputs) output->Discard();
  return ok;
}

}  // namespace hillmesh
