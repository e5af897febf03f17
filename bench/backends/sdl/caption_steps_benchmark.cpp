// Where a caption change goes on X11: SDL's own title call against its parts done directly
// (the UTF-8 title property alone, with the legacy name, with a flush after each), each with
// and without the event pass that follows it in a progress update, and the text conversions
// SDL makes. Needs a display; it measures only and changes nothing in the program.
#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "backends/sdl/sdl_window_system.h"

namespace hillmesh {

namespace {

// One update at level 100 sets the caption after each of its 101 rows.
constexpr int RowsPerUpdate = 101;
// Updates per run of a window benchmark: the window manager needs some 50 us for each change,
// which would dwarf the timed part if the benchmark picked the count from that part alone.
constexpr benchmark::IterationCount Updates = 200;

// The program's own main window, shown as the program shows it.
struct ShownWindow {
  std::unique_ptr<SdlWindowSystem> System;
  SDL_Window* Window = nullptr;
  Display* X = nullptr;
  ::Window Id = 0;
  Atom Utf8 = 0;
  Atom NetName = 0;
  Atom VisibleName = 0;
  int Marks = 0;

  ShownWindow() {
    if (CreateSdlWindowSystem(System).Failed() || System->ShowWindow().Failed()) return;
    Window = System->SdlWindow();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(Window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    X = info.info.x11.display;
    Id = info.info.x11.window;
    Utf8 = XInternAtom(X, "UTF8_STRING", False);
    NetName = XInternAtom(X, "_NET_WM_NAME", False);
    VisibleName = XInternAtom(X, "_NET_WM_VISIBLE_NAME", False);
    if (!CaughtUp()) X = nullptr;
  }

  std::string VisibleCaption() {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* value = nullptr;
    std::string text;
    if (XGetWindowProperty(X, Id, VisibleName, 0, 1024, False, Utf8, &type, &format, &count, &after,
                           &value) == Success &&
        value) {
      text.assign(reinterpret_cast<const char*>(value), count);
      XFree(value);
    }
    return text;
  }

  // The window manager redraws the title bar for every change and says what it shows in
  // _NET_WM_VISIBLE_NAME. Left to pile up, a few hundred thousand changes keep it busy for
  // minutes; so after each update's worth, untimed, this sets a caption of its own and waits
  // until the window manager shows it, when it has dealt with all the changes before it.
  bool CaughtUp() {
    const std::string mark = "caught up " + std::to_string(++Marks);
    XChangeProperty(X, Id, NetName, Utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(mark.data()),
                    static_cast<int>(mark.size()));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (VisibleCaption() != mark) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    System->ProcessPendingEvents();  // the window manager's notices of its own, also untimed
    return true;
  }
};

// The captions of one update at level 100, as the program writes them.
std::vector<std::string> UpdateCaptions() {
  std::vector<std::string> texts;
  for (int row = 0; row < RowsPerUpdate; ++row) {
    texts.push_back(std::to_string(row) + "% complete");
  }
  return texts;
}

// Times `caption` for every row of one update per iteration, with the window manager caught up
// before each; `eventPass` adds the event processing that follows each caption in an update.
template <class SetCaption>
void TimeUpdates(benchmark::State& state, ShownWindow& w, bool eventPass, SetCaption caption) {
  const std::vector<std::string> texts = UpdateCaptions();
  for (auto _ : state) {
    for (const std::string& text : texts) {
      caption(text);
      if (eventPass) w.System->ProcessPendingEvents();
    }
    state.PauseTiming();
    if (!w.CaughtUp()) {
      state.SkipWithError("the window manager did not show the caption");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["per_row"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * RowsPerUpdate,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Arg: 1 adds the event pass after each caption.
void BM_SdlSetWindowTitle(benchmark::State& state) {
  ShownWindow w;
  if (!w.X) return state.SkipWithError("no X11 window");
  TimeUpdates(state, w, state.range(0) != 0,
              [&](const std::string& text) { SDL_SetWindowTitle(w.Window, text.c_str()); });
}
BENCHMARK(BM_SdlSetWindowTitle)
    ->ArgName("events")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(Updates)
    ->Unit(benchmark::kMicrosecond);

// The caption set as properties directly: _NET_WM_NAME, with or without the legacy WM_NAME,
// with or without a flush after each change, with or without the event pass after each.
void BM_DirectProperties(benchmark::State& state) {
  ShownWindow w;
  if (!w.X) return state.SkipWithError("no X11 window");
  const bool legacy = state.range(0) != 0;
  const bool flush = state.range(1) != 0;
  TimeUpdates(state, w, state.range(2) != 0, [&](const std::string& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const int length = static_cast<int>(text.size());
    XChangeProperty(w.X, w.Id, w.NetName, w.Utf8, 8, PropModeReplace, bytes, length);
    if (legacy) {
      XChangeProperty(w.X, w.Id, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, length);
    }
    if (flush) XFlush(w.X);
  });
}
BENCHMARK(BM_DirectProperties)
    ->ArgNames({"legacy", "flush", "events"})
    ->ArgsProduct({{0, 1}, {0, 1}, {0, 1}})
    ->Iterations(Updates)
    ->Unit(benchmark::kMicrosecond);

// The backend's own caption call, whatever it does now. Arg: 1 adds the event pass.
void BM_WindowSystemSetCaption(benchmark::State& state) {
  ShownWindow w;
  if (!w.X) return state.SkipWithError("no X11 window");
  TimeUpdates(state, w, state.range(0) != 0,
              [&](const std::string& text) { (void)w.System->SetCaption(text); });
}
BENCHMARK(BM_WindowSystemSetCaption)
    ->ArgName("events")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(Updates)
    ->Unit(benchmark::kMicrosecond);

// The text conversions to window properties that a title can go through, alone (no request is
// sent). Arg 0: UTF-8 to UTF8_STRING; 1: UTF-8 to STRING or COMPOUND_TEXT; 2: the C library's
// multibyte text to STRING or COMPOUND_TEXT; 3: a list of Latin-1 strings to STRING.
void BM_TextConversion(benchmark::State& state) {
  ShownWindow w;
  if (!w.X) return state.SkipWithError("no X11 window");
  const std::vector<std::string> texts = UpdateCaptions();
  std::size_t row = 0;
  for (auto _ : state) {
    std::string text = texts[row++ % texts.size()];
    char* list = text.data();
    XTextProperty property{};
    int converted = -1;
    switch (state.range(0)) {
      case 0:
        converted = Xutf8TextListToTextProperty(w.X, &list, 1, XUTF8StringStyle, &property);
        break;
      case 1:
        converted = Xutf8TextListToTextProperty(w.X, &list, 1, XStdICCTextStyle, &property);
        break;
      case 2:
        converted = XmbTextListToTextProperty(w.X, &list, 1, XStdICCTextStyle, &property);
        break;
      default:
        converted = XStringListToTextProperty(&list, 1, &property) != 0 ? Success : -1;
        break;
    }
    if (converted != Success) return state.SkipWithError("the text did not convert");
    XFree(property.value);
  }
}
BENCHMARK(BM_TextConversion)->ArgName("kind")->DenseRange(0, 3)->Unit(benchmark::kMicrosecond);

}  // namespace

}  // namespace hillmesh

BENCHMARK_MAIN();
