// The texture path from bytes to RGBA8: our checks on the raw BMP first (SDL would size its
// surface from the header alone), then SDL's decoder over the one in-memory copy (or ours for
// bit-field masks SDL has no format for), then top-down RGBA8 with alpha forced opaque.
// No graphics object is made here.
#include "backends/texture_file/texture_file.h"

#include <SDL.h>

#include <cstring>
#include <memory>
#include <new>

#include "backends/texture_file/bmp_bit_fields.h"
#include "backends/texture_file/bmp_checks.h"
#include "backends/texture_file/regular_file.h"

namespace hillmesh {

namespace {

struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

Result Refused(std::string_view name, const std::string& reason) {
  return Fail(D3DXERR_INVALIDDATA, std::string(name) + ": " + reason);
}

std::string SdlReason(const char* what) {
  const char* error = SDL_GetError();
  return std::string(what) + (error != nullptr && *error != '\0' ? std::string(": ") + error : "");
}

Result Decode(const std::uint8_t* data, std::size_t size, std::string_view name,
              std::int32_t maxDimension, TextureImage& out) {
  if (size > TextureFileMaxBytes) {
    return Refused(name, "file too large (" + std::to_string(size) + " bytes, at most " +
                             std::to_string(TextureFileMaxBytes) + ")");
  }
  BmpLayout layout;
  std::string reason;
  if (!CheckBmpHeaders(data, size, maxDimension, layout, reason) ||
      !CheckBmpPixels(data, size, layout, reason)) {
    return Refused(name, reason);
  }

  // SDL decodes bit fields only in the pixel orders it has a format for; every other set of
  // masks that passed the checks is decoded here, so that no valid file is refused.
  if (layout.Compression == BmpCompressionBitFields &&
      SDL_MasksToPixelFormatEnum(static_cast<int>(layout.BitCount), layout.RedMask,
                                 layout.GreenMask, layout.BlueMask,
                                 layout.AlphaMask) == SDL_PIXELFORMAT_UNKNOWN) {
    DecodeBitFields(data, layout, out);
    return Ok();
  }

  SDL_RWops* stream = SDL_RWFromConstMem(data, static_cast<int>(size));
  if (stream == nullptr) return Fail(E_OUTOFMEMORY, std::string(name) + ": not enough memory");
  SurfacePtr decoded(SDL_LoadBMP_RW(stream, 1));
  if (!decoded) return Refused(name, SdlReason("cannot decode"));
  if (decoded->w != layout.Width || decoded->h != layout.Height) {
    return Refused(name, "decoded size " + std::to_string(decoded->w) + " x " +
                             std::to_string(decoded->h) + " differs from the header's " +
                             std::to_string(layout.Width) + " x " + std::to_string(layout.Height));
  }
  SurfacePtr rgba(SDL_ConvertSurfaceFormat(decoded.get(), SDL_PIXELFORMAT_RGBA32, 0));
  if (!rgba) return Refused(name, SdlReason("cannot convert to RGBA"));
  decoded.reset();

  const std::size_t width = static_cast<std::size_t>(layout.Width);
  const std::size_t height = static_cast<std::size_t>(layout.Height);
  const std::size_t rowBytes = width * 4;
  out.Rgba.resize(rowBytes * height);
  const auto* source = static_cast<const std::uint8_t*>(rgba->pixels);
  for (std::size_t y = 0; y < height; ++y) {
    std::uint8_t* row = out.Rgba.data() + y * rowBytes;
    std::memcpy(row, source + y * static_cast<std::size_t>(rgba->pitch), rowBytes);
    // The file's alpha (if any) is not part of the texture: the surface is drawn opaque.
    for (std::size_t x = 3; x < rowBytes; x += 4) row[x] = 255;
  }
  out.Width = layout.Width;
  out.Height = layout.Height;
  return Ok();
}

}  // namespace

Result DecodeTextureBytes(const std::uint8_t* data, std::size_t size, std::string_view name,
                          std::int32_t maxDimension, TextureImage& out) {
  out = {};
  if (data == nullptr && size != 0) return Fail(E_POINTER, std::string(name) + ": no data");
  Result result;
  try {
    result = Decode(data, size, name, maxDimension, out);
  } catch (const std::bad_alloc&) {
    result = Fail(E_OUTOFMEMORY, std::string(name) + ": not enough memory");
  }
  if (result.Failed()) out = {};
  return result;
}

Result LoadTextureFile(const std::string& path, std::int32_t maxDimension, TextureImage& out) {
  out = {};
  std::vector<std::uint8_t> bytes;
  Result read = ReadRegularFile(path, TextureFileMaxBytes, bytes);
  if (read.Failed()) return read;
  return DecodeTextureBytes(bytes.data(), bytes.size(), path, maxDimension, out);
}

}  // namespace hillmesh
