// Which kind of picture a file holds, judged by its first bytes as the pictures' own readers
// judge them: the file-format headers of BMP, PNG and JPEG. Decodes no pixels and does not look
// at the file's name.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hillmesh {

enum class PictureKind { None, Bmp, Png, Jpeg };

// The bytes this check needs at most from the start of the file.
inline constexpr std::size_t PictureHeaderBytes = 32;

// `header` is the file's first bytes (up to PictureHeaderBytes), `fileSize` its whole length.
PictureKind RecognisePicture(const unsigned char* header, std::size_t size, std::uint64_t fileSize);

}  // namespace hillmesh
