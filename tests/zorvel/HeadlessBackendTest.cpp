// The headless back end driven by hand, as the platform drives it at every
// vertical blank: samples from the script's holds, keyboard events and
// screenshots at their moments, and the end of the run.
#include <gtest/gtest.h>

#include <vector>

#include "kernel/zorvel/HeadlessBackend.h"
#include "platform/console/ctrl.h"
#include "support/PngPixels.h"
#include "support/TemporaryDirectory.h"

namespace {

using zv::ControllerState;
using zv::HeadlessBackend;
using zv::HeadlessOptions;
using zv::KeyboardEvent;
using zv::test::TemporaryDirectory;

// Keeps every endRun status in call order, so a test can check both that the run ended and that it
// ended only once.
class RecordingControl : public zv::RunControl {
public:
    void endRun(zv::ExitStatus status) override { ends.push_back(status); }
    std::vector<zv::ExitStatus> ends;
};

// A script that fails to parse is recorded as a non-fatal failure here, so each caller passes only
// text meant to be valid.
zv::Script script(const char* text) {
    zv::Result<zv::Script> parsed = zv::Script::parse(text, "test.script");
    EXPECT_TRUE(parsed.ok()) << (parsed.ok() ? "" : parsed.error());
    return parsed.release();
}

// A frame whose top-left pixel tells which vblank showed it.
zv::Frame frameOf(uint64_t vblank) {
    zv::Frame frame;
    // The vblank number sits in the low 24 bits under an opaque alpha; readers mask with 0xFFFFFF
    // to get it back, e.g. 5 for the fifth vblank.
    frame.pixels[0] = 0xFF000000u | uint32_t(vblank);
    return frame;
}

class HeadlessBackendTest : public ::testing::Test {
protected:
    // Fills in the fixture's temporary output directory and attaches the recording control.
    // Calling make again replaces the back end, as the case loop does. It must run before vblank
    // or drainKeyboard, both of which dereference m_backend.
    void make(HeadlessOptions options) {
        options.outputDirectory = m_output.path();
        m_backend = std::make_unique<HeadlessBackend>(std::move(options));
        m_backend->attach(m_control);
    }
    // One vblank as the platform runs it: the sample, then the shown frame.
    ControllerState vblank(uint64_t number) {
        // Sample and presented frame use the same number, so a screenshot taken "after wait N"
        // shows frameOf(N).
        ControllerState state = m_backend->controllerSource().sample(number);
        zv::Frame frame = frameOf(number);
        m_backend->frameSink().presentFrame(zv::HeldFrame(frame), number);
        return state;
    }
    std::vector<KeyboardEvent> drainKeyboard() {
        std::vector<KeyboardEvent> events;
        // Loops until nextEvent returns empty, collecting every event that is due at the current
        // moment.
        while (std::optional<KeyboardEvent> event = m_backend->keyboardTextSource().nextEvent())
            events.push_back(*event);
        return events;
    }

    TemporaryDirectory m_output;
    RecordingControl m_control;
    std::unique_ptr<HeadlessBackend> m_backend;
};

TEST_F(HeadlessBackendTest, SamplesFollowTheHoldsFrameByFrame) {
    make({script("hold 2 cross\nwait 1\nhold 1 stick 0 255\n")});
    // "hold 2 cross" gives Cross with the stick centred at 128 for vblanks 1 and 2; "wait 1" gives
    // the resting {} at vblank 3; "hold 1 stick 0 255" gives no button and stick 0, 255 at vblank
    // 4.
    const ControllerState expected[] = {
        {kCtrlCross, 128, 128}, {kCtrlCross, 128, 128}, {}, {0, 0, 255},
    };
    for (uint64_t v = 1; v <= 4; ++v) EXPECT_EQ(vblank(v), expected[v - 1]) << "vblank " << v;
    EXPECT_EQ(m_control.ends, std::vector{zv::ExitStatus::Success}) << "the script's end ends the run";
    // Once the script is done, further samples stay at rest.
    EXPECT_EQ(m_backend->controllerSource().sample(5), ControllerState{}) << "at rest after the script";
}

TEST_F(HeadlessBackendTest, KeyboardEventsComeAtTheirMoment) {
    // The accept with its text and the cancel are separated by "wait 2", so the cancel must be
    // missing after vblank 1 and present only after vblank 2.
    make({script("keyboard accept \"first\"\nwait 2\nkeyboard cancel\nwait 1\n")});
    std::vector<KeyboardEvent> atStart = drainKeyboard();
    ASSERT_EQ(atStart.size(), 2u) << "lines before the first frame wait for the first keyboard";
    EXPECT_EQ(atStart[0].text, u"first");
    EXPECT_EQ(atStart[1].kind, KeyboardEvent::Kind::Accept);
    vblank(1);
    EXPECT_TRUE(drainKeyboard().empty());
    vblank(2);
    std::vector<KeyboardEvent> afterTwo = drainKeyboard();
    ASSERT_EQ(afterTwo.size(), 1u);
    EXPECT_EQ(afterTwo[0].kind, KeyboardEvent::Kind::Cancel);
}

TEST_F(HeadlessBackendTest, ScreenshotsShowTheFrameOfTheirMoment) {
    // The first screenshot follows two waits and must show frame 2; three more waits make the
    // second frame 5. The "sub" directory does not exist beforehand and is created for the file.
    make({script("wait 2\nscreenshot two.png\nwait 3\nscreenshot sub/five.png\nwait 1\n")});
    for (uint64_t v = 1; v <= 6; ++v) vblank(v);
    EXPECT_EQ(zv::test::readPng(m_output.path() / "two.png").at(0, 0) & 0xFFFFFF, 2u);
    EXPECT_EQ(zv::test::readPng(m_output.path() / "sub/five.png").at(0, 0) & 0xFFFFFF, 5u);
    EXPECT_EQ(m_control.ends, std::vector{zv::ExitStatus::Success});
}

TEST_F(HeadlessBackendTest, RunEndsAtQuitOrFrameLimitWhicheverComesFirst) {
    struct Case {
        const char* text;
        std::optional<uint64_t> frameLimit;
        uint64_t lastFrame;
    };
    // Each case gives the script, the optional frame limit, and the vblank at which the run must
    // end. Whichever of quit, the limit or the script's end comes first wins, e.g. "wait 10" with
    // limit 4 ends at vblank 4, and "wait 2" with limit 9 ends at 2.
    const Case cases[] = {
        {"wait 3\nquit\n", std::nullopt, 3},
        {"wait 10\n", 4, 4},
        {"wait 2\n", 9, 2},
        {"wait 2\nquit\n", 1, 1},
        // A quit before the first frame ends the run after it, like a script
        // without frames.
        {"quit\n", std::nullopt, 1},
        {"keyboard cancel\nquit\n", 5, 1},
        {"", std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The control is shared across cases, so its record is cleared each time.
        m_control.ends.clear();
        make({script(c.text), c.frameLimit});
        uint64_t v = 1;
        // Runs vblanks until the first end, capped at 20 in case the run never ends, so v - 1 is
        // the ending vblank. The extra vblank afterwards checks that no second endRun follows.
        for (; m_control.ends.empty() && v <= 20; ++v) vblank(v);
        EXPECT_EQ(v - 1, c.lastFrame);
        vblank(v);
        EXPECT_EQ(m_control.ends, std::vector{zv::ExitStatus::Success}) << "ended once";
    }
    m_control.ends.clear();
    // No script, limit 3: the limit alone ends the run.
    make({std::nullopt, 3});
    for (uint64_t v = 1; v <= 3; ++v) vblank(v);
    EXPECT_EQ(m_control.ends, std::vector{zv::ExitStatus::Success}) << "without a script the frame limit ends the run";
}

TEST_F(HeadlessBackendTest, UnwritableScreenshotEndsTheRunNamingTheLine) {
    // A plain file named "blocker" makes blocker/shot.png impossible to create.
    m_output.write("blocker", "a file where a directory should be");
    make({script("wait 1\nscreenshot blocker/shot.png\nwait 5\n")});
    ::testing::internal::CaptureStderr();
    vblank(1);
    std::string message = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(message.find("script line 2: cannot write"), std::string::npos) << message;
    EXPECT_EQ(m_control.ends, std::vector{zv::ExitStatus::RunFailed});
}

TEST_F(HeadlessBackendTest, FinishWritesTheLastShownFrame) {
    std::filesystem::path last = m_output.path() / "last.png";
    // No script, a 5-frame limit, and a path for the last frame; finish writes the whole 480 x 272
    // screen as frame 5 left it.
    make({std::nullopt, 5, {}, last});
    for (uint64_t v = 1; v <= 5; ++v) vblank(v);
    EXPECT_TRUE(m_backend->finish());
    zv::test::PngPixels png = zv::test::readPng(last);
    ASSERT_EQ(png.width, 480);
    ASSERT_EQ(png.height, 272);
    EXPECT_EQ(png.at(0, 0) & 0xFFFFFF, 5u);
}

TEST_F(HeadlessBackendTest, ClockStartComesFromTheScript) {
    // The clock value is available straight after make, before any vblank; a back end built
    // without a script has none.
    make({script("clock 2030-06-07 08:09:10\nwait 1\n")});
    ASSERT_TRUE(m_backend->clockStart().has_value());
    EXPECT_EQ(m_backend->clockStart()->year, 2030);
    make({std::nullopt, 1});
    EXPECT_FALSE(m_backend->clockStart().has_value());
}

}  // namespace
