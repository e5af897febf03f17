// The plain Wayland window of wayland_plain_window.h: the core protocol and xdg-shell, one
// black shared-memory buffer.
#include "backends/sdl/wayland_plain_window.h"

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
// Generated into the build tree from the protocol's description (CMakeLists.txt).
#include <xdg-shell-client-protocol.h>

#include <cstring>
#include <utility>

#include "backends/desktop/display_resolution.h"

namespace hillmesh {

// Speaks the Wayland protocol directly to put one black window on the screen. Open connects, binds
// the interfaces it needs and sets up the surface without committing it; Show commits it empty,
// and the configure event that answers brings in the buffer. The listeners share one Objects
// through their data pointer and run only while events are dispatched, after Open in Show and
// CloseRequested.
struct WaylandPlainWindow::Objects {
  wl_display* Display = nullptr;
  wl_registry* Registry = nullptr;
  wl_compositor* Compositor = nullptr;
  wl_shm* Shm = nullptr;
  xdg_wm_base* Shell = nullptr;
  wl_surface* Surface = nullptr;
  xdg_surface* ShellSurface = nullptr;
  xdg_toplevel* Toplevel = nullptr;
  wl_buffer* Buffer = nullptr;
  int Width = 0;  // logical units, one buffer pixel each
  int Height = 0;
  bool Shown = false;
  bool CloseAsked = false;

  // Runs from the dependent objects to what they rest on: xdg-shell wants the toplevel gone before
  // its xdg_surface, and that before the shell, while the connection goes last because all the
  // others belong to it. The null checks let Open give up halfway.
  ~Objects() {
    if (Buffer) wl_buffer_destroy(Buffer);
    if (Toplevel) xdg_toplevel_destroy(Toplevel);
    if (ShellSurface) xdg_surface_destroy(ShellSurface);
    if (Surface) wl_surface_destroy(Surface);
    if (Shell) xdg_wm_base_destroy(Shell);
    if (Shm) wl_shm_destroy(Shm);
    if (Compositor) wl_compositor_destroy(Compositor);
    if (Registry) wl_registry_destroy(Registry);
    if (Display) wl_display_disconnect(Display);
  }
};

namespace {

using Objects = WaylandPlainWindow::Objects;

// Called for each interface the compositor announces during Open's roundtrip. Binding version 1
// keeps the events to those the listeners below handle.
void Global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
            std::uint32_t) {
  auto& o = *static_cast<Objects*>(data);
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    o.Compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    o.Shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (std::strcmp(interface, xdg_wm_base_interface.name) == 0) {
    o.Shell =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
  }
}
// Does nothing, but has to exist: libwayland aborts the program when an event meets a null
// listener entry.
void GlobalRemoved(void*, wl_registry*, std::uint32_t) {}
const wl_registry_listener RegistryListener = {Global, GlobalRemoved};

// A compositor may treat a client that leaves pings unanswered as hung.
void Ping(void*, xdg_wm_base* shell, std::uint32_t serial) { xdg_wm_base_pong(shell, serial); }
const xdg_wm_base_listener ShellListener = {Ping};

// The compositor's go-ahead: the black buffer is what the window shows from then on.
void Configure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto& o = *static_cast<Objects*>(data);
  // The acknowledgement must precede the commit that carries the buffer; xdg-shell treats a buffer
  // before the first configure as a protocol error.
  xdg_surface_ack_configure(surface, serial);
  // A configure can still arrive after Hide; attaching the buffer then would bring the window
  // back.
  if (!o.Shown) return;
  wl_surface_attach(o.Surface, o.Buffer, 0, 0);
  wl_surface_damage(o.Surface, 0, 0, o.Width, o.Height);
  wl_surface_commit(o.Surface);
}
const xdg_surface_listener ShellSurfaceListener = {Configure};

// The size asked is the one it keeps (set as its minimum and maximum).
void ToplevelConfigure(void*, xdg_toplevel*, std::int32_t, std::int32_t, wl_array*) {}
// Nothing clears the flag, so CloseRequested keeps answering true from then on.
void ToplevelClose(void* data, xdg_toplevel*) { static_cast<Objects*>(data)->CloseAsked = true; }
// Set by name: later versions of the protocol add events, which the version bound never sends.
const xdg_toplevel_listener ToplevelListener = [] {
  xdg_toplevel_listener listener{};
  listener.configure = ToplevelConfigure;
  listener.close = ToplevelClose;
  return listener;
}();

// A buffer of zeros: black, XRGB8888.
wl_buffer* BlackBuffer(wl_shm* shm, int width, int height) {
  // Four bytes per pixel: a width of 300 gives rows of 1200 bytes.
  const int stride = width * 4;
  const int fd = memfd_create("hillmesh-window", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  wl_buffer* buffer = nullptr;
  // Growing the empty file fills it with zeros, so the picture needs no mapping or writing.
  if (ftruncate(fd, static_cast<off_t>(stride) * height) == 0) {
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, stride * height);
    buffer = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
    // The buffer keeps the pool's memory alive after the pool object is gone.
    wl_shm_pool_destroy(pool);
  }
  // libwayland duplicated the descriptor when the pool was requested, so this one can go on either
  // path.
  close(fd);
  return buffer;
}

}  // namespace

WaylandPlainWindow::WaylandPlainWindow(std::unique_ptr<Objects> objects,
                                       const DisplayTraits& display)
    : objects_(std::move(objects)), display_(display), surface_(nullptr, display.OpenGl) {}

// Defined here because unique_ptr needs the complete Objects to delete it.
WaylandPlainWindow::~WaylandPlainWindow() = default;

Result WaylandPlainWindow::Open(const std::string& caption, const std::string& appId,
                                const DisplayTraits& display, std::unique_ptr<SystemWindow>& out) {
  const ClientSize pixels = MainWindowPixels(display.Dpi);
  const int width = LogicalSize(pixels.Width, display.Dpi);
  const int height = LogicalSize(pixels.Height, display.Dpi);
  // The listeners hold this heap address, which stays the same when the pointer moves into the
  // window; an early return frees what exists so far.
  auto o = std::make_unique<Objects>();
  o->Width = width;
  o->Height = height;
  o->Display = wl_display_connect(nullptr);
  if (!o->Display) return Fail(E_FAIL, "the Wayland compositor cannot be reached");
  o->Registry = wl_display_get_registry(o->Display);
  wl_registry_add_listener(o->Registry, &RegistryListener, o.get());
  // The globals arrive only during this roundtrip, so the three pointers can't be checked earlier.
  if (wl_display_roundtrip(o->Display) < 0 || !o->Compositor || !o->Shm || !o->Shell) {
    return Fail(E_FAIL, "the Wayland compositor offers no desktop windows");
  }
  xdg_wm_base_add_listener(o->Shell, &ShellListener, o.get());
  o->Buffer = BlackBuffer(o->Shm, width, height);
  if (!o->Buffer) return Fail(E_OUTOFMEMORY, "no memory for the window's picture");
  o->Surface = wl_compositor_create_surface(o->Compositor);
  o->ShellSurface = xdg_wm_base_get_xdg_surface(o->Shell, o->Surface);
  xdg_surface_add_listener(o->ShellSurface, &ShellSurfaceListener, o.get());
  o->Toplevel = xdg_surface_get_toplevel(o->ShellSurface);
  xdg_toplevel_add_listener(o->Toplevel, &ToplevelListener, o.get());
  xdg_toplevel_set_title(o->Toplevel, caption.c_str());
  xdg_toplevel_set_app_id(o->Toplevel, appId.c_str());
  xdg_toplevel_set_min_size(o->Toplevel, width, height);
  xdg_toplevel_set_max_size(o->Toplevel, width, height);
  out.reset(new WaylandPlainWindow(std::move(o), display));
  return Ok();
}

void WaylandPlainWindow::Show() {
  Objects& o = *objects_;
  if (o.Shown) return;
  o.Shown = true;
  // The first commit carries no buffer; the configure that answers it attaches the picture.
  wl_surface_commit(o.Surface);
  wl_display_roundtrip(o.Display);
  // Sends the attach and commit that Configure may have queued during the roundtrip.
  wl_display_flush(o.Display);
}

void WaylandPlainWindow::Hide() {
  Objects& o = *objects_;
  if (!o.Shown) return;
  o.Shown = false;
  // A null buffer unmaps the surface; xdg-shell then expects an empty commit and a new configure
  // before the next buffer, which Show goes through again.
  wl_surface_attach(o.Surface, nullptr, 0, 0);
  wl_surface_commit(o.Surface);
  wl_display_flush(o.Display);
}

// Pixels for a device, unlike Width and Height in Objects, which are logical units.
ClientSize WaylandPlainWindow::InnerSize() { return MainWindowPixels(display_.Dpi); }

void WaylandPlainWindow::SetTitle(const std::string& caption) {
  xdg_toplevel_set_title(objects_->Toplevel, caption.c_str());
  wl_display_flush(objects_->Display);
}

bool WaylandPlainWindow::CloseRequested() {
  wl_display* display = objects_->Display;
  // Read what has arrived without blocking, the way libwayland asks a non-blocking reader to.
  while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
  // Queued requests go out before the poll, whose timeout of 0 returns at once.
  wl_display_flush(display);
  pollfd ready{wl_display_get_fd(display), POLLIN, 0};
  if (poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0) {
    wl_display_read_events(display);
  } else {
    // Each successful prepare must end in a read or a cancel, or other readers of the connection
    // could block.
    wl_display_cancel_read(display);
  }
  // Reading only queues events; the listeners run here, so a close that has just arrived shows in
  // this call's answer.
  wl_display_dispatch_pending(display);
  return objects_->CloseAsked;
}

}  // namespace hillmesh
