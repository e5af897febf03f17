// The obj's three files are committed together: the picture and the library first, the obj
// that names them last, so that a reader never finds an obj whose material is missing.
#include "export_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "command_line.h"
#include "output_file.h"
#include "picture_kind.h"

namespace hillmesh {

namespace {

// Owns the descriptor so that every early return closes it.
struct FileDescriptor {
  int fd = -1;
  ~FileDescriptor() {
    if (fd >= 0) ::close(fd);
  }
};

int WriteToStandardOutput(const ExportOptions& options, const ExportSurface& surface,
                          std::string& error) {
  // Before any output: the writers hand over one row at a time.
  std::setvbuf(stdout, nullptr, _IOFBF, 1 << 20);
  options.Format->Write(surface, stdout);
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    const int reason = errno != 0 ? errno : EIO;
    error = std::string("standard output: cannot write: ") + std::strerror(reason);
    return ExitFailure;
  }
  return ExitOk;
}

// True when the open file `a` of `size` bytes holds the same bytes as the file at `path`.
bool SameBytes(int a, std::uint64_t size, const std::string& path) {
  FileDescriptor b{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
  struct stat info = {};
  if (b.fd < 0 || ::fstat(b.fd, &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) != size) {
    return false;
  }
  char left[65536];
  char right[sizeof left];
  for (off_t at = 0;;) {
    const ssize_t got = ::pread(a, left, sizeof left, at);
    if (got < 0) return false;
    if (got == 0) return true;
    for (ssize_t have = 0; have < got;) {
      const ssize_t more =
          ::pread(b.fd, right + have, static_cast<std::size_t>(got - have), at + have);
      if (more <= 0) return false;
      have += more;
    }
    if (std::memcmp(left, right, static_cast<std::size_t>(got)) != 0) return false;
    at += got;
  }
}

// Copies the open picture `source` into `copy`; false when a read fails.
bool CopyPicture(int source, std::FILE* copy, std::string& reason) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(source, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      reason = std::string("cannot read: ") + std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    std::fwrite(buffer, 1, static_cast<std::size_t>(got), copy);
  }
}

}  // namespace

int WriteExport(const ExportOptions& options, ExportSurface& surface, std::string& error) {
  if (options.Output == StandardOutput) return WriteToStandardOutput(options, surface, error);
  const bool obj = !options.Format->Abilities.CompanionExtension.empty();

  // The picture is input: it is checked before any output exists.
  FileDescriptor picture;
  bool copyPicture = false;
  const std::string copyPath =
      options.TexturePath.empty() ? "" : TextureCopyPath(options.Output, options.TexturePath);
  if (!options.TexturePath.empty()) {
    auto fail = [&](const std::string& reason) {
      error = "--texture: " + options.TexturePath + ": " + reason;
      return ExitUsage;
    };
    // Non-blocking so that a FIFO given by mistake is refused instead of waited on.
    picture.fd = ::open(options.TexturePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (picture.fd < 0) return fail(std::string("cannot open: ") + std::strerror(errno));
    struct stat source = {};
    if (::fstat(picture.fd, &source) != 0) {
      return fail(std::string("cannot read: ") + std::strerror(errno));
    }
    if (!S_ISREG(source.st_mode)) return fail("not a regular file");
    unsigned char header[PictureHeaderBytes];
    const ssize_t got = ::pread(picture.fd, header, sizeof header, 0);
    if (got < 0) return fail(std::string("cannot read: ") + std::strerror(errno));
    const auto size = static_cast<std::uint64_t>(source.st_size);
    if (RecognisePicture(header, static_cast<std::size_t>(got), size) == PictureKind::None) {
      return fail("not a picture a material can name (BMP, PNG or JPEG)");
    }
    struct stat there = {};
    if (::stat(copyPath.c_str(), &there) == 0) {
      // Already beside the output, itself or the same bytes: the material names it there.
      // Anything else of that name is someone's file, and stays as it is.
      const bool same = (there.st_dev == source.st_dev && there.st_ino == source.st_ino) ||
                        SameBytes(picture.fd, size, copyPath);
      if (!same) {
        error = "--texture: " + copyPath + ": a different file of that name is already there";
        return ExitUsage;
      }
    } else {
      copyPicture = true;
    }
  }

  OutputFile output;
  OutputFile library;
  OutputFile copy;
  if (!output.Open(options.Output, error)) return ExitFailure;
  if (obj) {
    const std::string libraryPath = MaterialPath(options.Output);
    if (!library.Open(libraryPath, error)) return ExitFailure;
    surface.MaterialLibrary = FileName(libraryPath);
    WriteMaterialLibrary(options.TexturePath.empty() ? "" : FileName(copyPath), library.Stream());
  }
  if (copyPicture) {
    if (!copy.Open(copyPath, error)) return ExitFailure;
    std::string reason;
    if (!CopyPicture(picture.fd, copy.Stream(), reason)) {
      error = "--texture: " + options.TexturePath + ": " + reason;
      return ExitUsage;
    }
  }
  options.Format->Write(surface, output.Stream());
  std::vector<OutputFile*> together;
  if (copyPicture) together.push_back(&copy);
  if (obj) together.push_back(&library);
  together.push_back(&output);
  return CommitAll(together, error) ? ExitOk : ExitFailure;
}

}  // namespace hillmesh
