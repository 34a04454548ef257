// The shell's session: the login hand-off, the start-up sequence that leads to
// the desktop, and the exports that tell other modules about the session.
#include <cstdio>
#include <cstring>

#include "desktop/username.h"
#include "orvane/shell.h"
#include "platform/console/threads.h"

namespace ov {

namespace {

Shell g_shell;

}  // namespace

Shell& shell() { return g_shell; }

// The main thread's story, from the module's start to the endless desktop.
int shellMain(uint32_t, void*) {
    Shell& s = shell();
    // Nobody is logged in yet: look again every 300 ms until the login
    // screen (or the start-up program's --user) hands over a name.
    while (!s.loggedIn.load(std::memory_order_acquire)) sceKernelDelayThread(kLoginPollPause);
    kernelModuleReady();
    s.shellThreadId.store(sceKernelGetThreadId(), std::memory_order_release);
    setLoadingState(s, 1);

    // The user's settings name the theme and the cursor set; the loading
    // screen comes from that theme and runs on its own thread from now on.
    readSettings(s);
    startLoadingScreen(s);
    sceKernelDelayThread(kFirstLoadingPause);
    setLoadingState(s, 2);

    loadPointerImage(s);
    sceKernelDelayThread(kLoadingStepPause);
    setLoadingState(s, 3);
    sceKernelDelayThread(kLoadingStepPause);
    setLoadingState(s, 4);

    loadTheme(s);
    sceKernelDelayThread(kLoadingStepPause);
    setLoadingState(s, 5);

    // The wallpaper with the panel and the start button composed into it,
    // then the start menu builds its lists on this thread.
    composeDesktop(s);
    if (startMenuPresent()) svInitMenu();
    sceKernelDelayThread(kLoadingStepPause);
    setLoadingState(s, kLoadingDoneState);
    sceKernelDelayThread(kLoadingStepPause);
    // The loading thread has the GE until it has ended itself; with its lower
    // priority it normally has done so during the pause.
    waitForLoadingScreenEnd(s);

    runDesktopLoop(s);
}

}  // namespace ov

using ov::shell;

// A name the user-name rule refuses would become a path part: it is refused
// here, before it is copied, and the session does not begin.
void ovBeginSession(const char* userName) {
    ov::Shell& s = shell();
    if (!userName || !desktop::isValidUserName(userName)) {
        std::fprintf(stderr, "orvane: refused the user name \"%.40s%s\"; no session begins\n", userName ? userName : "",
                     userName && std::strlen(userName) > 40 ? "..." : "");
        return;
    }
    std::snprintf(s.userName, sizeof s.userName, "%s", userName);
    s.loggedIn.store(1, std::memory_order_release);
}

const char* ovGetUserName(void) { return shell().userName; }

OvTheme* ovGetThemeDir(void) { return &shell().theme; }

int ovGetShellThreadId(void) { return shell().shellThreadId.load(std::memory_order_acquire); }

OvPointer* ovGetPointer(void) { return &shell().pointer; }

int ovGetPanelHeight(void) { return kScreenHeight - shell().panelTop; }
