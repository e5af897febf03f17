// One LOD-100 frame (20,402 triangles, 61,206 vertices of format 274) drawn through the
// graphics layer and by bare OpenGL calls, side by side on one window and context, with the
// same states: lighting with one directional light, depth test, wireframe or solid.
// Needs an X display, e.g.: DISPLAY=:84 build/bin/bench_render --benchmark_repetitions=5
// Each frame ends with glFinish so that the work is measured, not queued; nothing is presented.
#define GL_GLEXT_PROTOTYPES 1
#include <SDL.h>
#include <SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "backends/gl/gl_direct3d.h"
#include "backends/gl/gl_test_hooks.h"
#include "backends/sdl/sdl_gl_surface.h"
#include "platform/d3d8.h"
#include "platform/d3dx_math.h"
#include "records/patch_vertex.h"

using namespace hillmesh;

namespace {
// Compares two ways of drawing one lit mesh, first by pixels and then by time. The mesh is built
// once and uploaded twice, into the layer's vertex buffer and into a plain GL buffer. SetUpScene
// must succeed first, because it creates the device and the GL context that both paths draw with.
// Each path has one step for lasting states and one that draws a frame at a given angle. The
// states step has to run again after the other path has drawn, since both change the same context.
constexpr int Cells = 101;  // LOD 100: 101 x 101 cells, two triangles each

// Builds an unindexed list, so corners shared by neighbouring triangles are repeated: 101 * 101 *
// 6 = 61,206 vertices, exactly the reserved size.
std::vector<PatchVertex> WavyGrid() {
  std::vector<PatchVertex> out;
  out.reserve(static_cast<std::size_t>(Cells) * Cells * 6);
  const auto at = [](int a, int b) {
    // Cell i also uses corner i + 1, so a runs from 0 to 101 inclusive and u ends at exactly 1.
    const float u = static_cast<float>(a) / Cells;
    const float v = static_cast<float>(b) / Cells;
    const float y = 0.3f * std::sin(6.0f * u) * std::cos(5.0f * v);
    // Before scaling, the normal is (-dy/du, 1, -dy/dv), with 1.8 = 0.3 * 6 and 1.5 = 0.3 * 5. A
    // change to the height formula must be carried into nx and nz by hand.
    const float nx = -1.8f * std::cos(6.0f * u) * std::cos(5.0f * v);
    const float nz = 1.5f * std::sin(6.0f * u) * std::sin(5.0f * v);
    // The constant 1 under the root keeps the length at 1 or more, so the divisions below cannot
    // hit zero.
    const float length = std::sqrt(nx * nx + 1.0f + nz * nz);
    return PatchVertex{u, y, v, Vec3{nx / length, 1.0f / length, nz / length}, u, v};
  };
  for (int i = 0; i < Cells; ++i) {
    for (int j = 0; j < Cells; ++j) {
      // The two triangles share the diagonal from (i + 1, j) to (i, j + 1) and wind the same way.
      for (const auto& [a, b] :
           {std::pair{i, j}, {i + 1, j}, {i, j + 1}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}}) {
        out.push_back(at(a, b));
      }
    }
  }
  return out;
}

// Left-handed look-at and perspective, row vectors, depth 0..1.
D3DMATRIX LookAt(Vec3 eye, Vec3 at, Vec3 up) {
  const auto sub = [](Vec3 a, Vec3 b) { return Vec3{a.x - b.x, a.y - b.y, a.z - b.z}; };
  const auto cross = [](Vec3 a, Vec3 b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  const auto dot = [](Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; };
  const auto unit = [&](Vec3 a) {
    const float l = std::sqrt(dot(a, a));
    return Vec3{a.x / l, a.y / l, a.z / l};
  };
  // The z axis points from the eye to the target. The two points must differ, and up must not be
  // parallel to this axis, or unit divides by zero.
  const Vec3 z = unit(sub(at, eye));
  const Vec3 x = unit(cross(up, z));
  // Needs no unit call: z and x are already perpendicular and of length 1.
  const Vec3 y = cross(z, x);
  D3DMATRIX m;
  D3DXMatrixIdentity(m);
  // With row vectors the camera axes fill the columns, so multiplying a point by the matrix takes
  // its dot product with each axis.
  m.m[0][0] = x.x;
  m.m[1][0] = x.y;
  m.m[2][0] = x.z;
  m.m[0][1] = y.x;
  m.m[1][1] = y.y;
  m.m[2][1] = y.z;
  m.m[0][2] = z.x;
  m.m[1][2] = z.y;
  m.m[2][2] = z.z;
  // Moves the eye to the origin, expressed along the camera axes: the eye itself comes out as (0,
  // 0, 0).
  m.m[3][0] = -dot(x, eye);
  m.m[3][1] = -dot(y, eye);
  m.m[3][2] = -dot(z, eye);
  return m;
}

D3DMATRIX Perspective(float fovy, float aspect, float zn, float zf) {
  const float h = 1.0f / std::tan(fovy / 2.0f);
  D3DMATRIX m{};
  m.m[0][0] = h / aspect;
  m.m[1][1] = h;
  // After the divide by w, z = zn gives 0 and z = zf gives 1. This needs zn above 0 and zf
  // different from zn.
  m.m[2][2] = zf / (zf - zn);
  // Copies view-space z into w for the perspective divide; m[3][3] stays 0 from the initializer.
  m.m[2][3] = 1.0f;
  m.m[3][2] = -zn * zf / (zf - zn);
  return m;
}

// The program's world: centre the unit patch, turn it about y, stretch it to 50 x 10 x 50.
D3DMATRIX World(float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  D3DMATRIX m{};
  m.m[0][0] = 50.0f * c;
  m.m[0][2] = -50.0f * s;
  m.m[1][1] = 10.0f;
  m.m[2][0] = 50.0f * s;
  m.m[2][2] = 50.0f * c;
  // The negated centre (-0.5, -0.5) in x and z, taken through the same turn and stretch. The patch
  // centre therefore stays on the y axis at any angle, and at angle 0 the corner (0, 0, 0) lands
  // at (-25, 0, -25).
  m.m[3][0] = 50.0f * (-0.5f * c - 0.5f * s);
  m.m[3][2] = 50.0f * (0.5f * s - 0.5f * c);
  m.m[3][3] = 1.0f;
  return m;
}

// Everything both paths share. The GL buffer name and the window are plain handles that nothing
// here frees, so main releases them itself.
struct Scene {
  SDL_Window* Window = nullptr;
  std::unique_ptr<SdlGlSurface> Surface;
  std::shared_ptr<IDirectX8> DirectX;
  std::shared_ptr<IDirect3D8> Direct3D;
  std::shared_ptr<IDirect3DDevice8> Device;
  std::shared_ptr<IDirect3DVertexBuffer8> Buffer;
  std::vector<PatchVertex> Vertices;
  GLuint BareBuffer = 0;
  D3DMATRIX View{};
  D3DMATRIX Projection{};
  D3DMATERIAL8 Material{};
  D3DLIGHT8 Light{};
};

// Returns true on failure, so calls chained with || stop at the first one that fails, with its
// message printed.
bool Fails(const Result& r, const char* what) {
  if (!r.Failed()) return false;
  std::fprintf(stderr, "%s failed: %s\n", what, r.Description.c_str());
  return true;
}

bool SetUpScene(Scene& s) {
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no display (set DISPLAY): %s\n", SDL_GetError());
    return false;
  }
  AskForTheDevicesOpenGl();
  s.Window = SDL_CreateWindow("bench_render", 0, 0, 640, 480, SDL_WINDOW_OPENGL);
  if (s.Window == nullptr) return false;
  s.Surface = std::make_unique<SdlGlSurface>(s.Window);
  if (Fails(CreateOpenGLDirectXOnWindow(*s.Surface, s.Surface.get(), s.DirectX),
            "CreateOpenGLDirectX") ||
      Fails(s.DirectX->Direct3DCreate8(s.Direct3D), "Direct3DCreate8")) {
    return false;
  }
  D3DPRESENT_PARAMETERS p{};
  p.Windowed = 1;
  p.SwapEffect = D3DSWAPEFFECT_COPY;
  p.hDeviceWindow = s.Surface.get();
  p.AutoDepthStencilFormat = D3DFMT_D16;
  p.EnableAutoDepthStencil = 1;
  p.BackBufferCount = 1;
  p.BackBufferWidth = 640;
  p.BackBufferHeight = 480;
  if (Fails(s.Direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, s.Surface.get(),
                                     D3DCREATE_SOFTWARE_VERTEXPROCESSING, p, s.Device),
            "CreateDevice")) {
    return false;
  }
  s.Vertices = WavyGrid();
  // At the 32 bytes per vertex that BareFrame uses as its stride, this is 61,206 * 32 = 1,958,592
  // bytes.
  const auto bytes = static_cast<UINT>(s.Vertices.size() * sizeof(PatchVertex));
  if (Fails(s.Device->CreateVertexBuffer(bytes, 0, PatchVertexFormat, D3DPOOL_DEFAULT, s.Buffer),
            "CreateVertexBuffer") ||
      Fails(FillVertexBuffer(s.Buffer.get(), 0, bytes, 0, s.Vertices.data()), "Fill")) {
    return false;
  }
  // The bare path's own buffer with the same bytes, in the layer's (current) context.
  glGenBuffers(1, &s.BareBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, s.BareBuffer);
  glBufferData(GL_ARRAY_BUFFER, bytes, s.Vertices.data(), GL_STATIC_DRAW);

  s.View = LookAt({-50.0f, 90.0f, -50.0f}, {5.0f, 0.0f, 5.0f}, {0.0f, 1.0f, 0.0f});
  s.Projection = Perspective(1.0471966f, 1.0f, 0.1f, 500.0f);
  s.Material.Ambient = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
  s.Material.Diffuse = ColorValue{1.0f, 1.0f, 1.0f, 1.0f};
  s.Light.Type = D3DLIGHT_DIRECTIONAL;
  s.Light.Direction = Vec3{-15.0f, -10.0f, -15.0f};
  s.Light.Ambient = ColorValue{0.1f, 0.1f, 0.1f, 0.1f};
  s.Light.Diffuse = ColorValue{2.0f, 2.0f, 5.0f, 1.0f};
  return true;
}

// The layer: fixed states once, then per frame what the program's Render does.
bool LayerStates(Scene& s, bool wireframe) {
  IDirect3DDevice8& d = *s.Device;
  // The && chain stops at the first failing call and leaves the later states unset.
  return d.SetVertexShader(PatchVertexFormat).Succeeded() &&
         d.SetRenderState(D3DRS_LIGHTING, 1).Succeeded() &&
         d.SetRenderState(D3DRS_AMBIENT, D3DColorRGB(255, 255, 255)).Succeeded() &&
         d.SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE).Succeeded() &&
         d.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE).Succeeded() &&
         d.SetRenderState(D3DRS_FILLMODE, wireframe ? D3DFILL_WIREFRAME : D3DFILL_SOLID)
             .Succeeded() &&
         d.SetTransform(D3DTS_VIEW, s.View).Succeeded() &&
         d.SetTransform(D3DTS_PROJECTION, s.Projection).Succeeded() &&
         d.SetLight(0, s.Light).Succeeded() && d.LightEnable(0, 1).Succeeded();
}

bool LayerFrame(Scene& s, float angle) {
  IDirect3DDevice8& d = *s.Device;
  const UINT triangles = static_cast<UINT>(s.Vertices.size() / 3);
  const bool ok = d.SetTransform(D3DTS_WORLD, World(angle)).Succeeded() &&
                  d.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, 1.0f, 0).Succeeded() &&
                  d.BeginScene().Succeeded() && d.SetVertexShader(PatchVertexFormat).Succeeded() &&
                  d.SetTexture(0, nullptr).Succeeded() && d.SetMaterial(s.Material).Succeeded() &&
                  d.SetStreamSource(0, s.Buffer.get(), PatchVertexStride).Succeeded() &&
                  d.DrawPrimitive(D3DPT_TRIANGLELIST, 0, triangles).Succeeded() &&
                  d.EndScene().Succeeded();
  // Runs even when a call above failed, so the GL work already issued is still finished inside the
  // measured frame.
  glFinish();
  return ok;
}

// Bare GL: the same GL states the layer sets, once, then the same per-frame work.
void BareStates(Scene& s, bool wireframe) {
  // Must match the window and back buffer size given in SetUpScene.
  glViewport(0, 0, 640, 480);
  glEnable(GL_LIGHTING);
  const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
  glEnable(GL_DEPTH_TEST);
  // Direct3D's default depth test is less-or-equal, while GL starts with GL_LESS; LayerStates
  // leaves the comparison at its default.
  glDepthFunc(GL_LEQUAL);
  glDisable(GL_CULL_FACE);
  glPolygonMode(GL_FRONT_AND_BACK, wireframe ? GL_LINE : GL_FILL);
  glDisable(GL_TEXTURE_2D);
  glMatrixMode(GL_PROJECTION);
  // No transpose is needed: a row-vector matrix stored by rows has the same memory order as GL's
  // column-vector matrix stored by columns.
  glLoadMatrixf(&s.Projection.m[0][0]);
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(&s.View.m[0][0]);
  glEnable(GL_LIGHT0);
  // GL wants the vector towards the light, so this is s.Light.Direction negated by hand; keep the
  // two in step. The zero w makes the light directional.
  const GLfloat towards[4] = {15.0f, 10.0f, 15.0f, 0.0f};
  // GL transforms the position by the modelview matrix current at this call, so the view must be
  // loaded by now and the world matrix must not be.
  glLightfv(GL_LIGHT0, GL_POSITION, towards);
  glLightfv(GL_LIGHT0, GL_AMBIENT, &s.Light.Ambient.r);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, &s.Light.Diffuse.r);
  glEnableClientState(GL_VERTEX_ARRAY);
  glEnableClientState(GL_NORMAL_ARRAY);
  glEnableClientState(GL_TEXTURE_COORD_ARRAY);
}

void BareFrame(Scene& s, float angle) {
  const D3DMATRIX world = World(angle);
  glMatrixMode(GL_MODELVIEW);
  // Reloaded each frame, or the world matrices would pile up. GL applies the matrix multiplied
  // last to the vertices first, so this gives world, then view.
  glLoadMatrixf(&s.View.m[0][0]);
  glMultMatrixf(&world.m[0][0]);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, &s.Material.Ambient.r);
  glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, &s.Material.Diffuse.r);
  glBindBuffer(GL_ARRAY_BUFFER, s.BareBuffer);
  // The pointer calls record the buffer bound at that moment, so the bind has to come first. The
  // last arguments are byte offsets: position at 0, normal at 12, texture coordinates at 24, in a
  // 32-byte vertex.
  glVertexPointer(3, GL_FLOAT, 32, reinterpret_cast<const void*>(0));
  glNormalPointer(GL_FLOAT, 32, reinterpret_cast<const void*>(12));
  glTexCoordPointer(2, GL_FLOAT, 32, reinterpret_cast<const void*>(24));
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(s.Vertices.size()));
  glFinish();
}

void BenchLayer(benchmark::State& state, Scene& s, bool wireframe) {
  // Every Set* marks its state for applying, so this also undoes what a bare run changed.
  bool ok = LayerStates(s, wireframe);
  float angle = 0.0f;
  for (auto _ : state) {
    angle += 0.01f;
    // The frame call stands first so that it still runs after an earlier failure; one failure
    // keeps ok false to the end.
    ok = LayerFrame(s, angle) && ok;
  }
  if (!ok) state.SkipWithError("a layer call failed");
  state.counters["triangles"] = static_cast<double>(s.Vertices.size()) / 3.0;
}

void BenchBare(benchmark::State& state, Scene& s, bool wireframe) {
  // Set outside the timed loop, as in BenchLayer; the angle steps are also the same, so both paths
  // draw the same sequence of frames.
  BareStates(s, wireframe);
  float angle = 0.0f;
  for (auto _ : state) {
    angle += 0.01f;
    BareFrame(s, angle);
  }
  state.counters["triangles"] = static_cast<double>(s.Vertices.size()) / 3.0;
}

// Pixels of the back buffer after one frame of `draw`.
template <class Draw>
std::vector<std::uint8_t> OneFrame(Scene& s, Draw draw) {
  draw();
  std::int32_t w = 0;
  std::int32_t h = 0;
  std::vector<std::uint8_t> rgba;
  // A failed read yields an empty picture, for which CompareOneFrame counts no pixels at all.
  if (Fails(ReadBackBuffer(*s.Device, w, h, rgba), "ReadBackBuffer")) rgba.clear();
  return rgba;
}

// Both paths draw the same picture: printed before the figures so that they compare alike.
void CompareOneFrame(Scene& s, bool wireframe) {
  const auto layer = OneFrame(s, [&] {
    LayerStates(s, wireframe);
    LayerFrame(s, 0.5f);
  });
  const auto bare = OneFrame(s, [&] {
    BareStates(s, wireframe);
    BareFrame(s, 0.5f);
  });
  std::size_t differing = 0;
  std::size_t lit = 0;
  // Steps by whole RGBA pixels and stops at the end of the shorter picture, so an empty one ends
  // the loop at once.
  for (std::size_t i = 0; i + 3 < layer.size() && i + 3 < bare.size(); i += 4) {
    // The bytes are promoted to int before subtracting, so 10 - 12 gives -2 and does not wrap.
    // Alpha is left out.
    const int d = std::abs(layer[i] - bare[i]) + std::abs(layer[i + 1] - bare[i + 1]) +
                  std::abs(layer[i + 2] - bare[i + 2]);
    // Tolerates small rounding differences: 2 off in each of three channels sums to 6 and still
    // counts as equal, 7 does not.
    differing += d > 6 ? 1 : 0;
    // Both paths clear to black, so a non-black pixel is one the mesh covered; only the layer's
    // picture is counted.
    lit += (layer[i] | layer[i + 1] | layer[i + 2]) != 0 ? 1 : 0;
  }
  std::printf("%s: %zu lit pixels, %zu differ between the layer and bare GL\n",
              wireframe ? "wireframe" : "solid", lit, differing);
}
}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  Scene scene;
  if (!SetUpScene(scene)) return 1;
  CompareOneFrame(scene, false);
  CompareOneFrame(scene, true);
  // Layer and bare runs alternate so that drift hits both alike.
  for (const bool wireframe : {false, true}) {
    const char* fill = wireframe ? "wireframe" : "solid";
    // Only registers; the runs happen in RunSpecifiedBenchmarks. The scene is captured by
    // reference and must outlive that call, while wireframe is copied because the loop variable is
    // gone by then. Real time is used because waiting in glFinish may cost little CPU time.
    benchmark::RegisterBenchmark(
        (std::string("LayerFrame/") + fill).c_str(),
        [&scene, wireframe](benchmark::State& st) { BenchLayer(st, scene, wireframe); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(
        (std::string("BareFrame/") + fill).c_str(),
        [&scene, wireframe](benchmark::State& st) { BenchBare(st, scene, wireframe); })
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Needs the GL context, so it comes before the device and surface are released. The rest goes in
  // reverse order of creation, and explicitly, because scene's own destructor would run only after
  // SDL_Quit.
  glDeleteBuffers(1, &scene.BareBuffer);
  scene.Buffer.reset();
  scene.Device.reset();
  scene.Direct3D.reset();
  scene.DirectX.reset();
  scene.Surface.reset();
  SDL_DestroyWindow(scene.Window);
  SDL_Quit();
  return 0;
}
