// The clock at the panel's right end: the hour and minute rendered into a
// small image only when the minute changes; every other pass only blits it.
#include <cstdio>

#include "orvane/shell.h"

namespace ov {

// Without any font the image stays empty rather than the shell stopping.
void rebuildClock(Shell& s) {
    DesktopLoop& loop = s.loop;
    sceRtcGetCurrentClockLocalTime(&loop.now);
    char text[16];
    std::snprintf(text, sizeof text, kClockFormat, int(loop.now.hour), int(loop.now.minute));
    if (loop.clockImage) pxDeleteImage(loop.clockImage);
    loop.clockImage = pxNewImage(kClockWidth, kClockHeight, 0);
    if (loop.clockImage && s.theme.font) {
        pxSetFontSize(s.theme.font, kClockFontSize);
        pxDrawTextToImage(s.theme.font, kClockPenColumn, kClockBaseline, text, kClockColour, loop.clockImage);
    }
    loop.lastClockTime = loop.now;
}

void updateClock(Shell& s) {
    DesktopLoop& loop = s.loop;
    sceRtcGetCurrentClockLocalTime(&loop.now);
    if (clockNeedsRebuild(loop.lastClockTime, loop.now)) rebuildClock(s);
}

bool clockNeedsRebuild(const RtcDateTime& last, const RtcDateTime& now) { return now.minute != last.minute; }

}  // namespace ov
