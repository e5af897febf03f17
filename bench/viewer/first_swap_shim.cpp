// A preload library for start-up timing: it wraps the calls that mark a program's way to its
// first frame (SDL video, window, context, font match and glyphs, bitmap load, GL uploads and
// draws, buffer swap), notes per call name how often, when first begun, when last returned and
// how long in all (CLOCK_MONOTONIC), and ends the process right after the first
// SDL_GL_SwapWindow returns, writing the notes to the file named by HILLMESH_STARTUP_LOG.
// It changes no call's behaviour; calls from threads other than the first caller's are noted
// without locks and may be miscounted.
#include <GL/gl.h>
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Note {
  const char* Name = nullptr;
  long Count = 0;
  std::int64_t FirstBegin = 0;
  std::int64_t LastEnd = 0;
  std::int64_t Total = 0;
};

constexpr int MaxNotes = 64;
Note notes[MaxNotes];
int noteCount = 0;

std::int64_t Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

Note* Find(const char* name) {
  for (int i = 0; i < noteCount; ++i) {
    if (notes[i].Name == name) return &notes[i];
  }
  if (noteCount == MaxNotes) return nullptr;
  notes[noteCount].Name = name;
  return &notes[noteCount++];
}

// One call of a wrapped function, from its begin to its return.
class Mark {
 public:
  explicit Mark(const char* name) : name_(name), begin_(Now()) {}
  ~Mark() {
    const std::int64_t end = Now();
    if (Note* note = Find(name_)) {
      if (note->Count++ == 0) note->FirstBegin = begin_;
      note->LastEnd = end;
      note->Total += end - begin_;
    }
  }
  Mark(const Mark&) = delete;
  Mark& operator=(const Mark&) = delete;

 private:
  const char* name_;
  std::int64_t begin_;
};

template <class F>
F Next(const char* name) {
  void* symbol = dlsym(RTLD_NEXT, name);
  if (symbol == nullptr) {
    std::fprintf(stderr, "startup shim: no %s after the shim\n", name);
    _exit(127);
  }
  F f;
  static_assert(sizeof f == sizeof symbol);
  std::memcpy(&f, &symbol, sizeof f);
  return f;
}

// Plain writes: stdio may hold locks of a thread the exit does not wait for.
void WriteNotesAndExit() {
  if (const char* path = std::getenv("HILLMESH_STARTUP_LOG")) {
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd >= 0) {
      for (int i = 0; i < noteCount; ++i) {
        char line[200];
        const int n = std::snprintf(line, sizeof line, "%s %ld %lld %lld %lld\n", notes[i].Name,
                                    notes[i].Count, static_cast<long long>(notes[i].FirstBegin),
                                    static_cast<long long>(notes[i].LastEnd),
                                    static_cast<long long>(notes[i].Total));
        if (n > 0 && write(fd, line, static_cast<size_t>(n)) != n) break;
      }
      close(fd);
    }
  }
  _exit(0);
}

// Runs once the program and its libraries are loaded, before main.
__attribute__((constructor)) void Loaded() { Mark mark("loaded"); }

}  // namespace

// A wrapper that notes the call and passes it on unchanged.
#define HILLMESH_WRAP(Ret, name, params, args)           \
  Ret name params {                                      \
    static const auto next = Next<Ret(*) params>(#name); \
    Mark mark(#name);                                    \
    return next args;                                    \
  }

extern "C" {

HILLMESH_WRAP(int, SDL_Init, (Uint32 flags), (flags))
HILLMESH_WRAP(int, SDL_InitSubSystem, (Uint32 flags), (flags))
HILLMESH_WRAP(SDL_Window*, SDL_CreateWindow,
              (const char* title, int x, int y, int w, int h, Uint32 flags),
              (title, x, y, w, h, flags))
HILLMESH_WRAP(void, SDL_ShowWindow, (SDL_Window * window), (window))
HILLMESH_WRAP(SDL_GLContext, SDL_GL_CreateContext, (SDL_Window * window), (window))
HILLMESH_WRAP(SDL_Surface*, SDL_LoadBMP_RW, (SDL_RWops * src, int freesrc), (src, freesrc))
HILLMESH_WRAP(void, SDL_SetWindowTitle, (SDL_Window * window, const char* title), (window, title))
HILLMESH_WRAP(int, SDL_PollEvent, (SDL_Event * event), (event))
HILLMESH_WRAP(int, SDL_GL_MakeCurrent, (SDL_Window * window, SDL_GLContext context),
              (window, context))
HILLMESH_WRAP(int, SDL_GL_SetSwapInterval, (int interval), (interval))

// Font calls by their C shapes, so that this library needs neither font library's headers.
HILLMESH_WRAP(void*, FcInitLoadConfigAndFonts, (), ())
HILLMESH_WRAP(void*, FcFontMatch, (void* config, void* pattern, int* result),
              (config, pattern, result))
HILLMESH_WRAP(int, FT_New_Face, (void* library, const char* path, long index, void** face),
              (library, path, index, face))
HILLMESH_WRAP(int, FT_Load_Char, (void* face, unsigned long code, int flags), (face, code, flags))

HILLMESH_WRAP(void, glClear, (GLbitfield mask), (mask))
HILLMESH_WRAP(void, glTexImage2D,
              (GLenum target, GLint level, GLint internal, GLsizei w, GLsizei h, GLint border,
               GLenum format, GLenum type, const void* pixels),
              (target, level, internal, w, h, border, format, type, pixels))
HILLMESH_WRAP(void, glTexSubImage2D,
              (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format,
               GLenum type, const void* pixels),
              (target, level, x, y, w, h, format, type, pixels))
HILLMESH_WRAP(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))
HILLMESH_WRAP(void, glDrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),
              (mode, count, type, indices))
HILLMESH_WRAP(void, glBegin, (GLenum mode), (mode))
HILLMESH_WRAP(void, glEnd, (), ())
HILLMESH_WRAP(void, glFlush, (), ())
HILLMESH_WRAP(void, glBindTexture, (GLenum target, GLuint texture), (target, texture))
HILLMESH_WRAP(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum use),
              (target, size, data, use))
HILLMESH_WRAP(void, glGetIntegerv, (GLenum name, GLint* data), (name, data))
HILLMESH_WRAP(const GLubyte*, glGetString, (GLenum name), (name))
HILLMESH_WRAP(GLenum, glGetError, (), ())

void SDL_GL_SwapWindow(SDL_Window* window) {
  static const auto next = Next<void (*)(SDL_Window*)>("SDL_GL_SwapWindow");
  {
    Mark mark("SDL_GL_SwapWindow");
    next(window);
  }
  WriteNotesAndExit();
}

}  // extern "C"
