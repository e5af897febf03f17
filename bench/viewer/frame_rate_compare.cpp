// Frames per second of the viewer, solid and wireframe at levels 0, 40 and 100, against a bare
// SDL2/OpenGL loop that draws the same vertex buffer with polygon mode GL_FILL or GL_LINE in a
// window of the same size, and four lines of glyph quads for the overlay. Each case alternates
// rounds of the two in one run, then prints one table row from the totals. The viewer's device asks
// for plain copies rather than the retrace, so that neither loop is held to the display's refresh
// rate where the driver does not wait for it. Needs a display; prints figures, asserts nothing.
// Usage: bench_frame_rate [--solid] [DEGREE...]: the degree-50 program when no degree is
// given; --solid leaves out the wireframe rows.
#include <SDL.h>
#include <SDL_opengl.h>

#include <algorithm>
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

constexpr Uint32 RoundMs = 1500;
constexpr int Rounds = 3;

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

struct Count {
  long Frames = 0;
  Uint32 Ms = 0;
  double Fps() const { return Ms == 0 ? 0.0 : 1000.0 * static_cast<double>(Frames) / Ms; }
  void Add(const Count& other) {
    Frames += other.Frames;
    Ms += other.Ms;
  }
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

// The viewer: start-up, the fill mode through its own key command, the level, then run-loop
// passes for one round.
Count ViewerRound(const DegreeRow& row, const Case& c) {
  ViewerOnScreen viewer(row);
  auto& app = *viewer.App;
  app.CreateDirectX = [make = app.CreateDirectX](std::shared_ptr<IDirectX8>& out) {
    std::shared_ptr<IDirectX8> made;
    Result result = make(made);
    if (made != nullptr) out = std::make_shared<DirectXWithoutRetrace>(std::move(made));
    return result;
  };
  Count count;
  if (!StartUp(app)) return count;
  KeyUp(app, c.Wireframe ? KeyWireframe : KeySolid, 0);
  app.Terrain.LOD = c.Level;
  if (!UpdateGeometry(app, app.Terrain)) return count;
  RunLoopState loop = BeginRunLoop(app);
  const Uint32 start = SDL_GetTicks();
  while (app.Running && SDL_GetTicks() - start < RoundMs) {
    // Each frame at an angle of its own, as every frame of the spin is at the display's rate:
    // unpaced, several frames fall in one millisecond tick, and the device would show the
    // later ones from its kept picture instead of drawing them.
    loop.Angle += 1e-3f;
    if (!RunPass(app, loop)) break;
    ++count.Frames;
  }
  count.Ms = SDL_GetTicks() - start;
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
// the overlay's work after it (DrawOverlayWork).
Count BareRound(const VertexList& list, const Case& c, int width, int height) {
  Count count;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, SDL_WINDOW_OPENGL);
  if (window == nullptr) return count;
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    SDL_DestroyWindow(window);
    return count;
  }
  // No retrace, as the viewer's device here: both draw as fast as they can.
  SDL_GL_SetSwapInterval(0);
  GLuint buffer = 0;
  auto glGenBuffersP = reinterpret_cast<PFNGLGENBUFFERSPROC>(SDL_GL_GetProcAddress("glGenBuffers"));
  auto glBindBufferP = reinterpret_cast<PFNGLBINDBUFFERPROC>(SDL_GL_GetProcAddress("glBindBuffer"));
  auto glBufferDataP = reinterpret_cast<PFNGLBUFFERDATAPROC>(SDL_GL_GetProcAddress("glBufferData"));
  auto glDeleteBuffersP =
      reinterpret_cast<PFNGLDELETEBUFFERSPROC>(SDL_GL_GetProcAddress("glDeleteBuffers"));
  glGenBuffersP(1, &buffer);
  glBindBufferP(GL_ARRAY_BUFFER, buffer);
  glBufferDataP(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(list.size() * sizeof(PatchVertex)),
                list.data(), GL_STATIC_DRAW);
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
  const GLenum fill = c.Wireframe ? GL_LINE : GL_FILL;
  glPolygonMode(GL_FRONT_AND_BACK, fill);
  // The viewer's own view and projection, with depth moved from [0, 1] to GL's [-1, 1].
  D3DMATRIX view, projection, depthFix;
  D3DXMatrixLookAtLH(view, MakeVector(-50, 90, -50), MakeVector(5, 0, 5), MakeVector(0, 1, 0));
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
  glLoadMatrixf(&view.m[0][0]);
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
  GLuint atlas = 0;
  glGenTextures(1, &atlas);
  glBindTexture(GL_TEXTURE_2D, atlas);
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
  // The viewer's spin by elapsed time, so that both sweep the same angles in a round: how much
  // of the window a solid patch covers changes with the angle, and so does its cost.
  const Uint32 start = SDL_GetTicks();
  Uint32 previous = start;
  float angle = 0.0f;
  while (SDL_GetTicks() - start < RoundMs) {
    const Uint32 now = SDL_GetTicks();
    angle = AdvanceSpin(angle, static_cast<std::int32_t>(now - previous));
    previous = now;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    D3DMATRIX world;
    BuildWorldMatrix(world, angle);
    glLoadMatrixf(&view.m[0][0]);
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
    const auto vertices = static_cast<GLsizei>(list.size());
    if (c.Sliced) {
      for (GLsizei first = 0; first < vertices; first += SliceVertices) {
        if (first > 0) glFlush();
        glDrawArrays(GL_TRIANGLES, first, std::min(SliceVertices, vertices - first));
      }
    } else {
      glDrawArrays(GL_TRIANGLES, 0, vertices);
    }
    DrawOverlayWork(atlas, characters, width, height, fill);
    SDL_GL_SwapWindow(window);
    ++count.Frames;
    SDL_PumpEvents();
  }
  count.Ms = SDL_GetTicks() - start;
  glDeleteTextures(1, &atlas);
  glDeleteBuffersP(1, &buffer);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  bool solidOnly = false;
  std::vector<std::int32_t> degrees;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--solid") {
      solidOnly = true;
    } else if (IsSupportedDegree(std::atoi(a.c_str()))) {
      degrees.push_back(std::atoi(a.c_str()));
    } else {
      std::fprintf(stderr, "usage: %s [--solid] [DEGREE...]\n", argv[0]);
      return 2;
    }
  }
  if (degrees.empty()) degrees.push_back(50);
  int width = 0;
  int height = 0;
  std::printf("%6s %-9s %5s %9s %10s %8s %7s %15s\n", "degree", "mode", "level", "triangles",
              "viewer fps", "bare fps", "ratio", "rounds' ratios");
  for (const std::int32_t degree : degrees) {
    const DegreeRow row = RowOfDegree(degree);
    for (const Case& c : Cases) {
      if (solidOnly && c.Wireframe) continue;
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
      Count viewer;
      Count bare;
      double low = 0.0;
      double high = 0.0;
      for (int round = 0; round < Rounds; ++round) {
        const Count v = ViewerRound(row, c);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
          std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
          return 1;
        }
        const Count b = BareRound(list, c, width, height);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        const double ratio = b.Fps() > 0 ? v.Fps() / b.Fps() : 0.0;
        low = round == 0 ? ratio : std::min(low, ratio);
        high = round == 0 ? ratio : std::max(high, ratio);
        viewer.Add(v);
        bare.Add(b);
      }
      std::printf("%6d %-9s %5d %9d %10.1f %8.1f %7.3f %7.3f-%-7.3f\n", static_cast<int>(degree),
                  c.Sliced      ? "solid*"
                  : c.Wireframe ? "wireframe"
                                : "solid",
                  c.Level, static_cast<int>(triangles), viewer.Fps(), bare.Fps(),
                  bare.Fps() > 0 ? viewer.Fps() / bare.Fps() : 0.0, low, high);
      std::fflush(stdout);
    }
  }
  std::printf(
      "window %d x %d, %d rounds of %u ms each side per row; solid*: the bare loop in\n"
      "slices of 4096 triangles with glFlush between them\n",
      width, height, Rounds, static_cast<unsigned>(RoundMs));
  return 0;
}
