// The platform's on-screen keyboard driven through its sceUtilityOsk* calls:
// the records it refuses, its states, the text limit, Cross and the stick on
// the key grid, typing from a text source, and the panel it paints.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pixmora.h"
#include "platform/Display.h"
#include "platform/KeyboardKeyGrid.h"
#include "platform/KeyboardPanel.h"
#include "platform/OnScreenKeyboard.h"
#include "platform/SoftwareGe.h"
#include "platform/console/ctrl.h"
#include "platform/console/display.h"
#include "platform/console/osk.h"
#include "support/KeyboardInputScripts.h"
#include "support/ScheduledTest.h"

namespace {

using zv::test::accepted;
using zv::test::backspace;
using zv::test::cancelled;
using zv::test::replacedBy;
using zv::test::runScheduled;
using zv::test::ScriptedController;
using zv::test::ScriptedTyping;
using zv::test::typed;

constexpr uint16_t kGuard = 0xABCD;

// The caller's side: records over a heap buffer of exactly `outputLength`
// units (so AddressSanitizer sees any write past it), pre-filled with a guard.
struct Caller {
    explicit Caller(int32_t outputLength, int32_t characterLimit = 0)
        : output(std::make_unique<uint16_t[]>(size_t(std::max(outputLength, 1)))) {
        std::fill(output.get(), output.get() + std::max(outputLength, 1), kGuard);
        field.outputLength = outputLength;
        field.characterLimit = characterLimit;
        field.output = output.get();
        field.description = prompt;
        field.fieldFlag = 1;
        field.lines = 1;
        dialog.size = sizeof(OskDialog);
        dialog.fieldCount = 1;
        dialog.fields = &field;
    }

    std::u16string text() const {
        std::u16string units;
        for (int i = 0; i < field.outputLength && output[size_t(i)] != 0; ++i) units.push_back(char16_t(output[size_t(i)]));
        return units;
    }

    const uint16_t prompt[5] = {'N', 'a', 'm', 'e', 0};
    std::unique_ptr<uint16_t[]> output;
    OskInputField field{};
    OskDialog dialog{};
};

// The caller's frame loop, one pass per vblank, recording the status it saw
// at each pass; returns once the dialog has finished.
std::vector<int> runDialog(Caller& caller) {
    std::vector<int> statuses;
    runScheduled([&] {
        ASSERT_EQ(sceUtilityOskInitStart(&caller.dialog), 0);
        for (;;) {
            int status = sceUtilityOskGetStatus();
            statuses.push_back(status);
            if (status == kOskStatusShowing) sceUtilityOskUpdate(2);
            if (status == kOskStatusClosing) sceUtilityOskShutdownStart();
            if (status == kOskStatusFinished || status == kOskStatusNone) return;
            sceDisplayWaitVblankStart();
        }
    });
    return statuses;
}

class OnScreenKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        zv::test::initPixmora();
        zv::setKeyboardTextSource(&m_typing);
        zv::test::useController(&m_controller);
    }

    ScriptedTyping m_typing;
    ScriptedController m_controller;
};

TEST_F(OnScreenKeyboardTest, RefusesUnusableRecordsAndWritesNothing) {
    struct Case {
        const char* name;
        void (*spoil)(Caller&);
    };
    const Case cases[] = {
        {"wrong size", [](Caller& c) { c.dialog.size = sizeof(OskDialog) + 4; }},
        {"no field", [](Caller& c) { c.dialog.fieldCount = 0; }},
        {"null fields", [](Caller& c) { c.dialog.fields = nullptr; }},
        {"null output", [](Caller& c) { c.field.output = nullptr; }},
        {"no room for the zero unit", [](Caller& c) { c.field.outputLength = 0; }},
        {"a mode that is neither plain nor masked", [](Caller& c) { c.field.mode = 2; }},
        {"a negative mode", [](Caller& c) { c.field.mode = -1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Caller caller(8);
        c.spoil(caller);
        int result = 0;
        runScheduled([&] { result = sceUtilityOskInitStart(&caller.dialog); });
        EXPECT_EQ(result, kOskErrorBadRecord);
        EXPECT_FALSE(zv::isOnScreenKeyboardShowing());
        EXPECT_EQ(caller.output[0], kGuard);
        EXPECT_EQ(caller.dialog.status, 0);
    }
    int nullResult = 0;
    runScheduled([&] { nullResult = sceUtilityOskInitStart(nullptr); });
    EXPECT_EQ(nullResult, kOskErrorBadRecord);
}

TEST_F(OnScreenKeyboardTest, RunsItsStatesAndKeepsThemInTheDialogRecord) {
    Caller caller(8);
    std::vector<int> recorded;
    std::vector<bool> open;
    m_typing.onUpdate = [&](int) {
        recorded.push_back(caller.dialog.status);
        open.push_back(zv::isOnScreenKeyboardShowing());
    };
    m_typing.at(1, {replacedBy(u"ok"), accepted()});
    std::vector<int> statuses = runDialog(caller);
    EXPECT_EQ(statuses, (std::vector<int>{kOskStatusStarting, kOskStatusShowing, kOskStatusShowing, kOskStatusClosing,
                                          kOskStatusFinished}));
    EXPECT_EQ(recorded, (std::vector<int>{kOskStatusShowing, kOskStatusShowing}));
    EXPECT_EQ(open, (std::vector<bool>{true, true}));
    EXPECT_EQ(caller.dialog.status, kOskStatusFinished);
    EXPECT_EQ(caller.dialog.result, kOskResultAccepted);
    EXPECT_EQ(caller.field.result, kOskResultAccepted);
    EXPECT_EQ(caller.text(), u"ok");
    EXPECT_FALSE(zv::isOnScreenKeyboardShowing());
}

TEST_F(OnScreenKeyboardTest, CallsOutOfTurnAreRefused) {
    Caller first(8);
    Caller second(8);
    int updateBeforeStart = 0, shutdownBeforeStart = 0, secondStart = 0, updateWhileStarting = 0;
    runScheduled([&] {
        updateBeforeStart = sceUtilityOskUpdate(2);
        shutdownBeforeStart = sceUtilityOskShutdownStart();
        sceUtilityOskInitStart(&first.dialog);
        secondStart = sceUtilityOskInitStart(&second.dialog);
        updateWhileStarting = sceUtilityOskUpdate(2);
    });
    EXPECT_EQ(updateBeforeStart, kOskErrorWrongStatus);
    EXPECT_EQ(shutdownBeforeStart, kOskErrorWrongStatus);
    EXPECT_EQ(secondStart, kOskErrorBusy);
    EXPECT_EQ(updateWhileStarting, kOskErrorWrongStatus);
    EXPECT_EQ(second.output[0], kGuard);
}

TEST_F(OnScreenKeyboardTest, ShutdownWhileShowingCancels) {
    Caller caller(8);
    m_typing.at(0, {replacedBy(u"abc")});
    std::vector<int> statuses;
    runScheduled([&] {
        sceUtilityOskInitStart(&caller.dialog);
        sceUtilityOskGetStatus();
        sceUtilityOskGetStatus();
        sceUtilityOskUpdate(2);
        EXPECT_EQ(sceUtilityOskShutdownStart(), 0);
        statuses.push_back(sceUtilityOskGetStatus());
    });
    EXPECT_EQ(statuses, std::vector<int>{kOskStatusFinished});
    EXPECT_EQ(caller.text(), u"");
    EXPECT_EQ(caller.field.result, kOskResultCancelled);
}

// At most min(characterLimit, outputLength - 1) characters, and the zero unit
// always inside the buffer; a limit of 0 leaves only the buffer's bound.
TEST_F(OnScreenKeyboardTest, KeepsTheTextWithinTheLimitAndTheBuffer) {
    struct Case {
        int32_t outputLength;
        int32_t characterLimit;
        std::u16string kept;
    };
    const Case cases[] = {
        {10, 2, u"ab"}, {4, 0, u"abc"}, {4, 32, u"abc"}, {4, 4, u"abc"}, {1, 5, u""}, {32, 32, u"abcdefgh"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outputLength << " units, limit " << c.characterLimit);
        for (bool byCharacter : {true, false}) {
            ScriptedTyping typing;
            if (byCharacter)
                for (char16_t character : std::u16string(u"abcdefgh")) typing.at(0, {typed(character)});
            else
                typing.at(0, {replacedBy(u"abcdefgh")});
            typing.at(1, {accepted()});
            zv::setKeyboardTextSource(&typing);
            Caller caller(c.outputLength, c.characterLimit);
            runDialog(caller);
            EXPECT_EQ(caller.text(), c.kept);
            EXPECT_EQ(caller.output[c.kept.size()], 0) << "the zero unit";
            if (c.kept.size() + 1 < size_t(c.outputLength)) {
                EXPECT_EQ(caller.output[c.kept.size() + 1], kGuard);
            }
        }
    }
}

TEST_F(OnScreenKeyboardTest, TextSourceEditsTheText) {
    Caller caller(32);
    m_typing.at(0, {typed(u'a'), typed(u'\n'), typed(u'b'), typed(u'c'), backspace()})
        .at(1, {typed(u'\u00E9'), typed(u'\u263A')})
        .at(2, {accepted(), typed(u'z')});
    runDialog(caller);
    EXPECT_EQ(caller.text(), u"ab\u00E9\u263A") << "controls are not text; the event after Accept stays unread";
}

TEST_F(OnScreenKeyboardTest, CancelWritesTheEmptyText) {
    Caller caller(8);
    caller.output[0] = 'x';
    m_typing.at(0, {typed(u'a')}).at(1, {cancelled()});
    runDialog(caller);
    EXPECT_EQ(caller.output[0], 0);
    EXPECT_EQ(caller.output[1], kGuard);
    EXPECT_EQ(caller.dialog.result, kOskResultCancelled);
}

TEST_F(OnScreenKeyboardTest, ClosingLastsUntilCrossIsUp) {
    // Accepted from the text source while Cross is held for ten vblanks.
    Caller caller(8);
    zv::ControllerState cross;
    cross.buttons = kCtrlCross;
    m_controller.hold(cross, 10);
    m_typing.at(1, {accepted()});
    std::vector<int> statuses = runDialog(caller);
    std::vector<int> expected = {kOskStatusStarting, kOskStatusShowing, kOskStatusShowing};
    // Pass k (from 0) sees script step k - 1; Cross is up from step 10, so
    // passes 3 to 10 still see it closing.
    expected.insert(expected.end(), 8, kOskStatusClosing);
    expected.push_back(kOskStatusFinished);
    EXPECT_EQ(statuses, expected);
}

TEST_F(OnScreenKeyboardTest, CrossHeldFromBeforeTheStartDoesNotType) {
    Caller caller(8);
    zv::ControllerState cross;
    cross.buttons = kCtrlCross;
    // Held when the keyboard opens, released, then a real press on 'a'.
    m_controller.hold(cross, 3).rest(1).cross();
    m_typing.at(int(m_controller.length()) + 1, {accepted()});
    runDialog(caller);
    EXPECT_EQ(caller.text(), u"a");
}

TEST_F(OnScreenKeyboardTest, SlidingOffAKeyWhileHoldingCrossTypesNothing) {
    Caller caller(8);
    zv::ControllerState crossRight;
    crossRight.buttons = kCtrlCross;
    crossRight.stickX = 255;
    zv::ControllerState cross;
    cross.buttons = kCtrlCross;
    m_controller.rest(1).hold(cross, 2).hold(crossRight, 1).hold(cross, 1).rest(1);
    m_typing.at(int(m_controller.length()) + 1, {accepted()});
    runDialog(caller);
    EXPECT_EQ(caller.text(), u"");
}

TEST_F(OnScreenKeyboardTest, StickHeldFromBeforeTheStartWaitsForRest) {
    Caller caller(8);
    zv::ControllerState right;
    right.stickX = 255;
    // Right held at the start moves nothing; after rest one push moves to 'b'.
    m_controller.hold(right, 4).rest(1).right().cross();
    m_typing.at(int(m_controller.length()) + 1, {accepted()});
    runDialog(caller);
    EXPECT_EQ(caller.text(), u"b");
}

TEST_F(OnScreenKeyboardTest, HeldDirectionRepeatsAfterADelay) {
    // Right held for 21 updates: one move at once, then after 15 updates one
    // every 5: at hold counts 15 and 20, three moves in all: 'a' to 'd'.
    Caller caller(8);
    zv::ControllerState right;
    right.stickX = 255;
    m_controller.rest(1).hold(right, 21).rest(1).cross();
    m_typing.at(int(m_controller.length()) + 1, {accepted()});
    runDialog(caller);
    EXPECT_EQ(caller.text(), u"d");
}

TEST_F(OnScreenKeyboardTest, HalfPushesMoveSlightOnesDoNot) {
    Caller caller(8);
    // A half push right moves; (170, 100) is too slight to; a push with both
    // axes deflected goes the way of the larger one.
    m_controller.rest(1).stick(192, 128).stick(170, 100).stick(60, 128).stick(150, 216).cross();
    m_typing.at(int(m_controller.length()) + 1, {accepted()});
    runDialog(caller);
    EXPECT_EQ(caller.text(), u"k") << "right to 'b', left to 'a', down to 'k'";
}

TEST_F(OnScreenKeyboardTest, DirectionButtonsMoveLikeTheStick) {
    Caller caller(8);
    zv::ControllerState left;
    left.buttons = kCtrlLeft;
    zv::ControllerState up;
    up.buttons = kCtrlUp;
    // Left from 'a' wraps to 'j'; up from 'j' is '0'.
    m_controller.rest(1).hold(left, 1).rest(1).hold(up, 1).rest(1).cross();
    m_typing.at(int(m_controller.length()) + 1, {accepted()});
    runDialog(caller);
    EXPECT_EQ(caller.text(), u"0");
}

TEST_F(OnScreenKeyboardTest, ShiftSymbolsSpaceAndDeleteKeys) {
    // Shift stays on until pressed again; the page key shows the symbols.
    Caller caller(8);
    m_controller.rest(1)
        .down().down().down().cross()                   // Shift, under 'a'
        .up().up().up().cross()                         // 'A'
        .down().down().down().right().cross()           // the page key: symbols
        .right().cross()                                // Space
        .up().up().up().left().left().left().cross()    // '!', first of the symbols' second row
        .down().down().down().right().right().right().cross()  // Del, past the page key and Space
        .up().up().up().left().left().left().left().left().left().cross();  // '!' again
    m_typing.at(int(m_controller.length()) + 1, {accepted()});
    runDialog(caller);
    EXPECT_EQ(caller.text(), u"A !");
}

// The text source hears of the field's mode before its first event and
// again when it closes, with whether anything was typed into it: by the
// source or on the key grid, kept, erased or cancelled.
TEST_F(OnScreenKeyboardTest, TellsTheTextSourceTheFieldsModeAndWhetherItWasTypedInto) {
    using News = ScriptedTyping::FieldNews;
    struct Case {
        const char* what;
        int32_t mode;
        std::vector<zv::KeyboardEvent> events;  // in the first update
        bool crossOnTheGrid;                    // Cross pressed on 'a' before accepting
        bool typedAnything;
        std::u16string text;
    };
    const Case cases[] = {
        {"masked, typed and erased", kOskFieldMasked, {typed(u'x'), backspace(), accepted()}, false, true, u""},
        {"masked, the script's text", kOskFieldMasked, {replacedBy(u"bramo"), accepted()}, false, true, u"bramo"},
        {"masked, cancelled at once", kOskFieldMasked, {cancelled()}, false, false, u""},
        {"masked, accepted empty", kOskFieldMasked, {accepted()}, false, false, u""},
        {"masked, typed on the key grid", kOskFieldMasked, {}, true, true, u"a"},
        {"plain, typed and cancelled", kOskFieldPlain, {typed(u'y'), cancelled()}, false, true, u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zv::test::initPixmora();
        ScriptedTyping typing;
        ScriptedController controller;
        typing.at(0, c.events);
        if (c.crossOnTheGrid) {
            controller.rest(1).cross();
            typing.at(int(controller.length()) + 1, {accepted()});
        }
        zv::setKeyboardTextSource(&typing);
        zv::test::useController(&controller);
        Caller caller(8);
        caller.field.mode = c.mode;
        runDialog(caller);
        EXPECT_EQ(caller.text(), c.text);
        zv::KeyboardFieldMode mode = c.mode == kOskFieldMasked ? zv::KeyboardFieldMode::Masked : zv::KeyboardFieldMode::Plain;
        const std::vector<News>& news = typing.fieldNews();
        ASSERT_EQ(news.size(), 2u);
        EXPECT_EQ(news[0].kind, News::Kind::Shown);
        EXPECT_EQ(news[0].mode, mode);
        EXPECT_EQ(news[0].updatesBegun, 0) << "told before the first event";
        EXPECT_EQ(news[1].kind, News::Kind::Closed);
        EXPECT_EQ(news[1].mode, mode);
        EXPECT_EQ(news[1].typedAnything, c.typedAnything);
    }
}

TEST_F(OnScreenKeyboardTest, PaintsThePanelIntoTheDrawBufferWithoutTheGe) {
    Caller caller(8);
    constexpr uint32_t kFrame = 0xFF102030;
    uint64_t listsBefore = 0, listsAfter = 0;
    uint32_t gePrimitiveColour = 0;
    runScheduled([&] {
        uint32_t* draw = pxGetDrawBuffer();
        std::fill(draw, draw + 512 * 272, kFrame);
        sceUtilityOskInitStart(&caller.dialog);
        sceUtilityOskGetStatus();
        sceUtilityOskGetStatus();
        listsBefore = zv::SoftwareGe::instance().counters().listsRun;
        gePrimitiveColour = zv::SoftwareGe::instance().state().primitiveColour;
        sceUtilityOskUpdate(2);
        listsAfter = zv::SoftwareGe::instance().counters().listsRun;
    });
    EXPECT_EQ(listsAfter, listsBefore) << "no GE list";
    EXPECT_EQ(zv::SoftwareGe::instance().state().primitiveColour, gePrimitiveColour);

    uint32_t* draw = pxGetDrawBuffer();
    zv::PaintRect panel = zv::KeyboardPanel::bounds();
    auto at = [&](int x, int y) { return draw[y * 512 + x]; };
    EXPECT_EQ(at(0, 0), kFrame) << "outside the panel the frame stays";
    EXPECT_EQ(at(panel.x - 1, panel.y + 10), kFrame);
    EXPECT_NE(at(panel.x, panel.y), kFrame) << "the panel's border";
    EXPECT_NE(at(panel.x + panel.width + 1, panel.y + panel.height + 1), kFrame) << "its shadow";

    // The selected key ('a') stands out from its neighbour ('b').
    zv::PaintRect a = zv::KeyboardPanel::keyBounds(1, 0, 1);
    zv::PaintRect b = zv::KeyboardPanel::keyBounds(1, 1, 1);
    EXPECT_NE(at(a.x + 2, a.y + 2), at(b.x + 2, b.y + 2));
    EXPECT_EQ(at(b.x + 2, b.y + 2), at(b.x + b.width - 3, b.y + b.height - 3)) << "a key is one face";
}

TEST(KeyboardPanelGlyphs, ShowPrintableUnitsAndWidenedBytes) {
    EXPECT_EQ(zv::KeyboardPanel::glyphFor(u'A'), 'A');
    EXPECT_EQ(zv::KeyboardPanel::glyphFor(u'~'), '~');
    EXPECT_EQ(zv::KeyboardPanel::glyphFor(char16_t(0xFF80)), '\x80');
    EXPECT_EQ(zv::KeyboardPanel::glyphFor(char16_t(0xFFDB)), '\xDB');
    EXPECT_EQ(zv::KeyboardPanel::glyphFor(u'\n'), '\0') << "controls show nothing";
    EXPECT_EQ(zv::KeyboardPanel::glyphFor(u'\u263A'), '?');
}

TEST(KeyboardKeyGrid, FunctionRowCoversEveryColumnAndMovesByKey) {
    zv::KeyboardKeyGrid grid;
    EXPECT_EQ(grid.selectedKey().character, u'a');
    for (int column = 0; column < zv::KeyboardKeyGrid::kColumns; ++column) {
        zv::KeyboardKey key = grid.keyAt(zv::KeyboardKeyGrid::kFunctionRow, column);
        EXPECT_LE(key.firstColumn, column);
        EXPECT_GT(key.firstColumn + key.columnSpan, column);
    }
    // Down from 'e' (column 4) lands on Space (columns 3-5); right leaves it
    // for Del; up from Del is column 6 of the letters' last row.
    for (int i = 0; i < 4; ++i) grid.move(zv::GridDirection::Right);
    for (int i = 0; i < 3; ++i) grid.move(zv::GridDirection::Down);
    EXPECT_EQ(grid.selectedKey().action, zv::KeyAction::Space);
    grid.move(zv::GridDirection::Right);
    EXPECT_EQ(grid.selectedKey().action, zv::KeyAction::Backspace);
    grid.move(zv::GridDirection::Up);
    EXPECT_EQ(grid.selectedKey().character, u'.');
}

}  // namespace
