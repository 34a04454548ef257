// A window owner for the shell's window scenarios: it follows a
// plan read from the tree's usr/share/planowner/plan, one command a line,
// and says what the shell answered on stdout ("owner: ...").
//
//   create TITLE WIDTH HEIGHT FLAGS  ovCreateWindow (underscores in TITLE are blanks)
//   sleep MICROSECONDS
//   maximize INDEX | resize INDEX WIDTH HEIGHT | destroy INDEX
//   rebuilt INDEX | close INDEX      print ovTakeRebuiltFlag / ovTakeCloseRequest
//   canvas INDEX                     print the canvas's size and whether its record moved
//   fill INDEX COLOUR                fill the canvas (0xAABBGGRR)
//   paint INDEX COLOUR COUNT SLEEP   COUNT times: take a rebuild (the canvas is new),
//                                    fill the canvas, sleep
//   waitclose INDEX                  wait for the close request, then destroy the window
//   churn COUNT                      destroy and create window 0 again and toggle it, COUNT
//                                    times, each after a pause that lands in another
//                                    moment of the shell's frame
#include <cstdio>
#include <cstring>

#include "kernel/kernel.h"
#include "orvane/orvane.h"
#include "pixmora/pixmora.h"
#include "platform/console/moduledefinition.h"
#include "platform/console/threads.h"

namespace {

constexpr char kPlanPath[] = "usr/share/planowner/plan";
constexpr uint32_t kFramePeriod = 16683;

PxImage* g_firstCanvas[kOvWindowSlots];

void say(const char* format, auto... values) {
    std::printf(format, values...);
    std::fflush(stdout);
}

void fillCanvas(PxImage* canvas, uint32_t colour) {
    if (!canvas) return;
    for (int y = 0; y < canvas->height; ++y)
        for (int x = 0; x < canvas->width; ++x) canvas->pixels[y * canvas->textureWidth + x] = colour;
}

void create(char* title, int width, int height, int flags) {
    for (char* c = title; *c; ++c)
        if (*c == '_') *c = ' ';
    int index = ovCreateWindow(sceKernelGetThreadId(), title, width, height, flags);
    if (index >= 0) g_firstCanvas[index] = ovGetWindowCanvas(index);
    say("owner: create %s -> %d\n", title, index);
}

void describeCanvas(int index) {
    PxImage* canvas = ovGetWindowCanvas(index);
    if (!canvas) {
        say("owner: canvas %d none\n", index);
        return;
    }
    say("owner: canvas %d %dx%d %s\n", index, canvas->width, canvas->height,
        canvas == g_firstCanvas[index] ? "same" : "moved");
}

void paint(int index, uint32_t colour, int count, uint32_t pause) {
    PxImage* canvas = ovGetWindowCanvas(index);
    int redraws = 0;
    for (int i = 0; i < count; ++i) {
        if (ovTakeRebuiltFlag(index)) {
            canvas = ovGetWindowCanvas(index);
            ++redraws;
        }
        fillCanvas(canvas, colour);
        sceKernelDelayThread(pause);
    }
    say("owner: painted %d times, %d after a rebuild\n", count, redraws);
}

void waitForClose(int index) {
    while (!ovTakeCloseRequest(index)) sceKernelDelayThread(kFramePeriod);
    say("owner: close request %d\n", index);
    ovDestroyWindow(index);
    say("owner: destroyed %d\n", index);
}

void churn(int count) {
    for (int i = 0; i < count; ++i) {
        sceKernelDelayThread(1 + uint32_t(i) * 1237 % kFramePeriod);
        ovDestroyWindow(0);
        ovCreateWindow(sceKernelGetThreadId(), "churn", 200, 100, 0x11);
        sceKernelDelayThread(1 + uint32_t(i) * 3571 % kFramePeriod);
        ovToggleMaximize(0);
        fillCanvas(ovGetWindowCanvas(0), 0xFF00FF00);
    }
    say("owner: churned %d times\n", count);
}

void runCommand(const char* line) {
    char word[16] = {}, title[64] = {};
    int a = 0, b = 0, c = 0;
    unsigned colour = 0;
    if (std::sscanf(line, "%15s", word) != 1) return;
    if (!std::strcmp(word, "create") && std::sscanf(line, "%*s %63s %d %d %i", title, &a, &b, &c) == 4)
        create(title, a, b, c);
    else if (!std::strcmp(word, "sleep") && std::sscanf(line, "%*s %d", &a) == 1)
        sceKernelDelayThread(uint32_t(a));
    else if (!std::strcmp(word, "maximize") && std::sscanf(line, "%*s %d", &a) == 1)
        ovToggleMaximize(a);
    else if (!std::strcmp(word, "resize") && std::sscanf(line, "%*s %d %d %d", &a, &b, &c) == 3)
        ovResizeWindow(a, b, c);
    else if (!std::strcmp(word, "destroy") && std::sscanf(line, "%*s %d", &a) == 1)
        ovDestroyWindow(a);
    else if (!std::strcmp(word, "rebuilt") && std::sscanf(line, "%*s %d", &a) == 1)
        say("owner: rebuilt %d -> %d\n", a, ovTakeRebuiltFlag(a));
    else if (!std::strcmp(word, "close") && std::sscanf(line, "%*s %d", &a) == 1)
        say("owner: close %d -> %d\n", a, ovTakeCloseRequest(a));
    else if (!std::strcmp(word, "canvas") && std::sscanf(line, "%*s %d", &a) == 1)
        describeCanvas(a);
    else if (!std::strcmp(word, "fill") && std::sscanf(line, "%*s %d %x", &a, &colour) == 2)
        fillCanvas(ovGetWindowCanvas(a), colour);
    else if (!std::strcmp(word, "paint") && std::sscanf(line, "%*s %d %x %d %d", &a, &colour, &b, &c) == 4)
        paint(a, colour, b, uint32_t(c));
    else if (!std::strcmp(word, "waitclose") && std::sscanf(line, "%*s %d", &a) == 1)
        waitForClose(a);
    else if (!std::strcmp(word, "churn") && std::sscanf(line, "%*s %d", &a) == 1)
        churn(a);
    else
        say("owner: cannot read \"%s\"\n", line);
}

int ownerMain(uint32_t, void*) {
    std::FILE* plan = kernelOpenFile(kPlanPath, "r");
    if (!plan) return 0;
    char line[256];
    while (std::fgets(line, sizeof line, plan)) {
        line[std::strcspn(line, "\n")] = '\0';
        if (line[0] && line[0] != '#') runCommand(line);
    }
    std::fclose(plan);
    say("owner: done\n");
    sceKernelSleepThread();
    return 0;
}

}  // namespace

ZV_MODULE("planowner", ZV_EXPORTS(), ZV_IMPORTS(KERNEL, ORVANE), ZV_MAIN(ownerMain, 32, 256 * 1024));
