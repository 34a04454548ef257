#pragma once
// How a back end ends the run: at the end of its script, on its `quit`, when
// its window closes, or on an error of its own.
#include "platform/ExitStatus.h"

namespace zv {

class RunControl {
public:
    virtual ~RunControl() = default;
    // Ends the run with the given exit status. May be called from the
    // platform's hand-offs (inside ControllerSource::sample or
    // FrameSink::presentFrame) and from the main thread; the first failure
    // wins.
    virtual void endRun(ExitStatus status) = 0;
};

}  // namespace zv
