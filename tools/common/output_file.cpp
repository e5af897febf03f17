// The target is classified once, after following its links: missing or regular goes through a
// temporary created with O_EXCL under a name that carries the process id, then fsync and
// rename; a device or FIFO is opened for writing as it is. The temporary is entered in the
// interrupt clean-up table for as long as it exists.
#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "interrupt_cleanup.h"

namespace hillmesh {

namespace {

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

// The kernel's own limit on links followed in one lookup.
constexpr int MaxLinks = 40;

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
    path = link.front() == '/' ? link : Folder(path) + "/" + link;
  }
  errno = ELOOP;
  return false;
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

bool OutputFile::Open(const std::string& target, std::string& error) {
  Discard();
  target_ = target;
  path_ = target;
  inPlace_ = false;
  keep_ = false;
  if (target.empty() || target.back() == '/') {
    error = target + ": not a file name";
    return false;
  }
  struct stat info = {};
  bool exists = false;
  if (!FollowLinks(path_, info, exists)) {
    error = target + ": cannot create: " + std::strerror(errno);
    return false;
  }
  if (exists && S_ISDIR(info.st_mode)) {
    error = target + ": is a folder, not a file";
    return false;
  }
  if (exists && (S_ISCHR(info.st_mode) || S_ISFIFO(info.st_mode))) {
    // As a shell's redirection does: a FIFO waits here for its reader.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd < 0 || (stream_ = ::fdopen(fd, "wb")) == nullptr) {
      error = target + ": cannot write: " + std::strerror(errno);
      if (fd >= 0) ::close(fd);
      return false;
    }
    inPlace_ = true;
    std::setvbuf(stream_, nullptr, _IOFBF, 1 << 20);
    return true;
  }
  if (exists && !S_ISREG(info.st_mode)) {
    error = target + ": is neither a regular file, a character device nor a FIFO";
    return false;
  }
  if (exists) {
    // cp's rule: a file this user may not write is not replaced, even in a folder it may write.
    if (::faccessat(AT_FDCWD, path_.c_str(), W_OK, AT_EACCESS) != 0) {
      error = target + ": cannot write: " + std::strerror(errno);
      return false;
    }
    keep_ = true;
    mode_ = info.st_mode & 07777;
    owner_ = info.st_uid;
    group_ = info.st_gid;
  }

  const std::string stem = Folder(path_) + "/." + BaseName(path_) + ".tmp-" +
                           std::to_string(static_cast<long>(::getpid())) + "-";
  // O_EXCL: never write into a file someone else made; a clash just tries the next name.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string name = stem + std::to_string(attempt);
    int fd = -1;
    {
      // Created and entered for clean-up as one step: a signal between would leave it.
      HeldSignals held;
      fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd >= 0) cleanup_ = RememberTemporary(name.c_str());
    }
    if (fd < 0) {
      if (errno == EEXIST) continue;
      error = target + ": cannot create: " + std::strerror(errno);
      return false;
    }
    temporary_ = name;
    stream_ = ::fdopen(fd, "wb");
    if (stream_ == nullptr) {
      error = target + ": cannot create: " + std::strerror(errno);
      ::close(fd);
      Discard();
      return false;
    }
    // A large buffer: the writers hand over one row or one vertex at a time.
    std::setvbuf(stream_, nullptr, _IOFBF, 1 << 20);
    return true;
  }
  error = target + ": cannot create: no free temporary name";
  return false;
}

bool OutputFile::Commit(std::string& error) { return Finish(error) && Publish(error); }

bool OutputFile::Finish(std::string& error) {
  if (stream_ == nullptr) {
    error = target_ + ": not open";
    return false;
  }
  errno = 0;
  bool ok = std::fflush(stream_) == 0 && std::ferror(stream_) == 0;
  int reason = ok ? 0 : errno;
  const int fd = ::fileno(stream_);
  if (ok && !inPlace_ && keep_) {
    // The owner first: changing it clears set-id bits that the mode then puts back.
    if (::fchown(fd, owner_, group_) != 0) {
      // Not ours to give away: the file becomes this user's, as any new file would.
    }
    if (::fchmod(fd, mode_) != 0) {
      ok = false;
      reason = errno;
    }
  }
  if (ok && !inPlace_ && ::fsync(fd) != 0) {
    ok = false;
    reason = errno;
  }
  if (std::fclose(stream_) != 0 && ok) {
    ok = false;
    reason = errno;
  }
  stream_ = nullptr;
  if (!ok) {
    error = target_ + ": cannot write: " + std::strerror(reason != 0 ? reason : EIO);
    Discard();
    return false;
  }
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
  {
    HeldSignals held;
    if (::rename(temporary_.c_str(), path_.c_str()) == 0) {
      ForgetTemporary(cleanup_);
      cleanup_ = -1;
      temporary_.clear();
      return true;
    }
  }
  error = target_ + ": cannot write: " + std::strerror(errno);
  Discard();
  return false;
}

void OutputFile::Discard() {
  finished_ = false;
  if (stream_ != nullptr) {
    std::fclose(stream_);
    stream_ = nullptr;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    ForgetTemporary(cleanup_);
    cleanup_ = -1;
    temporary_.clear();
  }
}

bool CommitAll(const std::vector<OutputFile*>& outputs, std::string& error) {
  bool ok = true;
  for (OutputFile* output : outputs) ok = ok && output->Finish(error);
  for (OutputFile* output : outputs) ok = ok && output->Publish(error);
  // Whatever was not published goes.
  for (OutputFile* output : outputs) output->Discard();
  return ok;
}

}  // namespace hillmesh
