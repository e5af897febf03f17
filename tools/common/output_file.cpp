// The target is classified once, after following its links. Missing or regular goes through a
// temporary without a name (O_TMPFILE) where the file system has them, linked to its name
// (or, over an existing file, to a temporary name and renamed) once synced; elsewhere through
// a named temporary created with O_EXCL, entered in the interrupt clean-up table for as long
// as it exists. A device or FIFO is opened for writing as it is.
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "interrupt_cleanup.h"
#include "path_names.h"

namespace hillmesh {

namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int MaxLinks = 40;
constexpr int MaxTemporaryNames = 1000;

// Follows `path` through its symbolic links to the name that is not one (which may not exist).
// False with errno set when a link cannot be read or there are too many.
bool FollowLinks(std::string& path, struct stat& info, bool& exists) {
  for (int hop = 0; hop <= MaxLinks; ++hop) {
    if (::lstat(path.c_str(), &info) != 0) {
      if (errno != ENOENT) return false;
      exists = false;
      return true;
    }
    if (!S_ISLNK(info.st_mode)) {
      exists = true;
      return true;
    }
    std::string link(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 256) + 1, '\0');
    const ssize_t got = ::readlink(path.c_str(), link.data(), link.size());
    if (got < 0) return false;
    link.resize(static_cast<std::size_t>(got));
    path = link.front() == '/' ? link : Beside(path, link);
  }
  errno = ELOOP;
  return false;
}

std::string TemporaryName(const std::string& path, int attempt) {
  return Beside(path, "." + FileName(path) + ".tmp-" +
                          std::to_string(static_cast<long>(::getpid())) + "-" +
                          std::to_string(attempt));
}

// A file without a name is linked through its entry in /proc; without /proc it could never
// be given one.
bool CanLinkUnnamedFiles() { return ::access("/proc/self/fd", X_OK) == 0; }

std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

}  // namespace

int CreateTemporaryBeside(const std::string& path, std::string& name) {
  // O_EXCL: never write into a file someone else made, nor through a link planted at the
  // name; a clash just tries the next name.
  for (int attempt = 0; attempt < MaxTemporaryNames; ++attempt) {
    name = TemporaryName(path, attempt);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

ssize_t OutputFile::WriteBytes(void* sink, const char* bytes, std::size_t size) {
  Sink& to = *static_cast<Sink*>(sink);
  // After one failure nothing more goes out: the output is lost anyway.
  if (to.Error != 0) return 0;
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(to.Fd, bytes + done, size - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      to.Error = put < 0 ? errno : EIO;
      errno = to.Error;
      return 0;
    }
    done += static_cast<std::size_t>(put);
  }
  return static_cast<ssize_t>(size);
}

bool OutputFile::Fail(const std::string& what, int reason, std::string& error) {
  error = target_ + ": " + what + ": " + std::strerror(reason != 0 ? reason : EIO);
  Discard();
  return false;
}

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const std::string& target, std::string& error) {
  Discard();
  target_ = target;
  path_ = target;
  inPlace_ = false;
  unnamed_ = false;
  keep_ = false;
  sink_ = {};
  if (target.empty() || target.back() == '/') {
    error = target + ": not a file name";
    return false;
  }
  struct stat info = {};
  bool exists = false;
  if (!FollowLinks(path_, info, exists)) return Fail("cannot create", errno, error);
  if (exists && S_ISDIR(info.st_mode)) {
    error = target + ": is a folder, not a file";
    return false;
  }
  if (exists && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
    // As a shell's redirection does: a FIFO waits here for its reader.
    file_.Reset(::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!file_.Valid()) return Fail("cannot write", errno, error);
    inPlace_ = true;
  } else if (exists && !S_ISREG(info.st_mode)) {
    error = target + ": is neither a regular file, a character device nor a FIFO";
    return false;
  } else {
    if (exists) {
      // cp's rule: a file this user may not write is not replaced, even in a folder it may
      // write.
      if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) {
        return Fail("cannot write", errno, error);
      }
      keep_ = true;
      mode_ = info.st_mode & 07777;
      owner_ = info.st_uid;
      group_ = info.st_gid;
    }
    if (CanLinkUnnamedFiles()) {
      file_.Reset(::open(FolderOf(path_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
      // A file system or kernel without unnamed files says so in one of these ways.
      if (!file_.Valid() && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return Fail("cannot create", errno, error);
      }
      unnamed_ = file_.Valid();
    }
    if (!unnamed_) {
      // Created and entered for clean-up as one step: a signal between would leave it.
      HeldSignals held;
      std::string name;
      file_.Reset(CreateTemporaryBeside(path_, name));
      if (!file_.Valid()) return Fail("cannot create", errno, error);
      temporary_ = name;
      cleanup_ = RememberTemporary(name.c_str());
    }
  }
  return OpenStream(error);
}

bool OutputFile::OpenStandardOutput(std::string& error) {
  Discard();
  target_ = "standard output";
  path_.clear();
  inPlace_ = true;
  unnamed_ = false;
  keep_ = false;
  sink_ = {};
  // A copy of the descriptor: closing it leaves standard output open.
  file_.Reset(::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
  if (!file_.Valid()) return Fail("cannot write", errno, error);
  return OpenStream(error);
}

bool OutputFile::OpenStream(std::string& error) {
  sink_.Fd = file_.Get();
  const cookie_io_functions_t functions = {nullptr, &OutputFile::WriteBytes, nullptr, nullptr};
  stream_ = ::fopencookie(&sink_, "w", functions);
  if (stream_ == nullptr) return Fail("cannot create", errno, error);
  // A large buffer: the writers hand over one row or one vertex at a time.
  std::setvbuf(stream_, nullptr, _IOFBF, 1 << 20);
  return true;
}

bool OutputFile::Commit(std::string& error) { return Finish(error) && Publish(error); }

bool OutputFile::Finish(std::string& error) {
  if (finished_) return true;
  if (stream_ == nullptr) {
    error = target_ + ": not open";
    return false;
  }
  errno = 0;
  const bool flushed = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  const int flushError = errno;
  std::fclose(stream_);
  stream_ = nullptr;
  if (!flushed) return Fail("cannot write", sink_.Error != 0 ? sink_.Error : flushError, error);
  const int fd = file_.Get();
  if (!inPlace_ && keep_) {
    // The owner first: changing it clears set-id bits that the mode then puts back.
    if (::fchown(fd, owner_, group_) != 0) {
      // Not ours to give away: the file becomes this user's, as any new file would.
    }
    if (::fchmod(fd, mode_) != 0) return Fail("cannot write", errno, error);
  }
  if (!inPlace_ && ::fsync(fd) != 0) return Fail("cannot write", errno, error);
  // An unnamed file stays open: it is linked through its descriptor.
  if (!unnamed_ && !file_.Close()) return Fail("cannot write", errno, error);
  finished_ = true;
  return true;
}

bool OutputFile::Publish(std::string& error) {
  if (!finished_) {
    error = target_ + ": not finished";
    return false;
  }
  finished_ = false;
  if (inPlace_) return true;
  // The name is given and the clean-up entry changed as one step.
  HeldSignals held;
  if (unnamed_) {
    const std::string proc = ProcPath(file_.Get());
    if (!keep_) {
      if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        file_.Reset();
        return true;
      }
      // Something took the name meanwhile: it is replaced, as rename would have done.
      if (errno != EEXIST) return Fail("cannot write", errno, error);
    }
    // A link is never made over an existing name, a planted link included: the next is tried.
    for (int attempt = 0; attempt < MaxTemporaryNames && temporary_.empty(); ++attempt) {
      const std::string name = TemporaryName(path_, attempt);
      if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        temporary_ = name;
        cleanup_ = RememberTemporary(name.c_str());
      } else if (errno != EEXIST) {
        return Fail("cannot write", errno, error);
      }
    }
    if (temporary_.empty()) return Fail("cannot write", EEXIST, error);
    file_.Reset();
  }
  if (::rename(temporary_.c_str(), path_.c_str()) != 0) return Fail("cannot write", errno, error);
  ForgetTemporary(cleanup_);
  cleanup_ = -1;
  temporary_.clear();
  return true;
}

void OutputFile::Discard() {
  finished_ = false;
  if (stream_ != nullptr) {
    // What is still buffered would only be written to be thrown away.
    if (sink_.Error == 0) sink_.Error = ECANCELED;
    std::fclose(stream_);
    stream_ = nullptr;
  }
  file_.Reset();
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    ForgetTemporary(cleanup_);
    cleanup_ = -1;
    temporary_.clear();
  }
}

bool CommitAll(const std::vector<OutputFile*>& outputs, std::string& error) {
  bool ok = true;
  // The file that did not fit is named, not a later one whose last bytes found no room.
  for (OutputFile* output : outputs) {
    if (ok && output->WriteFailed()) ok = output->Finish(error);
  }
  for (OutputFile* output : outputs) ok = ok && output->Finish(error);
  for (OutputFile* output : outputs) ok = ok && output->Publish(error);
  // Whatever was not published goes.
  for (OutputFile* output : outputs) output->Discard();
  return ok;
}

}  // namespace hillmesh
