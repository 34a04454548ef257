// One pass of the shell's desktop loop (desktop picture, clock, window pass,
// start button, pointer, flip) beside memcpy of one frame; the same pass with
// the clock image rebuilt, as it is once a minute; with three windows shown,
// their frames and task entries; with three windows and the start menu open
// over them, as the whole session's benchmark leaves the desktop; and with
// one maximised window, the terminal's usual state. The shell's own code
// draws, and the start menu's own code draws the open menu in the same pass:
// their imports are bound to Pixmora, to a small stand-in of the Kernel
// library over the staged installation tree, and to each other.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchRatios.h"
#include "StroviaShellImports.h"
#include "orvane/shell.h"
#include "strovia/menu.h"
#include "support/ScheduledTest.h"

namespace {

const std::string kRoot = ZORVEL_STAGED_ROOT;

const ZvExport kPixmoraExports[] = {PIXMORA_EXPORTS(ZV_EXPORT_ENTRY, kPixmoraLibrary)};

const char* benchRootDir() { return kRoot.c_str(); }
PxImage* benchLoadImage(const char* path) { return pxLoadSharedImage((kRoot + "/" + path).c_str(), "bench"); }
PxFont* benchLoadFont(const char* path) { return pxLoadSharedFont((kRoot + "/" + path).c_str(), "bench"); }
// The start menu reads its menu file by the full path it builds from the
// root and the language.
const char* benchLanguage() { return "en"; }
FILE* benchOpenFile(const char* path, const char* mode) { return std::fopen(path, mode); }

const ZvExport kKernelExports[] = {
    {nid::kernelGetRootDir, reinterpret_cast<ZvFunction>(&benchRootDir)},
    {nid::kernelLoadImage, reinterpret_cast<ZvFunction>(&benchLoadImage)},
    {nid::kernelLoadFont, reinterpret_cast<ZvFunction>(&benchLoadFont)},
    {nid::kernelGetLanguage, reinterpret_cast<ZvFunction>(&benchLanguage)},
    {nid::kernelOpenFile, reinterpret_cast<ZvFunction>(&benchOpenFile)},
};
const ZvExport kStroviaExports[] = {STROVIA_EXPORTS(ZV_EXPORT_ENTRY, kStroviaLibrary)};
const ZvExport kOrvaneExports[] = {ORVANE_EXPORTS(ZV_EXPORT_ENTRY, kOrvaneLibrary)};

template <size_t N>
void bindFrom(const ZvImport& import, const char* library, const ZvExport (&exports)[N]) {
    if (std::string(import.library) != library) return;
    for (const ZvExport& e : exports)
        if (e.nid == import.nid) *import.slot = e.function;
}

// The shell as its start-up leaves it for bramo with the default theme.
ov::Shell& setUpShell() {
    zv::test::initPixmora();
    for (const ZvImport& import : ov::importTable()) {
        bindFrom(import, kPixmoraLibrary, kPixmoraExports);
        bindFrom(import, kKernelLibrary, kKernelExports);
        bindFrom(import, kStroviaLibrary, kStroviaExports);
    }
    for (const ZvImport& import : zv::bench::stroviaShellImports()) bindFrom(import, kOrvaneLibrary, kOrvaneExports);
    // Every run starts from a fresh partition: the shared images are loaded
    // anew, and the loop state starts empty.
    ov::Shell& s = ov::shell();
    s.loop = {};
    for (OvWindow& window : s.windows.slots) {  // their images went with the partition
        delete window.canvas;
        window = OvWindow{};
    }
    s.windows.focusedWindow = -1;
    ovBeginSession("bramo");
    ov::useFallbackSettings(s.theme, s.pointer);
    ov::loadPointerImage(s);
    ov::loadTheme(s);
    ov::composeDesktop(s);
    return s;
}

// The windows of a pass: three shown ones, or the terminal's usual one,
// maximised.
enum class Windows { None, Three, Maximised };
enum class StartMenu { Closed, Open };

// Where the pointer stays once it has opened the menu: on the start button.
constexpr int kPointerOnStartButtonX = 17, kPointerOnStartButtonY = 258;

// The start menu as the shell's start-up leaves it (its lists built on the
// shell's thread after the desktop is composed), then opened from the start
// button.
void openStartMenu(ov::Shell& s) {
    g_svMenu = SvMenuState{};  // its images went with the partition
    svInitMenu();
    s.pointer.x = kPointerOnStartButtonX;
    s.pointer.y = kPointerOnStartButtonY;
    s.loop.menuOpen = 1;
}

void desktopPass(benchmark::State& state, bool rebuildClock, Windows windows = Windows::None,
                 StartMenu menu = StartMenu::Closed) {
    ov::Shell& s = setUpShell();
    const int sizes[][2] = {{256, 128}, {200, 100}, {150, 80}};
    zv::test::runScheduled([&] {
        ov::setUpDesktopLoop(s);
        if (windows == Windows::Three)
            for (const auto& size : sizes) ov::createWindow(s, 0, "Terminal", size[0], size[1], 0x11);
        if (windows == Windows::Maximised) ov::createWindow(s, 0, "Terminal", 0, 0, 0x111);
        if (menu == StartMenu::Open) openStartMenu(s);
        for (auto _ : state) {
            if (rebuildClock) ov::rebuildClock(s);
            ov::drawDesktopFrame(s, false);
        }
    });
    std::free(g_svMenu.favourites.launchTable);  // the lists live as long as the module; the run ends it
    g_svMenu.favourites.launchTable = nullptr;
}

void BM_DesktopPass(benchmark::State& state) { desktopPass(state, false); }
BENCHMARK(BM_DesktopPass)->UseRealTime();

void BM_DesktopPassWithClockRebuilt(benchmark::State& state) { desktopPass(state, true); }
BENCHMARK(BM_DesktopPassWithClockRebuilt)->UseRealTime();

void BM_DesktopPassWithThreeWindows(benchmark::State& state) { desktopPass(state, false, Windows::Three); }
BENCHMARK(BM_DesktopPassWithThreeWindows)->UseRealTime();

void BM_DesktopPassWithThreeWindowsAndTheStartMenuOpen(benchmark::State& state) {
    desktopPass(state, false, Windows::Three, StartMenu::Open);
}
BENCHMARK(BM_DesktopPassWithThreeWindowsAndTheStartMenuOpen)->UseRealTime();

void BM_DesktopPassWithAMaximisedWindow(benchmark::State& state) { desktopPass(state, false, Windows::Maximised); }
BENCHMARK(BM_DesktopPassWithAMaximisedWindow)->UseRealTime();

void BM_MemcpyFrame(benchmark::State& state) { zv::bench::memcpyFrame(state); }
BENCHMARK(BM_MemcpyFrame)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return zv::bench::runWithRatios(argc, argv,
                                    {{"BM_DesktopPass/real_time", "BM_MemcpyFrame/real_time"},
                                     {"BM_DesktopPassWithClockRebuilt/real_time", "BM_MemcpyFrame/real_time"},
                                     {"BM_DesktopPassWithThreeWindows/real_time", "BM_MemcpyFrame/real_time"},
                                     {"BM_DesktopPassWithThreeWindowsAndTheStartMenuOpen/real_time",
                                      "BM_MemcpyFrame/real_time"},
                                     {"BM_DesktopPassWithAMaximisedWindow/real_time", "BM_MemcpyFrame/real_time"}});
}
