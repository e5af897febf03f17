// Makes the window icon from the project's artwork (packaging/hillmesh.svg) at build time: it
// rasterises the drawing at each icon size and writes a C++ source that holds the pixels in
// the order the _NET_WM_ICON property takes them (width, height, then ARGB rows, per size).
// It reads only the shapes the artwork uses: a filled rectangle with rounded corners and
// stroked paths of M, H and line-to points with round caps and joins, inside groups that pass
// their paint on. Anything else is refused, naming it, so that new artwork cannot be drawn
// wrong without a word. Usage: hillmesh-icon-rasteriser ARTWORK.svg OUTPUT.cpp
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Sizes that window managers and task switchers pick from.
constexpr int IconSizes[] = {16, 24, 32, 48, 64, 128};
// Samples per pixel side: 8 x 8 coverage levels are finer than an 8-bit alpha shows at edges.
constexpr int Samples = 8;

struct Rgb {
  double R = 0, G = 0, B = 0;  // 0 to 1
};

struct Paint {
  std::optional<Rgb> Fill;
  std::optional<Rgb> Stroke;
  double StrokeWidth = 1.0;
};

struct Point {
  double X = 0, Y = 0;
};

// A shape in the artwork's coordinates, painted in document order.
struct Shape {
  bool IsRect = false;
  double X = 0, Y = 0, Width = 0, Height = 0, Radius = 0;  // the rectangle
  std::vector<std::vector<Point>> Lines;                   // the path's polylines
  Paint How;
};

[[noreturn]] void Refuse(const std::string& why) {
  std::fprintf(stderr, "hillmesh-icon-rasteriser: %s\n", why.c_str());
  std::exit(1);
}

std::optional<std::string> Attribute(const std::string& tag, const std::string& name) {
  const std::string key = " " + name + "=\"";
  std::size_t at = tag.find(key);
  if (at == std::string::npos) {
    // The first attribute may follow a line break rather than a space.
    for (const char* gap : {"\n", "\t"}) {
      at = tag.find(std::string(gap) + name + "=\"");
      if (at != std::string::npos) break;
    }
    if (at == std::string::npos) return std::nullopt;
  }
  const std::size_t begin = at + key.size();
  const std::size_t end = tag.find('"', begin);
  if (end == std::string::npos) Refuse("unterminated attribute " + name);
  return tag.substr(begin, end - begin);
}

double Number(const std::string& text, const std::string& what) {
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end == text.c_str() || *end != '\0') Refuse("not a number for " + what + ": " + text);
  return value;
}

std::optional<Rgb> Colour(const std::string& text) {
  if (text == "none") return std::nullopt;
  if (text.size() != 7 || text[0] != '#') Refuse("colour not in #RRGGBB form: " + text);
  const long value = std::strtol(text.c_str() + 1, nullptr, 16);
  return Rgb{static_cast<double>((value >> 16) & 0xFF) / 255.0,
             static_cast<double>((value >> 8) & 0xFF) / 255.0,
             static_cast<double>(value & 0xFF) / 255.0};
}

// The paint of an element: its parent's, with what the element sets itself.
Paint PaintOf(const std::string& tag, Paint paint) {
  if (auto fill = Attribute(tag, "fill")) paint.Fill = Colour(*fill);
  if (auto stroke = Attribute(tag, "stroke")) paint.Stroke = Colour(*stroke);
  if (auto width = Attribute(tag, "stroke-width")) {
    paint.StrokeWidth = Number(*width, "stroke-width");
  }
  for (const char* rounded : {"stroke-linecap", "stroke-linejoin"}) {
    if (auto value = Attribute(tag, rounded); value && *value != "round") {
      Refuse(std::string(rounded) + " other than round: " + *value);
    }
  }
  return paint;
}

// M x y (then line-to pairs), H x, with absolute coordinates only.
std::vector<std::vector<Point>> PathLines(const std::string& d) {
  std::vector<std::vector<Point>> lines;
  std::istringstream in(d);
  char command = 0;
  while (in >> std::ws && !in.eof()) {
    const int next = in.peek();
    if (std::isalpha(next)) {
      command = static_cast<char>(in.get());
      if (command != 'M' && command != 'H') {
        Refuse(std::string("path command ") + command + " (only M, H and line-to points)");
      }
      if (command == 'M') lines.emplace_back();
      continue;
    }
    if (lines.empty()) Refuse("path does not begin with M");
    double x = 0;
    if (!(in >> x)) Refuse("bad number in path data");
    if (command == 'H') {
      lines.back().push_back(Point{x, lines.back().back().Y});
    } else {
      double y = 0;
      if (!(in >> y)) Refuse("path point without y");
      lines.back().push_back(Point{x, y});
    }
  }
  return lines;
}

struct Artwork {
  double Side = 0;  // the square view box's side, in the artwork's units
  std::vector<Shape> Shapes;
};

Artwork ReadArtwork(const std::string& text) {
  Artwork art;
  std::vector<Paint> groups{Paint{Rgb{}, std::nullopt, 1.0}};  // SVG's initial paint: black fill
  std::size_t at = 0;
  while ((at = text.find('<', at)) != std::string::npos) {
    if (text.compare(at, 4, "<!--") == 0) {
      at = text.find("-->", at);
      if (at == std::string::npos) Refuse("unterminated comment");
      continue;
    }
    const std::size_t end = text.find('>', at);
    if (end == std::string::npos) Refuse("unterminated tag");
    const std::string tag = text.substr(at, end + 1 - at);
    at = end + 1;
    std::size_t nameEnd = tag.size() > 1 && tag[1] == '/' ? 2 : 1;  // a closing tag's /
    while (nameEnd < tag.size() && !std::isspace(static_cast<unsigned char>(tag[nameEnd])) &&
           tag[nameEnd] != '>' && tag[nameEnd] != '/') {
      ++nameEnd;
    }
    const std::string name = tag.substr(1, nameEnd - 1);
    if (name == "?xml" || name == "/svg") continue;
    if (name == "svg") {
      const std::optional<std::string> box = Attribute(tag, "viewBox");
      if (!box) Refuse("svg without a viewBox");
      double x = 0, y = 0, w = 0, h = 0;
      std::istringstream numbers(*box);
      if (!(numbers >> x >> y >> w >> h) || x != 0 || y != 0 || w != h || w <= 0) {
        Refuse("view box is not a square from the origin: " + *box);
      }
      art.Side = w;
    } else if (name == "g") {
      groups.push_back(PaintOf(tag, groups.back()));
    } else if (name == "/g") {
      if (groups.size() == 1) Refuse("</g> without <g>");
      groups.pop_back();
    } else if (name == "rect") {
      Shape rect;
      rect.IsRect = true;
      rect.How = PaintOf(tag, groups.back());
      if (rect.How.Stroke) Refuse("stroked rectangle");
      rect.X = Number(Attribute(tag, "x").value_or("0"), "x");
      rect.Y = Number(Attribute(tag, "y").value_or("0"), "y");
      rect.Width = Number(Attribute(tag, "width").value_or(""), "width");
      rect.Height = Number(Attribute(tag, "height").value_or(""), "height");
      rect.Radius = Number(Attribute(tag, "rx").value_or("0"), "rx");
      if (Attribute(tag, "ry")) Refuse("rectangle with ry");
      art.Shapes.push_back(rect);
    } else if (name == "path") {
      Shape path;
      path.How = PaintOf(tag, groups.back());
      if (path.How.Fill) Refuse("filled path (only stroked ones)");
      const std::optional<std::string> d = Attribute(tag, "d");
      if (!d) Refuse("path without d");
      path.Lines = PathLines(*d);
      art.Shapes.push_back(path);
    } else {
      Refuse("element <" + name + ">");
    }
  }
  if (art.Side == 0) Refuse("no <svg> element");
  return art;
}

double SegmentDistance(Point p, Point a, Point b) {
  const double dx = b.X - a.X, dy = b.Y - a.Y;
  const double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / length2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = p.X - (a.X + t * dx), ey = p.Y - (a.Y + t * dy);
  return std::sqrt(ex * ex + ey * ey);
}

bool Covers(const Shape& shape, Point p) {
  if (shape.IsRect) {
    if (p.X < shape.X || p.Y < shape.Y || p.X >= shape.X + shape.Width ||
        p.Y >= shape.Y + shape.Height) {
      return false;
    }
    // Outside a corner's quarter circle only where both coordinates lie within the radius.
    const double r = std::min({shape.Radius, shape.Width / 2, shape.Height / 2});
    const double cx = std::clamp(p.X, shape.X + r, shape.X + shape.Width - r);
    const double cy = std::clamp(p.Y, shape.Y + r, shape.Y + shape.Height - r);
    return (p.X - cx) * (p.X - cx) + (p.Y - cy) * (p.Y - cy) <= r * r;
  }
  // Round caps and joins: the stroke is every point within half its width of the line.
  const double half = shape.How.StrokeWidth / 2;
  for (const std::vector<Point>& line : shape.Lines) {
    for (std::size_t i = 0; i < line.size(); ++i) {
      const Point b = line[i];
      const Point a = i == 0 ? b : line[i - 1];
      if (SegmentDistance(p, a, b) <= half) return true;
    }
  }
  return false;
}

// One size: ARGB, not premultiplied, rows from the top.
std::vector<std::uint32_t> Rasterise(const Artwork& art, int size) {
  std::vector<std::uint32_t> pixels;
  const double scale = art.Side / size;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      double r = 0, g = 0, b = 0, a = 0;  // premultiplied sums over the samples
      for (int sy = 0; sy < Samples; ++sy) {
        for (int sx = 0; sx < Samples; ++sx) {
          const Point p{(x + (sx + 0.5) / Samples) * scale, (y + (sy + 0.5) / Samples) * scale};
          std::optional<Rgb> top;
          for (const Shape& shape : art.Shapes) {
            if (Covers(shape, p)) top = shape.IsRect ? shape.How.Fill : shape.How.Stroke;
          }
          if (top) {
            r += top->R, g += top->G, b += top->B, a += 1;
          }
        }
      }
      const auto byte = [](double v) {
        return static_cast<std::uint32_t>(std::lround(std::clamp(v, 0.0, 1.0) * 255.0));
      };
      const double n = Samples * Samples;
      const std::uint32_t alpha = byte(a / n);
      if (alpha == 0) {
        pixels.push_back(0);
        continue;
      }
      pixels.push_back(alpha << 24 | byte(r / a) << 16 | byte(g / a) << 8 | byte(b / a));
    }
  }
  return pixels;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s ARTWORK.svg OUTPUT.cpp\n", argv[0]);
    return 2;
  }
  std::ifstream in(argv[1]);
  if (!in) Refuse(std::string("cannot read ") + argv[1]);
  std::stringstream text;
  text << in.rdbuf();
  const Artwork art = ReadArtwork(text.str());

  std::vector<std::uint32_t> cardinals;
  for (const int size : IconSizes) {
    cardinals.push_back(static_cast<std::uint32_t>(size));
    cardinals.push_back(static_cast<std::uint32_t>(size));
    const std::vector<std::uint32_t> pixels = Rasterise(art, size);
    cardinals.insert(cardinals.end(), pixels.begin(), pixels.end());
  }
  std::ostringstream out;
  out << "// Made by hillmesh-icon-rasteriser from the project's artwork; not edited by hand.\n"
      << "#include \"backends/sdl/window_icon.h\"\n\n"
      << "namespace hillmesh {\n\n"
      << "const std::uint32_t WindowIconCardinals[] = {\n";
  char hex[16];
  for (std::size_t i = 0; i < cardinals.size(); ++i) {
    std::snprintf(hex, sizeof hex, "0x%08x,", static_cast<unsigned>(cardinals[i]));
    out << (i % 8 == 0 ? "    " : " ") << hex << (i % 8 == 7 ? "\n" : "");
  }
  out << "\n};\nconst std::size_t WindowIconCardinalCount = " << cardinals.size() << ";\n\n"
      << "}  // namespace hillmesh\n";
  const std::string temporary = std::string(argv[2]) + ".part";
  {
    std::ofstream file(temporary, std::ios::binary);
    file << out.str();
    if (!file.flush()) Refuse(std::string("cannot write ") + temporary);
  }
  if (std::rename(temporary.c_str(), argv[2]) != 0) Refuse(std::string("cannot write ") + argv[2]);
  return 0;
}
