#include "HiddenTerminalInput.h"

#include <signal.h>
#include <unistd.h>

namespace zv {

namespace {

// Signals that end the program while it waits for a line.
constexpr int kRestoringSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// The terminal to restore from a signal handler (one object at a time).
volatile sig_atomic_t g_descriptor = -1;
termios g_saved;

void restoreAndReraise(int signal) {
    if (g_descriptor >= 0) tcsetattr(g_descriptor, TCSADRAIN, &g_saved);
    ::signal(signal, SIG_DFL);
    raise(signal);
}

}  // namespace

HiddenTerminalInput::HiddenTerminalInput(int descriptor) : m_descriptor(descriptor) {
    if (!isatty(descriptor) || tcgetattr(descriptor, &m_saved) != 0) return;
    g_saved = m_saved;
    g_descriptor = descriptor;
    for (int signal : kRestoringSignals) ::signal(signal, restoreAndReraise);
    termios hidden = m_saved;
    hidden.c_lflag &= ~tcflag_t(ECHO);
    hidden.c_lflag |= ECHONL;
    m_active = tcsetattr(descriptor, TCSADRAIN, &hidden) == 0;
}

HiddenTerminalInput::~HiddenTerminalInput() {
    if (g_descriptor < 0) return;
    tcsetattr(m_descriptor, TCSADRAIN, &m_saved);
    g_descriptor = -1;
    for (int signal : kRestoringSignals) ::signal(signal, SIG_DFL);
}

}  // namespace zv
