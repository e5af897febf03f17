// The heights file, read in blocks and split at white space while counting lines, so that
// every error can name its line; stops at the first bad token. A comment starts only where a
// token could: "1#2" is one bad token, not a number and a comment.
#include "heights_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "decimal_number.h"
#include "file_descriptor.h"

namespace hillmesh {

namespace {

// No number needs more characters than this; a longer token is refused before it grows
// without bound in a file that is not a grid at all.
constexpr std::size_t MaxTokenLength = 4096;

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string Quoted(const std::string& token) {
  return token.size() > 40 ? "'" + token.substr(0, 40) + "...'" : "'" + token + "'";
}

}  // namespace

bool ReadHeightsFile(const std::string& path, std::size_t count, std::vector<float>& heights,
                     std::string& error) {
  heights.clear();
  auto fail = [&](const std::string& reason, std::size_t line = 0) {
    heights.clear();
    error = path == StandardInput ? "standard input" : path;
    if (line > 0) error.append(":").append(std::to_string(line));
    error.append(": ").append(reason);
    return false;
  };
  const bool standardInput = path == StandardInput;
  // Non-blocking, so that what is neither a file nor a pipe is refused before anything waits.
  FileDescriptor file(standardInput ? ::dup(0)
                                    : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.Valid()) return fail(std::string("cannot open: ") + std::strerror(errno));
  struct stat info = {};
  if (::fstat(file.Get(), &info) != 0) {
    return fail(std::string("cannot read: ") + std::strerror(errno));
  }
  if (!standardInput && S_ISDIR(info.st_mode)) return fail("is a folder, not a file");
  if (!standardInput && S_ISFIFO(info.st_mode)) {
    // A pipe or FIFO (a shell's "<(...)" among them) is read as it comes, as standard input
    // is. Opened without waiting, a FIFO whose writer has not come yet reads as empty: the
    // second open waits for the writer, as a shell's redirection does.
    file.Reset(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat opened = {};
    if (!file.Valid()) return fail(std::string("cannot open: ") + std::strerror(errno));
    if (::fstat(file.Get(), &opened) != 0) {
      return fail(std::string("cannot read: ") + std::strerror(errno));
    }
    if (opened.st_dev != info.st_dev || opened.st_ino != info.st_ino) {
      return fail("replaced by another file while it was opened");
    }
  } else if (!standardInput && !S_ISREG(info.st_mode)) {
    return fail("not a regular file, a pipe or a FIFO");
  }

  std::size_t line = 1;
  std::size_t tokenLine = 1;
  std::string token;
  auto finishToken = [&]() -> bool {
    if (token.empty()) return true;
    float value = 0.0f;
    std::string reason;
    if (!ParseDecimalFloat(token, value, reason))
      return fail(Quoted(token) + " " + reason, tokenLine);
    if (heights.size() == count) {
      return fail("more than " + std::to_string(count) + " numbers", tokenLine);
    }
    heights.push_back(value);
    token.clear();
    return true;
  };

  constexpr char ByteOrderMark[] = "\xEF\xBB\xBF";
  bool atStart = true;
  std::size_t markSeen = 0;
  bool inComment = false;
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(file.Get(), buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      return fail(std::string("cannot read: ") + std::strerror(errno));
    }
    if (got == 0) break;
    ssize_t k = 0;
    if (atStart) {
      // A byte-order mark, as some editors save UTF-8, split over reads or not.
      while (k < got && markSeen < sizeof ByteOrderMark - 1 &&
             buffer[k] == ByteOrderMark[markSeen]) {
        ++k;
        ++markSeen;
      }
      if (markSeen == sizeof ByteOrderMark - 1 || k < got) {
        atStart = false;
        // Only part of a mark: those bytes are the first token's after all.
        if (markSeen != sizeof ByteOrderMark - 1) token.assign(ByteOrderMark, markSeen);
      }
    }
    for (; k < got; ++k) {
      const char c = buffer[k];
      if (inComment) {
        if (c != '\n') continue;
        inComment = false;
      }
      if (c == '#' && token.empty()) {
        inComment = true;
        continue;
      }
      if (IsSpace(c)) {
        if (!finishToken()) return false;
        if (c == '\n') ++line;
        continue;
      }
      if (token.empty()) tokenLine = line;
      if (token.size() == MaxTokenLength) {
        return fail(Quoted(token) + " is not a decimal number", tokenLine);
      }
      token += c;
    }
  }
  if (atStart && markSeen > 0) token.assign(ByteOrderMark, markSeen);
  if (!finishToken()) return false;
  if (heights.size() < count) {
    return fail("too few numbers: " + std::to_string(heights.size()) + " of " +
                std::to_string(count));
  }
  return true;
}

}  // namespace hillmesh
