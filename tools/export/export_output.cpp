// An output's files are committed together: the picture and the file beside it (an obj's
// library, a gltf's buffer) first, the output that names them last, so that a reader never
// finds an output whose parts are missing.
#include "export_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "backends/texture_file/texture_file.h"
#include "command_line.h"
#include "file_descriptor.h"
#include "output_file.h"
#include "path_names.h"
#include "picture_kind.h"
#include "png_image.h"

namespace hillmesh {

namespace {

int WriteToStandardOutput(const ExportOptions& options, const ExportSurface& surface,
                          std::string& error) {
  OutputFile output;
  if (!output.OpenStandardOutput(error)) return ExitFailure;
  options.Format->Write(surface, output.Stream());
  return output.Commit(error) ? ExitOk : ExitFailure;
}

// True when the open file `a` of `size` bytes holds the same bytes as the file at `path`.
bool SameBytes(int a, std::uint64_t size, const std::string& path) {
  const FileDescriptor b(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info = {};
  if (!b.Valid() || ::fstat(b.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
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
          ::pread(b.Get(), right + have, static_cast<std::size_t>(got - have), at + have);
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

// Reads the whole open file `fd` into `bytes`; false with the reason when a read fails or the
// file is larger than `limit`.
bool ReadPicture(int fd, std::uint64_t limit, std::vector<unsigned char>& bytes,
                 std::string& reason) {
  bytes.clear();
  unsigned char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      reason = std::string("cannot read: ") + std::strerror(errno);
      return false;
    }
    if (got == 0) return true;
    if (bytes.size() + static_cast<std::size_t>(got) > limit) {
      reason = "larger than a glTF file can hold";
      return false;
    }
    bytes.insert(bytes.end(), buffer, buffer + got);
  }
}

// True when the file at `path` is a regular file holding exactly `bytes`.
bool HoldsBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
  const FileDescriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  struct stat info = {};
  if (!file.Valid() || ::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) ||
      static_cast<std::uint64_t>(info.st_size) != bytes.size()) {
    return false;
  }
  std::vector<unsigned char> there;
  std::string reason;
  return ReadPicture(file.Get(), bytes.size(), there, reason) && there == bytes;
}

// The picture as glTF takes it: a PNG or JPEG as it is, a BMP decoded as the viewer decodes
// it and encoded as PNG under its own name with .png.
bool GltfPicture(int fd, PictureKind kind, const std::string& path, ExportPicture& picture,
                 std::string& reason) {
  std::vector<unsigned char> bytes;
  if (!ReadPicture(fd, std::uint64_t{1} << 30, bytes, reason)) return false;
  const std::string name = FileName(path);
  if (kind != PictureKind::Bmp) {
    picture = {name, kind == PictureKind::Png ? "image/png" : "image/jpeg", std::move(bytes)};
    return true;
  }
  TextureImage image;
  const Result decoded =
      DecodeTextureBytes(bytes.data(), bytes.size(), name, TextureMaxSide, image);
  if (decoded.Failed()) {
    // The description begins with the name the message already gives.
    const std::string& said = decoded.Description;
    reason = said.rfind(name + ": ", 0) == 0 ? said.substr(name.size() + 2) : said;
    return false;
  }
  PngPicture png;
  png.Width = static_cast<std::uint32_t>(image.Width);
  png.Height = static_cast<std::uint32_t>(image.Height);
  png.Rgb.reserve(image.Rgba.size() / 4 * 3);
  for (std::size_t k = 0; k + 3 < image.Rgba.size(); k += 4) {
    png.Rgb.insert(png.Rgb.end(), image.Rgba.begin() + static_cast<std::ptrdiff_t>(k),
                   image.Rgba.begin() + static_cast<std::ptrdiff_t>(k + 3));
  }
  std::vector<unsigned char> encoded;
  if (!EncodePng(png, encoded, reason)) return false;
  const std::string_view ext = Extension(name);
  picture = {name.substr(0, name.size() - ext.size()) + ".png", "image/png", std::move(encoded)};
  return true;
}

}  // namespace

int WriteExport(const ExportOptions& options, ExportSurface& surface, std::string& error) {
  const FormatAbilities& can = options.Format->Abilities;

  // The picture is input: it is checked before any output exists.
  FileDescriptor picture;
  bool copyPicture = false;
  std::string copyPath =
      options.TexturePath.empty() ? "" : TextureCopyPath(options.Output, options.TexturePath);
  if (!options.TexturePath.empty()) {
    auto fail = [&](const std::string& reason) {
      error = "--texture: " + options.TexturePath + ": " + reason;
      return ExitUsage;
    };
    // Non-blocking so that a FIFO given by mistake is refused instead of waited on.
    picture.Reset(::open(options.TexturePath.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!picture.Valid()) return fail(std::string("cannot open: ") + std::strerror(errno));
    struct stat source = {};
    if (::fstat(picture.Get(), &source) != 0) {
      return fail(std::string("cannot read: ") + std::strerror(errno));
    }
    if (!S_ISREG(source.st_mode)) return fail("not a regular file");
    unsigned char header[PictureHeaderBytes];
    const ssize_t got = ::pread(picture.Get(), header, sizeof header, 0);
    if (got < 0) return fail(std::string("cannot read: ") + std::strerror(errno));
    const auto size = static_cast<std::uint64_t>(source.st_size);
    const PictureKind kind = RecognisePicture(header, static_cast<std::size_t>(got), size);
    if (kind == PictureKind::None) {
      return fail("not a picture a material can name (BMP, PNG or JPEG)");
    }
    if (can.Picture == MaterialPicture::PngOrJpeg) {
      std::string reason;
      if (!GltfPicture(picture.Get(), kind, options.TexturePath, surface.Picture, reason)) {
        return fail(reason);
      }
    }
    if (can.PictureInside) {
      copyPath.clear();
    } else if (can.Picture == MaterialPicture::PngOrJpeg) {
      // Under the name of the picture glTF takes, which for a BMP is another.
      copyPath = TextureCopyPath(options.Output, surface.Picture.Name);
      try {
        CheckPictureCopy(options, copyPath);
      } catch (const UsageError& e) {
        error = e.what();
        return ExitUsage;
      }
    }
    struct stat there = {};
    if (copyPath.empty()) {
      // Nothing beside the output.
    } else if (::stat(copyPath.c_str(), &there) == 0) {
      // Already beside the output, itself or the same bytes: the material names it there.
      // Anything else of that name is someone's file, and stays as it is.
      const bool same = can.Picture == MaterialPicture::PngOrJpeg
                            ? HoldsBytes(copyPath, surface.Picture.Bytes)
                            : (there.st_dev == source.st_dev && there.st_ino == source.st_ino) ||
                                  SameBytes(picture.Get(), size, copyPath);
      if (!same) {
        error = "--texture: " + copyPath + ": a different file of that name is already there";
        return ExitUsage;
      }
    } else {
      copyPicture = true;
    }
  }
  if (options.Output == StandardOutput) return WriteToStandardOutput(options, surface, error);

  OutputFile output;
  OutputFile companion;
  OutputFile copy;
  if (!output.Open(options.Output, error)) return ExitFailure;
  const std::string companionPath = CompanionPath(options.Output, *options.Format);
  switch (can.Beside) {
    case Companion::None: break;
    case Companion::MaterialLibrary:
      if (!companion.Open(companionPath, error)) return ExitFailure;
      surface.MaterialLibrary = FileName(companionPath);
      WriteMaterialLibrary(copyPath.empty() ? "" : FileName(copyPath), companion.Stream());
      // The small files take their room first, so that a full disk is met by the large one.
      if (!companion.Finish(error)) return ExitFailure;
      break;
    case Companion::Buffer:
      if (!companion.Open(companionPath, error)) return ExitFailure;
      surface.BufferName = FileName(companionPath);
      surface.BufferStream = companion.Stream();
      break;
  }
  if (copyPicture) {
    if (!copy.Open(copyPath, error)) return ExitFailure;
    if (can.Picture == MaterialPicture::PngOrJpeg) {
      const std::vector<unsigned char>& bytes = surface.Picture.Bytes;
      std::fwrite(bytes.data(), 1, bytes.size(), copy.Stream());
    } else {
      std::string reason;
      if (!CopyPicture(picture.Get(), copy.Stream(), reason)) {
        error = "--texture: " + options.TexturePath + ": " + reason;
        return ExitUsage;
      }
    }
    if (!copy.Finish(error)) return ExitFailure;
  }
  options.Format->Write(surface, output.Stream());
  std::vector<OutputFile*> together;
  if (copyPicture) together.push_back(&copy);
  if (can.Beside != Companion::None) together.push_back(&companion);
  together.push_back(&output);
  return CommitAll(together, error) ? ExitOk : ExitFailure;
}

}  // namespace hillmesh
