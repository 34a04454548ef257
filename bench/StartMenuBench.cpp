// svUpdateMenu for an open menu with a scroll bar (nine favourites, a row
// hovered, the thumb dragged half way: all seven blits) beside memcpy of one
// frame.
#include <string>

#include "BenchRatios.h"
#include "strovia/StroviaWorld.h"

namespace {

using namespace strovia_test;

std::string nineFavourites() {
    std::string text = "FAVORITES_ICONS\n";
    for (int i = 0; i < 9; ++i)
        text += "\tSUB_ITEM=Program_" + std::to_string(i) + " Does_things prog.so icons/red.png 1\n";
    return text + "END_FAVORITES_ICONS\nLEAVE_TEXTS\nA\nB\nC\nD\nE\n";
}

void BM_UpdateOpenMenuWithScrollBar(benchmark::State& state) {
    StroviaWorld world;
    if (std::string problem = world.setUp(); !problem.empty()) {
        state.SkipWithError(problem.c_str());
        return;
    }
    world.initMenu(nineFavourites());
    g_shell.pointer.x = 100;
    g_shell.pointer.y = 110;
    zv::test::runScheduled([&] {
        svUpdateMenu(0, 0);
        g_svMenu.thumbTop = 100;
        g_svMenu.firstVisibleRow = 2;
        for (auto _ : state) svUpdateMenu(0, 0);
    });
    world.tearDown();
}
BENCHMARK(BM_UpdateOpenMenuWithScrollBar)->UseRealTime();

void BM_MemcpyFrame(benchmark::State& state) { zv::bench::memcpyFrame(state); }
BENCHMARK(BM_MemcpyFrame)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    return zv::bench::runWithRatios(argc, argv,
                                    {{"BM_UpdateOpenMenuWithScrollBar/real_time", "BM_MemcpyFrame/real_time"}});
}
