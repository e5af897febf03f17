// Frames per second of the viewer at level 100 against a bare SDL2/OpenGL loop that draws the
// same vertex buffer in a window of the same size, measured side by side in one run: rounds of
// each in turn, then the totals. Needs a display; prints figures, asserts nothing.
#include <SDL.h>
#include <SDL_opengl.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "bench/viewer/viewer_on_screen.h"
#include "viewer/load.h"
#include "viewer/variants.h"
#include "mesh/tessellate.h"

namespace {

constexpr int Level = 100;
constexpr Uint32 RoundMs = 2000;
constexpr int Rounds = 3;

struct Count {
  long Frames = 0;
  Uint32 Ms = 0;
  double Fps() const { return Ms == 0 ? 0.0 : 1000.0 * static_cast<double>(Frames) / Ms; }
};

// The viewer: start-up at level 0, then level 100, then run-loop passes for one round.
Count ViewerRound() {
  ViewerOnScreen<VariantOf<50>> viewer;
  auto& app = *viewer.App;
  Count count;
  if (!StartUp(app)) return count;
  app.Terrain.LOD = Level;
  if (!UpdateGeometry(app, app.Terrain)) return count;
  RunLoopState loop = BeginRunLoop(app);
  const Uint32 start = SDL_GetTicks();
  while (app.Running && SDL_GetTicks() - start < RoundMs) {
    if (!RunPass(app, loop)) break;
    ++count.Frames;
  }
  count.Ms = SDL_GetTicks() - start;
  return count;
}

// The bare loop: one window, one context, the same triangle list in one buffer object, the same
// light, material and wireframe, drawn as fast as presentation allows.
Count BareRound(const VertexList& list, int width, int height) {
  Count count;
  SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        width, height, SDL_WINDOW_OPENGL);
  if (window == nullptr) return count;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (context == nullptr) {
    SDL_DestroyWindow(window);
    return count;
  }
  SDL_GL_SetSwapInterval(1);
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
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  const GLfloat direction[4] = {15, 10, 15, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  // The viewer's own view and projection, with depth moved from [0, 1] to GL's [-1, 1].
  D3DMATRIX view, projection, depthFix, viewProjection;
  D3DXMatrixLookAtLH(view, MakeVector(-50, 90, -50), MakeVector(5, 0, 5), MakeVector(0, 1, 0));
  D3DXMatrixPerspectiveFovLH(projection, ProjectionFieldOfView, 1.0f, ProjectionNear,
                             ProjectionFar);
  D3DXMatrixIdentity(depthFix);
  depthFix.m[2][2] = 2.0f;
  depthFix.m[3][2] = -1.0f;
  D3DXMatrixMultiply(viewProjection, view, projection);
  D3DXMatrixMultiply(viewProjection, viewProjection, depthFix);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glMatrixMode(GL_PROJECTION);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
  glVertexPointer(3, GL_FLOAT, 32, reinterpret_cast<const void*>(0));
  glNormalPointer(GL_FLOAT, 32, reinterpret_cast<const void*>(12));
  glTexCoordPointer(2, GL_FLOAT, 32, reinterpret_cast<const void*>(24));
  const Uint32 start = SDL_GetTicks();
  float angle = 0.0f;
  while (SDL_GetTicks() - start < RoundMs) {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // A row-vector matrix read column-major is the matrix GL wants for column vectors.
    D3DMATRIX world;
    BuildWorldMatrix(world, angle);
    D3DXMatrixMultiply(world, world, viewProjection);
    glLoadMatrixf(&world.m[0][0]);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(list.size()));
    SDL_GL_SwapWindow(window);
    angle += 0.1f;
    ++count.Frames;
    SDL_PumpEvents();
  }
  count.Ms = SDL_GetTicks() - start;
  glDeleteBuffersP(1, &buffer);
  SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(window);
  return count;
}

}  // namespace

int main() {
  // The same list the viewer builds at level 100, for the bare loop.
  VertexList list;
  int width = 0;
  int height = 0;
  {
    ViewerOnScreen<VariantOf<50>> probe;
    FillControlGrid(probe.App->Terrain, [&] { return probe.Window->Rnd(); });
    std::int32_t triangles = 0;
    TessellatePatch(probe.App->Terrain, Level, list, triangles, [](std::int32_t) {});
    width = probe.Window->InnerSize().Width;
    height = probe.Window->InnerSize().Height;
  }
  Count viewer;
  Count bare;
  for (int round = 0; round < Rounds; ++round) {
    const Count v = ViewerRound();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "SDL video: %s\n", SDL_GetError());
      return 1;
    }
    const Count b = BareRound(list, width, height);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    std::printf("round %d: viewer %.1f fps, bare %.1f fps\n", round + 1, v.Fps(), b.Fps());
    viewer.Frames += v.Frames;
    viewer.Ms += v.Ms;
    bare.Frames += b.Frames;
    bare.Ms += b.Ms;
  }
  std::printf("level %d, %d x %d: viewer %.1f fps, bare %.1f fps, viewer/bare %.3f\n", Level,
              width, height, viewer.Fps(), bare.Fps(),
              bare.Fps() > 0 ? viewer.Fps() / bare.Fps() : 0.0);
  return 0;
}
