// The script format: what each line means, the problems it reports with their
// line numbers, and the recorder writing scripts that read back the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/zorvel/Script.h"
#include "kernel/zorvel/ScriptRecorder.h"
#include "platform/console/ctrl.h"

namespace {

using zv::ControllerState;
using zv::KeyboardEvent;
using zv::Script;
using Kind = zv::KeyboardEvent::Kind;

// On a parse error the failure is recorded and an empty Script is returned, so the test goes on
// with no commands and fails at its own checks.
Script parsed(const std::string& text) {
    zv::Result<Script> script = Script::parse(text, "test.script");
    EXPECT_TRUE(script.ok()) << (script.ok() ? "" : script.error());
    return script.ok() ? script.release() : Script();
}

TEST(ScriptTest, HoldsAndWaitsCountFrames) {
    Script script = parsed(
        "# a comment line\n"
        "\n"
        "hold 30 cross            # Cross for half a second\n"
        "hold 2 stick 255 0 circle square\n"
        "wait 5\n"
        "hold 1 left right up down ltrigger rtrigger start select triangle home\n");
    ASSERT_EQ(script.commands().size(), 4u);
    EXPECT_EQ(script.frames(), 38u);
    const auto& first = std::get<Script::Hold>(script.commands()[0].action);
    EXPECT_EQ(first.frames, 30u);
    EXPECT_EQ(first.state, (ControllerState{kCtrlCross, 128, 128}));
    EXPECT_EQ(script.commands()[0].line, 3);
    const auto& second = std::get<Script::Hold>(script.commands()[1].action);
    EXPECT_EQ(second.state, (ControllerState{kCtrlCircle | kCtrlSquare, 255, 0}));
    EXPECT_EQ(std::get<Script::Hold>(script.commands()[2].action).state, ControllerState{});
    EXPECT_EQ(std::get<Script::Hold>(script.commands()[3].action).state.buttons,
              uint32_t(kCtrlLeft | kCtrlRight | kCtrlUp | kCtrlDown | kCtrlLeftTrigger | kCtrlRightTrigger |
                       kCtrlStart | kCtrlSelect | kCtrlTriangle | kCtrlHome));
}

TEST(ScriptTest, KeyboardLinesBecomeEvents) {
    Script script = parsed(
        "keyboard accept \"br\\\"amo\\\\\"\n"
        "keyboard accept\n"
        "keyboard cancel\n"
        "keyboard type \"aé\"\n"
        "keyboard backspace 2\n"
        "keyboard text \"\"\n");
    std::vector<std::vector<KeyboardEvent>> expected = {
        {{Kind::ReplaceText, 0, u"br\"amo\\"}, {Kind::Accept}},
        {{Kind::Accept}},
        {{Kind::Cancel}},
        {{Kind::Character, u'a'}, {Kind::Character, u'\u00E9'}},
        {{Kind::Backspace}, {Kind::Backspace}},
        {{Kind::ReplaceText, 0, u""}},
    };
    ASSERT_EQ(script.commands().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& events = std::get<Script::Keyboard>(script.commands()[i].action).events;
        ASSERT_EQ(events.size(), expected[i].size()) << "line " << i + 1;
        for (size_t k = 0; k < events.size(); ++k) {
            EXPECT_EQ(events[k].kind, expected[i][k].kind);
            EXPECT_EQ(events[k].character, expected[i][k].character);
            EXPECT_EQ(events[k].text, expected[i][k].text);
        }
    }
    EXPECT_EQ(script.frames(), 0u);
}

// The clock line sets clockStart instead of adding a command, which is why three commands remain.
// A quoted screenshot name may contain spaces.
TEST(ScriptTest, ClockScreenshotAndQuit) {
    Script script = parsed("clock 2024-02-29 23:59:30\nwait 1\nscreenshot \"shots/first frame.png\"\nquit\n");
    ASSERT_TRUE(script.clockStart().has_value());
    EXPECT_EQ(script.clockStart()->year, 2024);
    EXPECT_EQ(script.clockStart()->day, 29);
    EXPECT_EQ(script.clockStart()->second, 30);
    ASSERT_EQ(script.commands().size(), 3u);
    EXPECT_EQ(std::get<Script::Screenshot>(script.commands()[1].action).file, "shots/first frame.png");
    EXPECT_TRUE(std::holds_alternative<Script::Quit>(script.commands()[2].action));
    EXPECT_FALSE(parsed("wait 1\n").clockStart().has_value());
}

// Messages are matched as substrings. The prefix is the name given to parse plus the 1-based line.
// Checked rules: frames from 1 to 100000000, stick values from 0 to 255, screenshot only after a
// frame, clock only before the first frame and once, and nothing after quit.
TEST(ScriptTest, ProblemsNameTheirLine) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"wait 1\nholdd 3\n", "test.script:2: unknown command \"holdd\""},
        {"hold\n", "test.script:1: hold needs a number of frames"},
        {"hold 0 cross\n", "test.script:1: bad number of frames \"0\" (1 to 100000000)"},
        {"hold 3x\n", "bad number of frames \"3x\""},
        {"hold 3 jump\n", "test.script:1: unknown button \"jump\""},
        {"hold 3 stick 12\n", "stick needs two values from 0 to 255"},
        {"hold 3 stick 12 256\n", "bad stick value \"256\" (0 to 255)"},
        {"wait 3 cross\n", "wait takes only a number of frames"},
        {"keyboard\n", "keyboard needs accept, cancel, type, backspace or text"},
        {"keyboard type bramo\n", "the text must be in double quotes"},
        {"keyboard accept \"open\n", "the text has no closing \""},
        {"keyboard accept \"a\\q\"\n", "unknown escape \\q in text"},
        {"keyboard accept \"\xC3\"\n", "the text is not valid UTF-8"},
        {"keyboard cancel now\n", "unexpected \"now\" after keyboard cancel"},
        {"screenshot a.png\n", "test.script:1: screenshot before the first frame"},
        {"wait 1\nscreenshot\n", "test.script:2: screenshot needs one file name"},
        {"clock 2024-13-01 00:00:00\n", "clock needs a local date and time"},
        {"wait 1\nclock 2024-01-01 00:00:00\n", "test.script:2: the clock can only be set before the first frame"},
        {"clock 2024-01-01 00:00:00\nclock 2024-01-01 00:00:00\n", "test.script:2: the clock is set twice"},
        {"quit\nwait 1\n", "test.script:2: nothing may follow quit"},
        {"quit now\n", "quit takes nothing after it"},
        {"\"wait\" 1\n", "a line must start with a command"},
    };
    for (const Case& c : cases) {
        zv::Result<Script> script = Script::parse(c.text, "test.script");
        ASSERT_FALSE(script.ok()) << c.text;
        EXPECT_NE(script.error().find(c.message), std::string::npos) << c.text << " -> " << script.error();
    }
}

// Formatting and parsing must round-trip. formatHold prints an empty state as "wait N".
// formatKeyboard joins consecutive characters into one quoted type line with escapes.
TEST(ScriptTest, FormattedLinesReadBackTheSame) {
    const Script::Hold holds[] = {
        {1, {}}, {7, {kCtrlCross, 128, 128}}, {3, {0, 0, 255}}, {2, {kCtrlCircle | kCtrlHome, 12, 200}},
    };
    for (const Script::Hold& hold : holds) {
        Script script = parsed(Script::formatHold(hold));
        const auto& back = std::get<Script::Hold>(script.commands().at(0).action);
        EXPECT_EQ(back.frames, hold.frames);
        EXPECT_EQ(back.state, hold.state) << Script::formatHold(hold);
    }
    EXPECT_EQ(Script::formatHold({4, {}}), "wait 4");
    std::vector<KeyboardEvent> events = {{Kind::Character, u'h'}, {Kind::Character, u'"'}, {Kind::Backspace},
                                         {Kind::ReplaceText, 0, u"a\\b\nc\U0001F600"}, {Kind::Accept},
                                         {Kind::Cancel}};
    std::vector<std::string> lines = Script::formatKeyboard(events);
    EXPECT_EQ(lines.front(), "keyboard type \"h\\\"\"");
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    Script script = parsed(text);
    std::vector<KeyboardEvent> back;
    for (const Script::Command& command : script.commands())
        for (const KeyboardEvent& event : std::get<Script::Keyboard>(command.action).events) back.push_back(event);
    ASSERT_EQ(back.size(), events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(back[i].kind, events[i].kind);
        EXPECT_EQ(back[i].character, events[i].character);
        EXPECT_EQ(back[i].text, events[i].text);
    }
    EXPECT_EQ(Script::formatClock({2025, 3, 4, 5, 6, 7, 0}), "clock 2025-03-04 05:06:07");
}

// Stands in for a back end's live input.
class LiveInput : public zv::ControllerSource, public zv::KeyboardTextSource {
public:
    // Cross is held centred for vblanks 1 to 3. From vblank 4 on there are no buttons and the
    // stick is at x 200.
    ControllerState sample(uint64_t vblank) override {
        return vblank <= 3 ? ControllerState{kCtrlCross, 128, 128} : ControllerState{0, 200, 128};
    }
    // Pops from the front of a vector. That costs time linear in the queue length, which stays at
    // a few events here.
    std::optional<KeyboardEvent> nextEvent() override {
        if (queue.empty()) return std::nullopt;
        KeyboardEvent event = queue.front();
        queue.erase(queue.begin());
        return event;
    }
    std::vector<KeyboardEvent> queue;
};

// The recorder hands on each sample unchanged and groups equal frames into runs: vblanks 1 to 3
// give "hold 3 cross". The keyboard events drained during vblank 4 are written after that frame's
// hold, so vblank 5 starts a new hold 1. The header and clock line come from the constructor, and
// the final quit makes 3 + 1 + 1 = 5 frames read back.
TEST(ScriptTest, RecorderWritesWhatItPassedOnFrameByFrame) {
    LiveInput live;
    zv::ScriptRecorder recorder(live, live, {2025, 1, 2, 3, 4, 5, 0});
    for (uint64_t vblank = 1; vblank <= 5; ++vblank) {
        EXPECT_EQ(recorder.sample(vblank), live.sample(vblank));
        if (vblank == 4) {
            live.queue = {{Kind::Character, u'o'}, {Kind::Character, u'k'}, {Kind::Accept}};
            // Drains every queued event through the recorder, which forwards each from the live
            // source until it is empty.
            while (recorder.nextEvent()) {
            }
        }
    }
    EXPECT_EQ(recorder.text(),
              "# recorded by zorvel --record\n"
              "clock 2025-01-02 03:04:05\n"
              "hold 3 cross\n"
              "hold 1 stick 200 128\n"
              "keyboard type \"ok\"\n"
              "keyboard accept\n"
              "hold 1 stick 200 128\n"
              "quit\n");
    Script script = parsed(recorder.text());
    EXPECT_EQ(script.frames(), 5u);
}

// The recorder learns from the keyboard which fields were masked: text typed
// into one (by the source or on the key grid) makes the recording a secret.
TEST(ScriptTest, RecorderKnowsWhenItHoldsTextTypedIntoAMaskedField) {
    using zv::KeyboardFieldMode;
    struct Case {
        const char* name;
        KeyboardFieldMode mode;
        bool typedOnTheGrid;
        std::vector<KeyboardEvent> events;
        bool holdsMaskedText;
    };
    // holdsMaskedText is true only for a masked field into which something was typed, either by
    // the source (Character or ReplaceText) or on the grid. Cancel with nothing typed stays false.
    const Case cases[] = {
        {"plain field", KeyboardFieldMode::Plain, true, {{Kind::Character, u'a'}, {Kind::Accept}}, false},
        {"masked, typed by the source", KeyboardFieldMode::Masked, false, {{Kind::Character, u'a'}, {Kind::Accept}},
         true},
        {"masked, set whole", KeyboardFieldMode::Masked, false, {{Kind::ReplaceText, 0, u"pw"}, {Kind::Accept}},
         true},
        {"masked, typed on the key grid", KeyboardFieldMode::Masked, true, {{Kind::Accept}}, true},
        {"masked, nothing typed", KeyboardFieldMode::Masked, false, {{Kind::Cancel}}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LiveInput live;
        zv::ScriptRecorder recorder(live, live, {2025, 1, 2, 3, 4, 5, 0});
        recorder.sample(1);
        // The field is shown after frame 1 and closed before frame 2, so the keyboard events fall
        // between two samples.
        recorder.fieldShown(c.mode);
        live.queue = c.events;
        bool typedBySource = false;
        // Only Character and ReplaceText count as typing by the source. Accept and Cancel do not.
        while (std::optional<KeyboardEvent> event = recorder.nextEvent())
            typedBySource |= event->kind == Kind::Character || event->kind == Kind::ReplaceText;
        recorder.fieldClosed({c.mode, c.typedOnTheGrid || typedBySource});
        recorder.sample(2);
        EXPECT_EQ(recorder.holdsMaskedText(), c.holdsMaskedText);
    }
}

}  // namespace
