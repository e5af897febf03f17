// Whole-file reading for the texture: open without blocking, insist on a regular file, check
// the size, then read. The descriptor is closed on every path.
#include "backends/texture_file/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace hillmesh {

namespace {

struct FileDescriptor {
  int Value = -1;
  ~FileDescriptor() {
    if (Value >= 0) ::close(Value);
  }
};

Result FailWith(HRESULT code, const std::string& path, const std::string& reason) {
  return Fail(code, path + ": " + reason);
}

}  // namespace

Result ReadRegularFile(const std::string& path, std::size_t maxBytes,
                       std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  FileDescriptor fd;
  // O_NONBLOCK: opening a FIFO with no writer would otherwise wait forever.
  fd.Value = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd.Value < 0) {
    const int error = errno;
    if (error == ENOENT || error == ENOTDIR)
      return FailWith(D3DERR_NOTFOUND, path, "file not found");
    return FailWith(E_FAIL, path, std::string("cannot open: ") + std::strerror(error));
  }
  struct stat info = {};
  if (::fstat(fd.Value, &info) != 0) {
    return FailWith(E_FAIL, path, std::string("cannot read: ") + std::strerror(errno));
  }
  if (!S_ISREG(info.st_mode)) return FailWith(E_FAIL, path, "not a regular file");
  // Non-blocking mode was only for the open; a regular file is read the ordinary way.
  const int flags = ::fcntl(fd.Value, F_GETFL);
  if (flags >= 0) ::fcntl(fd.Value, F_SETFL, flags & ~O_NONBLOCK);
  if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > maxBytes) {
    return FailWith(D3DXERR_INVALIDDATA, path,
                    "file too large (" + std::to_string(info.st_size) + " bytes, at most " +
                        std::to_string(maxBytes) + ")");
  }
  const std::size_t expected = static_cast<std::size_t>(info.st_size);
  try {
    bytes.resize(expected);
  } catch (const std::bad_alloc&) {
    return FailWith(E_OUTOFMEMORY, path, "not enough memory");
  }
  // The file may shrink while it is read; what was read is what is decoded. It is never read
  // past the size seen above, so a file that grows cannot exceed the cap.
  std::size_t done = 0;
  while (done < expected) {
    const ssize_t got = ::read(fd.Value, bytes.data() + done, expected - done);
    if (got < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      bytes.clear();
      return FailWith(E_FAIL, path, std::string("cannot read: ") + std::strerror(error));
    }
    if (got == 0) break;
    done += static_cast<std::size_t>(got);
  }
  bytes.resize(done);
  return Ok();
}

}  // namespace hillmesh
