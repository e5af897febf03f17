// Makes the viewer's texture: a 256 x 256, 24-bit BMP of grass, rock and snow laid out by a
// height-like fractal noise. Deterministic (fixed hash, no clock); reads nothing.
// Usage: hillmesh-texture-generator <output.bmp>. Writes to a temporary file, then renames.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Builds the whole BMP in memory, then writes it in one go. At each pixel centre a six-octave
// noise gives a height and a finer two-layer noise gives a grain; height picks the colour band and
// grain the shade within it. The noise blends hashed lattice points.
constexpr int Size = 256;

struct Rgb {
  double r, g, b;
};

// Unsigned arithmetic wraps by definition, so the result is the same on every platform. The shifts
// fold high bits into the low ones, which Lattice keeps.
std::uint32_t Hash(std::int32_t x, std::int32_t y, std::uint32_t seed) {
  std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                    static_cast<std::uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
  h ^= h >> 13;
  h *= 0x5BD1E995u;
  h ^= h >> 15;
  return h;
}

// The remainder of a negative number is negative in C++, hence the added period and second
// remainder: with period 4, -1 becomes 3 and 4 becomes 0.
double Lattice(std::int32_t x, std::int32_t y, std::int32_t period, std::uint32_t seed) {
  // Wrapping the lattice makes the texture tile without a seam.
  x = ((x % period) + period) % period;
  y = ((y % period) + period) % period;
  return static_cast<double>(Hash(x, y, seed) & 0xFFFFFF) / 16777215.0;
}

// The slope is zero at 0 and 1, so neighbouring cells meet without a crease.
double Smooth(double t) { return t * t * (3.0 - 2.0 * t); }

// Value noise in [0, 1] with `cells` lattice cells across the texture.
double ValueNoise(double u, double v, std::int32_t cells, std::uint32_t seed) {
  const double x = u * cells;
  const double y = v * cells;
  const auto x0 = static_cast<std::int32_t>(std::floor(x));
  const auto y0 = static_cast<std::int32_t>(std::floor(y));
  const double fx = Smooth(x - x0);
  const double fy = Smooth(y - y0);
  const double a = Lattice(x0, y0, cells, seed);
  const double b = Lattice(x0 + 1, y0, cells, seed);
  const double c = Lattice(x0, y0 + 1, cells, seed);
  const double d = Lattice(x0 + 1, y0 + 1, cells, seed);
  return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

// Amplitudes run from 1/2 down to 1/64 and sum to 63/64; dividing by that sum brings the total
// back to the 0 to 1 range. Adding the cell count to the seed gives each octave its own pattern.
double Fractal(double u, double v, std::uint32_t seed) {
  double total = 0.0;
  double amplitude = 0.5;
  double weight = 0.0;
  for (std::int32_t cells = 4; cells <= 128; cells *= 2) {
    total += amplitude * ValueNoise(u, v, cells, seed + static_cast<std::uint32_t>(cells));
    weight += amplitude;
    amplitude *= 0.5;
  }
  return total / weight;
}

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  t = std::clamp(t, 0.0, 1.0);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

Rgb Terrain(double height, double grain) {
  const Rgb grassLow{52, 104, 36};
  const Rgb grassHigh{96, 140, 52};
  const Rgb rock{118, 106, 92};
  const Rgb rockDark{82, 74, 66};
  const Rgb snow{238, 240, 246};
  Rgb grass = Mix(grassLow, grassHigh, grain);
  Rgb stone = Mix(rockDark, rock, grain);
  // Thresholds must rise, since each test relies on the returns before it. The narrow bands blend
  // their neighbours: height 0.53 is half grass, half stone.
  if (height < 0.50) return grass;
  if (height < 0.56) return Mix(grass, stone, (height - 0.50) / 0.06);
  if (height < 0.66) return stone;
  if (height < 0.70) return Mix(stone, snow, (height - 0.66) / 0.04);
  return Mix(snow, Rgb{210, 216, 228}, grain * 0.6);
}

// Clamps before narrowing, because the cast alone would wrap 256 to 0.
std::uint8_t Channel(double value) {
  return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) {
    out.push_back(static_cast<std::uint8_t>((v >> shift) & 0xFF));
  }
}

std::vector<std::uint8_t> MakeBitmap() {
  // BMP rows end on a four-byte boundary and no padding is written below, so Size must keep this a
  // multiple of four; 250 would give 750.
  constexpr std::uint32_t rowBytes = Size * 3;  // 768: already a multiple of four
  constexpr std::uint32_t pixelBytes = rowBytes * Size;
  std::vector<std::uint8_t> out;
  out.reserve(54 + pixelBytes);
  out.push_back('B');
  out.push_back('M');
  // The 14-byte file header and 40-byte info header make 54, also the pixel offset written below.
  Put32(out, 54 + pixelBytes);
  Put32(out, 0);
  Put32(out, 54);
  Put32(out, 40);  // BITMAPINFOHEADER
  Put32(out, Size);
  Put32(out, Size);  // positive height: rows bottom-up
  Put16(out, 1);
  Put16(out, 24);
  Put32(out, 0);  // BI_RGB
  Put32(out, pixelBytes);
  Put32(out, 2835);  // 72 dpi
  Put32(out, 2835);
  Put32(out, 0);
  Put32(out, 0);
  // Starts at the last row because the file stores the bottom row first; v therefore grows
  // downwards in the picture.
  for (int row = Size - 1; row >= 0; --row) {
    for (int column = 0; column < Size; ++column) {
      const double u = (column + 0.5) / Size;
      const double v = (row + 0.5) / Size;
      const double height = Fractal(u, v, 17u);
      // The weights add up to 1, so grain stays within 0 to 1.
      const double grain = ValueNoise(u, v, 64, 91u) * 0.7 + ValueNoise(u, v, 128, 7u) * 0.3;
      const Rgb colour = Terrain(height, grain);
      // 24-bit BMP pixels are stored blue, green, red.
      out.push_back(Channel(colour.b));
      out.push_back(Channel(colour.g));
      out.push_back(Channel(colour.r));
    }
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <output.bmp>\n", argc > 0 ? argv[0] : "texture-generator");
    return 2;
  }
  const std::string path = argv[1];
  const std::string temporary = path + ".tmp";
  const std::vector<std::uint8_t> bitmap = MakeBitmap();
  std::FILE* file = std::fopen(temporary.c_str(), "wb");
  if (file == nullptr) {
    std::perror(temporary.c_str());
    return 1;
  }
  const bool written = std::fwrite(bitmap.data(), 1, bitmap.size(), file) == bitmap.size();
  // Closing flushes buffered data, so a full disk may show up just here. It runs even after a
  // short write, so the file is closed before the rename or removal.
  const bool closed = std::fclose(file) == 0;
  if (!written || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::fprintf(stderr, "%s: cannot write the texture\n", path.c_str());
    std::remove(temporary.c_str());
    return 1;
  }
  return 0;
}
