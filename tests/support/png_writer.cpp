// PNG encoding with stored deflate blocks: signature, IHDR, one IDAT, IEND.
#include "support/png_writer.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace hillmesh {

namespace {

// Most significant byte first, the order PNG uses for its lengths, sizes and check sums: 640 goes
// out as 00 00 02 80.
void PutBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  out.push_back(static_cast<std::uint8_t>(v >> 24));
  out.push_back(static_cast<std::uint8_t>(v >> 16));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
  out.push_back(static_cast<std::uint8_t>(v));
}

// Appends length, type, data and CRC. Four characters of `type` are copied, which leaves out a
// literal's terminating null, and `typeAt` marks where the CRC's range begins.
void PutChunk(std::vector<std::uint8_t>& out, const char type[4],
              const std::vector<std::uint8_t>& data) {
  PutBig32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  // The chunk's CRC covers its type and data, not its length.
  PutBig32(out, Crc32(std::span(out).subspan(typeAt)));
}

}  // namespace

// Table-driven, a byte at a time, low bit first. The inversion on entry and exit cancels out
// between calls, so an earlier result passed as `crc` continues the sum over more bytes; empty
// input returns `crc` unchanged.
std::uint32_t Crc32(std::span<const std::uint8_t> bytes, std::uint32_t crc) {
  static constexpr auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// `a` starts at 1, so empty input gives 1 and a single zero byte gives 0x00010001. Reducing at
// each step keeps both sums below 65521, so they fit their 16-bit halves and cannot overflow.
std::uint32_t Adler32(std::span<const std::uint8_t> bytes) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : bytes) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

std::vector<std::uint8_t> EncodePng(const RgbImage& image) {
  // Scanlines: filter type 0, then R, G, B per pixel.
  std::vector<std::uint8_t> raw;
  raw.reserve(static_cast<std::size_t>(image.Height) * (1 + 3 * image.Width));
  for (int y = 0; y < image.Height; ++y) {
    raw.push_back(0);
    for (int x = 0; x < image.Width; ++x) {
      const std::uint32_t p = image.At(x, y);
      raw.push_back(static_cast<std::uint8_t>(p >> 16));
      raw.push_back(static_cast<std::uint8_t>(p >> 8));
      raw.push_back(static_cast<std::uint8_t>(p));
    }
  }

  std::vector<std::uint8_t> z = {0x78, 0x01};  // deflate, 32K window, no dictionary
  std::size_t at = 0;
  // A stored block's length field has 16 bits, so longer data is split: 65620 bytes become blocks
  // of 65535 and 85. The body runs once even for empty data, because the stream needs a final
  // block.
  do {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    z.push_back(last ? 1 : 0);  // BFINAL, BTYPE 00 (stored)
    // The length and its complement go low byte first, unlike PNG's own integers: 85 is written 55
    // 00 AA FF.
    z.push_back(static_cast<std::uint8_t>(n));
    z.push_back(static_cast<std::uint8_t>(n >> 8));
    z.push_back(static_cast<std::uint8_t>(~n));
    z.push_back(static_cast<std::uint8_t>(~n >> 8));
    z.insert(z.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
             raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  // The zlib trailer sums the scanlines themselves, not the block headers around them.
  PutBig32(z, Adler32(raw));

  std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<std::uint8_t> header;
  PutBig32(header, static_cast<std::uint32_t>(image.Width));
  PutBig32(header, static_cast<std::uint32_t>(image.Height));
  header.insert(header.end(),
                {8, 2, 0, 0, 0});  // 8 bits, truecolour, deflate, no filter, no interlace
  PutChunk(out, "IHDR", header);
  PutChunk(out, "IDAT", z);
  PutChunk(out, "IEND", {});
  return out;
}

bool SavePng(const RgbImage& image, const std::string& path, std::string& error) {
  const std::vector<std::uint8_t> bytes = EncodePng(image);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) {
    error = path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Kept before fclose, which may overwrite errno. The close is checked too, since buffered bytes
  // may reach the disk only then.
  const int writeErrno = errno;
  if (std::fclose(file) != 0 || !written) {
    error = path + ": " + std::strerror(written ? errno : writeErrno);
    std::remove(path.c_str());  // nothing half-written
    return false;
  }
  return true;
}

}  // namespace hillmesh
