// libpng writes into memory through its write callback; its errors come back through a
// longjmp to the one place that set it, which then frees what libpng holds.
#include "png_image.h"

#include <png.h>

#include <csetjmp>
#include <cstddef>
#include <new>

namespace hillmesh {

namespace {

void Append(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  bool room = true;
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    room = false;  // no exception may cross libpng's C frames
  }
  if (!room) png_error(png, "out of memory");
}

void Flush(png_structp) {}

void OnError(png_structp png, png_const_charp message) {
  auto* error = static_cast<std::string*>(png_get_error_ptr(png));
  *error = message;
  png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// The part that libpng may jump out of: it holds nothing with a destructor, and changes none
// of its variables after setjmp.
bool WriteAll(png_structp png, png_infop info, std::uint32_t width, std::uint32_t height,
              bool grey16, const png_byte* rows, std::size_t rowBytes, png_text* texts,
              int textCount, std::vector<unsigned char>* out) {
  if (setjmp(png_jmpbuf(png)) != 0) return false;
  png_set_write_fn(png, out, Append, Flush);
  png_set_IHDR(png, info, width, height, grey16 ? 16 : 8,
               grey16 ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (textCount > 0) png_set_text(png, info, texts, textCount);
  png_write_info(png, info);
  for (std::uint32_t r = 0; r < height; ++r) png_write_row(png, rows + r * rowBytes);
  png_write_end(png, info);
  return true;
}

}  // namespace

bool EncodePng(const PngPicture& picture, std::vector<unsigned char>& out, std::string& error) {
  out.clear();
  const std::size_t samples = picture.Grey16 ? 1 : 3;
  const std::size_t pixels = static_cast<std::size_t>(picture.Width) * picture.Height;
  if ((picture.Grey16 ? picture.Grey.size() : picture.Rgb.size()) != pixels * samples) {
    error = "picture of the wrong size";
    return false;
  }
  // Big-endian samples, as PNG stores them, prepared before libpng's jump point.
  std::vector<png_byte> grey;
  if (picture.Grey16) {
    grey.reserve(2 * pixels);
    for (const std::uint16_t g : picture.Grey) {
      grey.push_back(static_cast<png_byte>(g >> 8U));
      grey.push_back(static_cast<png_byte>(g & 0xFFU));
    }
  }
  std::vector<png_text> texts(picture.Texts.size());
  for (std::size_t k = 0; k < texts.size(); ++k) {
    texts[k] = png_text{};
    texts[k].compression = PNG_TEXT_COMPRESSION_NONE;
    texts[k].key = const_cast<png_charp>(picture.Texts[k].first.c_str());
    texts[k].text = const_cast<png_charp>(picture.Texts[k].second.c_str());
  }
  const png_byte* rows = picture.Grey16 ? grey.data() : picture.Rgb.data();
  const std::size_t rowBytes =
      static_cast<std::size_t>(picture.Width) * samples * (picture.Grey16 ? 2 : 1);

  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, OnError, OnWarning);
  if (png == nullptr) {
    error = "out of memory";
    return false;
  }
  png_infop info = png_create_info_struct(png);
  const bool written =
      info != nullptr && WriteAll(png, info, picture.Width, picture.Height, picture.Grey16, rows,
                                  rowBytes, texts.data(), static_cast<int>(texts.size()), &out);
  png_destroy_write_struct(&png, &info);
  if (!written) {
    if (error.empty()) error = "out of memory";
    out.clear();
  }
  return written;
}

}  // namespace hillmesh
