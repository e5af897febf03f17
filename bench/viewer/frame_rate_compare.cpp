// Frames per second of the viewer, solid and wireframe at levels 0, 40 and 100, against a bare
// SDL2/OpenGL loop that draws the same vertex buffer with polygon mode GL_FILL or GL_LINE in a
// window of the same size, and four lines of glyph quads for the overlay. For each case both
// are opened side by side, each in its own window, and run in turns of short slices (one
// side, then the other twice, then the first twice...), so that a machine that others load
// meets both alike; a row gives the medians over the slices and over each pair of neighbouring
// slices' ratios. The viewer's device asks for plain copies rather than the retrace, so that
// neither loop is held to the display's refresh rate where the driver does not wait for it.
// Needs a display; prints figures, asserts nothing.
// Usage: bench_frame_rate [--solid] [--levels L,...] [--seconds S] [--slice-ms MS]
// [--only viewer|bare] [DEGREE...]: the degree-50 program when no degree is given; --solid
// leaves out the wireframe rows, --levels keeps the rows of those levels, --seconds is each
// side's time per row (6), --slice-ms a slice's (200), --only runs one side (for a profiler).
#include <SDL.h>
#include <sys/resource.h>
#include <SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "bench/viewer/viewer_on_screen.h"
#include "mesh/tessellate.h"
#include "platform/d3dx_math.h"
#include "records/vectors.h"
#include "viewer/geometry_update.h"
#include "viewer/initialise.h"
#include "viewer/key_commands.h"
#include "viewer/load.h"
#include "model/degrees.h"

using namespace hillmesh;

namespace {

// Sliced: the bare loop draws the list in slices of 4,096 triangles with a flush between them,
// to show what the flushes cost.
struct Case {
  int Level;
  bool Wireframe;
  bool Sliced = false;
};
constexpr Case Cases[] = {{0, false}, {40, false}, {100, false},      {0, true},
                          {40, true}, {100, true}, {100, false, true}};
constexpr GLsizei SliceVertices = 3 * 4096;

using Clock = std::chrono::steady_clock;

// Processor seconds of the calling thread so far, user and system.
double ThreadCpuSeconds() {
  rusage used{};
  getrusage(RUSAGE_THREAD, &used);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
  };
  return seconds(used.ru_utime) + seconds(used.ru_stime);
}

// A slice's frames, its time, and the processor time of the thread that drew them: the
// rasteriser's threads work while it waits, and what it spends itself is each frame's floor.
struct Count {
  long Frames = 0;
  double Seconds = 0.0;
  double CpuSeconds = 0.0;
  double CpuMicrosecondsPerFrame() const {
    return Frames == 0 ? 0.0 : 1e6 * CpuSeconds / static_cast<double>(Frames);
  }
  double Fps() const { return Seconds <= 0.0 ? 0.0 : static_cast<double>(Frames) / Seconds; }
};

// The viewer's Direct3D object with every device made for plain copies: a device that asks
// for the retrace keeps to the refresh rate where the driver does not wait, and the rounds
// compare drawing, not pacing.
class WithoutRetrace final : public IDirect3D8 {
 public:
  explicit WithoutRetrace(std::shared_ptr<IDirect3D8> inner) : inner_(std::move(inner)) {}
  Result GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE& mode) override {
    return inner_->GetAdapterDisplayMode(adapter, mode);
  }
  Result GetDeviceCaps(UINT adapter, std::int32_t deviceType, D3DCAPS8& caps) override {
    return inner_->GetDeviceCaps(adapter, deviceType, caps);
  }
  Result CreateDevice(UINT adapter, std::int32_t deviceType, HWND focusWindow, DWORD behaviourFlags,
                      D3DPRESENT_PARAMETERS& parameters,
                      std::shared_ptr<IDirect3DDevice8>& device) override {
    parameters.SwapEffect = D3DSWAPEFFECT_COPY;
    return inner_->CreateDevice(adapter, deviceType, focusWindow, behaviourFlags, parameters,
                                device);
  }

 private:
  std::shared_ptr<IDirect3D8> inner_;
};

class DirectXWithoutRetrace final : public IDirectX8 {
 public:
  explicit DirectXWithoutRetrace(std::shared_ptr<IDirectX8> inner) : inner_(std::move(inner)) {}
  Result Direct3DCreate8(std::shared_ptr<IDirect3D8>& out) override {
    std::shared_ptr<IDirect3D8> made;
    Result result = inner_->Direct3DCreate8(made);
    if (made != nullptr) out = std::make_shared<WithoutRetrace>(std::move(made));
    return result;
  }
  Result CreateD3DX(std::shared_ptr<ID3DX8>& out) override { return inner_->CreateD3DX(out); }

 private:
  std::shared_ptr<IDirectX8> inner_;
};

// The viewer: start-up, the fill mode through its own key command, the level; then slices of
// run-loop passes.
struct ViewerLoop {
  std::unique_ptr<ViewerOnScreen> Viewer;
  RunLoopState Loop;
};

bool OpenViewerLoop(const DegreeRow& row, const Case& c, ViewerLoop& out) {
  out.Viewer = std::make_unique<ViewerOnScreen>(row);
  auto& app = *out.Viewer->App;
  app.CreateDirectX = [make = app.CreateDirectX](std::shared_ptr<IDirectX8>& made) {
    std::shared_ptr<IDirectX8> inner;
    Result result = make(inner);
    if (inner != nullptr) made = std::make_shared<DirectXWithoutRetrace>(std::move(inner));
    return result;
  };
  if (!StartUp(app)) return false;
  KeyUp(app, c.Wireframe ? KeyWireframe : KeySolid, 0);
  app.Terrain.LOD = c.Level;
  if (!UpdateGeometry(app, app.Terrain)) return false;
  out.Loop = BeginRunLoop(app);
  return true;
}

Count RunViewerSlice(ViewerLoop& viewer, Clock::duration length) {
  auto& app = *viewer.Viewer->App;
  Count count;
  const double cpuBefore = ThreadCpuSeconds();
  const Clock::time_point start = Clock::now();
  Clock::time_point now = start;
  while (app.Running && now - start < length) {
    // Each frame at an angle of its own, as every frame of the spin is at the display's rate:
    // unpaced, several frames fall in one millisecond tick, and the device would show the
    // later ones from its kept picture instead of drawing them.
    viewer.Loop.Angle += 1e-3f;
    if (!RunPass(app, viewer.Loop)) break;
    ++count.Frames;
    now = Clock::now();
  }
  count.Seconds = std::chrono::duration<double>(now - start).count();
  count.CpuSeconds = ThreadCpuSeconds() - cpuBefore;
  return count;
}

// The overlay's four lines as a bare program would draw them: one quad of 7 x 11 pixels per
// character from an alpha atlas, blended in the text colour, each line clipped to its
// rectangle, in pixel coordinates, with lighting, depth test and the vertex arrays off, and
// the surface's state put back after, its polygon mode `surfaceFill` included: left at
// GL_FILL, the next frame's wireframe would be drawn solid. `characters` holds each line's
// length.
void DrawOverlayWork(GLuint atlas, const int (&characters)[4], int width, int height,
                     GLenum surfaceFill) {
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0.0, width, height, 0.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisableClientState(GL_VERTEX_ARRAY);
  glDisableClientState(GL_NORMAL_ARRAY);
  glDisableClientState(GL_TEXTURE_COORD_ARRAY);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, atlas);
  glColor4ub(255, 204, 0, 255);
  glEnable(GL_SCISSOR_TEST);
  const int tops[4] = {0, 20, 40, 60};
  const int rights[4] = {75, 75, 150, 150};
  for (int line = 0; line < 4; ++line) {
    glScissor(0, height - tops[line] - 15, rights[line], 15);
    glBegin(GL_QUADS);
    for (int k = 0; k < characters[line]; ++k) {
      const auto x0 = static_cast<float>(7 * k);
      const auto y0 = static_cast<float>(tops[line] + 2);
      const float u0 = static_cast<float>(k % 16) / 16.0f;
      glTexCoord2f(u0, 0.0f);
      glVertex2f(x0, y0);
      glTexCoord2f(u0 + 1.0f / 16.0f, 0.0f);
      glVertex2f(x0 + 7.0f, y0);
      glTexCoord2f(u0 + 1.0f / 16.0f, 1.0f / 16.0f);
      glVertex2f(x0 + 7.0f, y0 + 11.0f);
      glTexCoord2f(u0, 1.0f / 16.0f);
      glVertex2f(x0, y0 + 11.0f);
    }
    glEnd();
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_BLEND);
  glPolygonMode(GL_FRONT_AND_BACK, surfaceFill);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
}

// The bare loop: one window, one context, the same triangle list in one buffer object, and the
// state the viewer's device sets for it (light, material, global ambient of the fill mode, view
// and projection, depth test), drawn with polygon mode as fast as presentation allows, and
// the overlay's work after it (DrawOverlayWork); its events taken off the queue each frame.
struct BareLoop {
  Case Drawn;
  SDL_Window* Window = nullptr;
  SDL_GLContext Context = nullptr;
  GLuint Buffer = 0;
  GLuint Atlas = 0;
  GLsizei Vertices = 0;
  int Width = 0;
  int Height = 0;
  int Characters[4] = {};
  D3DMATRIX View;
  PFNGLDELETEBUFFERSPROC DeleteBuffers = nullptr;
  // The viewer's spin by elapsed time, so that both sweep the same angles: how much of the
  // window a solid patch covers changes with the angle, and so does its cost.
  float Angle = 0.0f;
  Uint32 Previous = 0;
};

// Opens the bare loop's window at (x, y), beside the viewer's, so that neither covers the other.
bool OpenBareLoop(const VertexList& list, const Case& c, int width, int height, int x, int y,
                  BareLoop& bare) {
  bare.Drawn = c;
  bare.Width = width;
  bare.Height = height;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  bare.Window = SDL_CreateWindow("bare", x, y, width, height, SDL_WINDOW_OPENGL);
  if (bare.Window == nullptr) return false;
  bare.Context = SDL_GL_CreateContext(bare.Window);
  if (bare.Context == nullptr) return false;
  // No retrace, as the viewer's device here: both draw as fast as they can.
  SDL_GL_SetSwapInterval(0);
  auto glGenBuffersP = reinterpret_cast<PFNGLGENBUFFERSPROC>(SDL_GL_GetProcAddress("glGenBuffers"));
  auto glBindBufferP = reinterpret_cast<PFNGLBINDBUFFERPROC>(SDL_GL_GetProcAddress("glBindBuffer"));
  auto glBufferDataP = reinterpret_cast<PFNGLBUFFERDATAPROC>(SDL_GL_GetProcAddress("glBufferData"));
  bare.DeleteBuffers =
      reinterpret_cast<PFNGLDELETEBUFFERSPROC>(SDL_GL_GetProcAddress("glDeleteBuffers"));
  glGenBuffersP(1, &bare.Buffer);
  glBindBufferP(GL_ARRAY_BUFFER, bare.Buffer);
  glBufferDataP(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(PatchVertex)),
                list.data(), GL_STATIC_DRAW);
  bare.Vertices = static_cast<GLsizei>(list.size());
  glViewport(0, 0, width, height);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  // The key commands' global ambient: grey for solid, white for wireframe.
  const GLfloat globalAmbient = c.Wireframe ? 1.0f : 32.0f / 255.0f;
  const GLfloat ambient[4] = {globalAmbient, globalAmbient, globalAmbient, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
  const GLfloat white[4] = {1, 1, 1, 1};
  const GLfloat none[4] = {0, 0, 0, 0};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
  glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, none);
  glPolygonMode(GL_FRONT_AND_BACK, c.Wireframe ? GL_LINE : GL_FILL);
  // The viewer's own view and projection, with depth moved from [0, 1] to GL's [-1, 1].
  D3DMATRIX projection, depthFix;
  D3DXMatrixLookAtLH(bare.View, MakeVector(-50, 90, -50), MakeVector(5, 0, 5), MakeVector(0, 1, 0));
  D3DXMatrixPerspectiveFovLH(projection, ProjectionFieldOfView, 1.0f, ProjectionNear,
                             ProjectionFar);
  D3DXMatrixIdentity(depthFix);
  depthFix.m[2][2] = 2.0f;
  depthFix.m[3][2] = -1.0f;
  D3DXMatrixMultiply(projection, projection, depthFix);
  // A row-vector matrix read column-major is the matrix GL wants for column vectors.
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(&projection.m[0][0]);
  glMatrixMode(GL_MODELVIEW);
  // The viewer's light, placed in world space.
  glLoadMatrixf(&bare.View.m[0][0]);
  const GLfloat lightAmbient[4] = {0.1f, 0.1f, 0.1f, 0.1f};
  const GLfloat lightDiffuse[4] = {1, 2, 2, 5};
  const GLfloat towards[4] = {15, 10, 15, 0};
  glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
  glLightfv(GL_LIGHT0, GL_SPECULAR, none);
  glLightfv(GL_LIGHT0, GL_POSITION, towards);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 32, reinterpret_cast<const void*>(0));
  glNormalPointer(GL_FLOAT, 32, reinterpret_cast<const void*>(12));
  glTexCoordPointer(2, GL_FLOAT, 32, reinterpret_cast<const void*>(24));
  // A glyph atlas of the overlay font's size, half covered.
  std::vector<GLubyte> glyphs(256 * 256);
  for (std::size_t i = 0; i < glyphs.size(); ++i) glyphs[i] = (i / 3) % 2 == 0 ? 255 : 0;
  glGenTextures(1, &bare.Atlas);
  glBindTexture(GL_TEXTURE_2D, bare.Atlas);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA, 256, 256, 0, GL_ALPHA, GL_UNSIGNED_BYTE, glyphs.data());
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  // The overlay's lines as the viewer writes them at this level: "NNNfps", "LOD: N",
  // "Triangles: N", "Update Time: Nms".
  const int triangleDigits = static_cast<int>(std::to_string(list.size() / 3).size());
  const int characters[4] = {6, 5 + static_cast<int>(std::to_string(c.Level).size()),
                             11 + triangleDigits, 16};
  std::copy(std::begin(characters), std::end(characters), bare.Characters);
  bare.Previous = SDL_GetTicks();
  return true;
}

Count RunBareSlice(BareLoop& bare, Clock::duration length) {
  SDL_GL_MakeCurrent(bare.Window, bare.Context);
  Count count;
  const GLenum fill = bare.Drawn.Wireframe ? GL_LINE : GL_FILL;
  const double cpuBefore = ThreadCpuSeconds();
  const Clock::time_point start = Clock::now();
  Clock::time_point now = start;
  while (now - start < length) {
    const Uint32 ticks = SDL_GetTicks();
    bare.Angle = AdvanceSpin(bare.Angle, static_cast<std::int32_t>(ticks - bare.Previous));
    bare.Previous = ticks;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    D3DMATRIX world;
    BuildWorldMatrix(world, bare.Angle);
    glLoadMatrixf(&bare.View.m[0][0]);
    glMultMatrixf(&world.m[0][0]);
    // The second frame is the first after an overlay pass: the surface is still drawn in its
    // own polygon mode, or the row would compare another drawing.
    if (count.Frames == 1) {
      GLint modes[2] = {0, 0};
      glGetIntegerv(GL_POLYGON_MODE, modes);
      if (modes[0] != static_cast<GLint>(fill)) {
        std::fprintf(stderr, "bare loop: polygon mode %#x after the overlay pass, not %#x\n",
                     static_cast<unsigned>(modes[0]), static_cast<unsigned>(fill));
        std::exit(1);
      }
    }
    if (bare.Drawn.Sliced) {
      for (GLsizei first = 0; first < bare.Vertices; first += SliceVertices) {
        if (first > 0) glFlush();
        glDrawArrays(GL_TRIANGLES, first, std::min(SliceVertices, bare.Vertices - first));
      }
    } else {
      glDrawArrays(GL_TRIANGLES, 0, bare.Vertices);
    }
    DrawOverlayWork(bare.Atlas, bare.Characters, bare.Width, bare.Height, fill);
    SDL_GL_SwapWindow(bare.Window);
    ++count.Frames;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
    }
    now = Clock::now();
  }
  count.Seconds = std::chrono::duration<double>(now - start).count();
  count.CpuSeconds = ThreadCpuSeconds() - cpuBefore;
  return count;
}

void CloseBareLoop(BareLoop& bare) {
  if (bare.Context != nullptr) {
    SDL_GL_MakeCurrent(bare.Window, bare.Context);
    glDeleteTextures(1, &bare.Atlas);
    bare.DeleteBuffers(1, &bare.Buffer);
    SDL_GL_DeleteContext(bare.Context);
  }
  if (bare.Window != nullptr) SDL_DestroyWindow(bare.Window);
  bare = BareLoop{};
}

// The value at `fraction` (0 to 1) of the way through `values` (not empty), sorted.
double Quantile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto at = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1) + 0.5);
  return values[at];
}

struct Options {
  bool SolidOnly = false;
  std::vector<int> Levels = {0, 40, 100};
  int Seconds = 6;  // each side's, per row
  int SliceMs = 200;
  int Side = 0;  // 0 both, 1 the viewer only, 2 the bare loop only (for a profiler)
  std::vector<std::int32_t> Degrees;
};

// A list of whole numbers from "a,b,c"; false when any is not one in [low, high].
bool ParseList(const std::string& text, int low, int high, std::vector<int>& out) {
  out.clear();
  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t comma = std::min(text.find(',', at), text.size());
    const std::string item = text.substr(at, comma - at);
    char* end = nullptr;
    const long value = std::strtol(item.c_str(), &end, 10);
    if (item.empty() || *end != '\0' || value < low || value > high) return false;
    out.push_back(static_cast<int>(value));
    at = comma + 1;
  }
  return !out.empty();
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    std::vector<int> values;
    const auto one = [&](int low, int high) {
      return hasValue && ParseList(argv[++i], low, high, values) && values.size() == 1;
    };
    if (a == "--solid") {
      options.SolidOnly = true;
    } else if (a == "--levels" && hasValue && ParseList(argv[++i], 0, 100, values)) {
      options.Levels = values;
    } else if (a == "--seconds" && one(1, 3600)) {
      options.Seconds = values[0];
    } else if (a == "--slice-ms" && one(20, 60000)) {
      options.SliceMs = values[0];
    } else if (a == "--only" && hasValue &&
               (std::string(argv[i + 1]) == "viewer" || std::string(argv[i + 1]) == "bare")) {
      options.Side = std::string(argv[++i]) == "viewer" ? 1 : 2;
    } else if (IsSupportedDegree(std::atoi(a.c_str()))) {
      options.Degrees.push_back(std::atoi(a.c_str()));
    } else {
      return false;
    }
  }
  if (options.Degrees.empty()) options.Degrees.push_back(50);
  return true;
}

// One row: both sides opened side by side, a slice of each to settle, then slices in turns.
bool MeasureRow(const DegreeRow& row, const Case& c, const Options& options, int& width,
                int& height) {
  // The list the viewer builds at this level, for the bare loop.
  VertexList list;
  std::int32_t triangles = 0;
  {
    ViewerOnScreen probe(row);
    FillControlGrid(probe.App->Terrain, [&] { return probe.Window->NextRandom(); });
    TessellatePatch(probe.App->Terrain, c.Level, list, triangles);
    width = probe.Window->InnerSize().Width;
    height = probe.Window->InnerSize().Height;
  }
  ViewerLoop viewer;
  BareLoop bare;
  const bool runsViewer = options.Side != 2;
  const bool runsBare = options.Side != 1;
  int x = 0;
  int y = 0;
  if (runsViewer) {
    if (!OpenViewerLoop(row, c, viewer)) {
      std::fprintf(stderr, "the viewer did not start\n");
      return false;
    }
    // Its context is current after the start: the bare window goes to its right.
    SDL_Window* shown = SDL_GL_GetCurrentWindow();
    if (shown != nullptr) SDL_GetWindowPosition(shown, &x, &y);
    x += width + 20;
  } else if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
    return false;
  }
  if (runsBare && !OpenBareLoop(list, c, width, height, x, y, bare)) {
    std::fprintf(stderr, "the bare loop did not start: %s\n", SDL_GetError());
    CloseBareLoop(bare);
    return false;
  }
  const Clock::duration slice = std::chrono::milliseconds(options.SliceMs);
  if (runsViewer) (void)RunViewerSlice(viewer, slice);
  if (runsBare) (void)RunBareSlice(bare, slice);
  const int slices = std::max(1, options.Seconds * 1000 / options.SliceMs);
  std::vector<double> viewerFps;
  std::vector<double> bareFps;
  std::vector<double> ratios;
  std::vector<double> viewerCpu;
  std::vector<double> bareCpu;
  for (int k = 0; k < slices; ++k) {
    // V B, B V, V B, ...: the pair's second slice is the next pair's first side.
    const bool viewerFirst = k % 2 == 0;
    Count v;
    Count b;
    for (int turn = 0; turn < 2; ++turn) {
      if ((turn == 0) == viewerFirst) {
        if (runsViewer) v = RunViewerSlice(viewer, slice);
      } else if (runsBare) {
        b = RunBareSlice(bare, slice);
      }
    }
    if (runsViewer) viewerFps.push_back(v.Fps());
    if (runsViewer) viewerCpu.push_back(v.CpuMicrosecondsPerFrame());
    if (runsBare) bareCpu.push_back(b.CpuMicrosecondsPerFrame());
    if (runsBare) bareFps.push_back(b.Fps());
    if (runsViewer && runsBare && b.Fps() > 0.0) ratios.push_back(v.Fps() / b.Fps());
  }
  CloseBareLoop(bare);
  if (!runsViewer) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  viewer.Viewer.reset();
  const auto quantile = [](const std::vector<double>& values, double fraction) {
    return values.empty() ? 0.0 : Quantile(values, fraction);
  };
  std::printf(
      "%6d %-9s %5d %9d %10.1f %8.1f %7.3f %5.3f-%-5.3f %5.3f-%-5.3f %6.1f %6.1f\n", row.Degree,
      c.Sliced      ? "solid*"
      : c.Wireframe ? "wireframe"
                    : "solid",
      c.Level, static_cast<int>(triangles), quantile(viewerFps, 0.5), quantile(bareFps, 0.5),
      quantile(ratios, 0.5), quantile(ratios, 0.25), quantile(ratios, 0.75), quantile(ratios, 0.0),
      quantile(ratios, 1.0), quantile(viewerCpu, 0.5), quantile(bareCpu, 0.5));
  std::fflush(stdout);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    std::fprintf(stderr,
                 "usage: %s [--solid] [--levels L,L,...] [--seconds S] [--slice-ms MS]"
                 " [--only viewer|bare] [DEGREE...]\n",
                 argv[0]);
    return 2;
  }
  int width = 0;
  int height = 0;
  std::printf("%6s %-9s %5s %9s %10s %8s %7s %11s %11s %6s %6s\n", "degree", "mode", "level",
              "triangles", "viewer fps", "bare fps", "ratio", "quartiles", "range", "v us", "b us");
  for (const std::int32_t degree : options.Degrees) {
    const DegreeRow row = RowOfDegree(degree);
    for (const Case& c : Cases) {
      if (options.SolidOnly && c.Wireframe) continue;
      if (std::find(options.Levels.begin(), options.Levels.end(), c.Level) ==
          options.Levels.end()) {
        continue;
      }
      if (!MeasureRow(row, c, options, width, height)) return 1;
    }
  }
  const int slices = std::max(1, options.Seconds * 1000 / options.SliceMs);
  std::printf(
      "window %d x %d; per row %d slices of %d ms each side, in turns; fps: medians over the\n"
      "slices; ratio: median, quartiles and range over pairs of neighbouring slices; v us, b us:\n"
      "the drawing thread's processor time per frame (median over the slices, microseconds);\n"
      "solid*: the bare loop in slices of 4096 triangles with glFlush between them\n",
      width, height, slices, options.SliceMs);
  return 0;
}
