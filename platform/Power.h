#pragma once
// Power services of the host build: the clock request is recorded, suspend
// blanks the screen until a button press, standby ends the run.
#include <optional>

namespace zv {

struct ClockRequest {
    int pll = 0;  // MHz
    int cpu = 0;
    int bus = 0;
    bool operator==(const ClockRequest&) const = default;
};

class Power {
public:
    static Power& instance();

    int setClockFrequency(const ClockRequest& request);
    // The last request, if any.
    std::optional<ClockRequest> clockRequest() const { return m_clockRequest; }

    // Blanks the display and blocks the calling (scheduled) thread until a
    // vblank's sample shows a button that the previous sample did not: a
    // button held when the suspend began (the click that chose it) must be
    // released and pressed again. Then the display shows again. The other
    // threads go on meanwhile, behind the black screen.
    void suspend();

    void reset() { *this = Power(); }

private:
    std::optional<ClockRequest> m_clockRequest;
};

}  // namespace zv
