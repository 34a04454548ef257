// pxReadKeyboardText, pxReadKeyboardSecret and pxSetKeyboardBackdrop against
// the platform's keyboard: the prompt copy and the records it hands over, the
// frames it runs, the text it gives back, and the masked field's frames.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pixmora.h"
#include "platform/CpuPainter.h"
#include "platform/Display.h"
#include "platform/KeyboardKeyGrid.h"
#include "platform/KeyboardPanel.h"
#include "platform/OnScreenKeyboard.h"
#include "platform/Scheduler.h"
#include "platform/SoftwareGe.h"
#include "platform/console/osk.h"
#include "support/KeyboardInputScripts.h"
#include "support/ScheduledTest.h"

namespace {

using zv::test::accepted;
using zv::test::cancelled;
using zv::test::initPixmora;
using zv::test::replacedBy;
using zv::test::runScheduled;
using zv::test::ScriptedController;
using zv::test::ScriptedTyping;
using zv::test::typed;

constexpr int16_t kLoginLength = 32;
constexpr uint8_t kUntouched = 0xEE;

class KeyboardTest : public ::testing::Test {
protected:
    void SetUp() override {
        initPixmora();
        pxSetKeyboardBackdrop(nullptr);  // Pixmora's state outlives a test in the same process
        zv::setKeyboardTextSource(&m_typing);
        zv::test::useController(&m_controller);
    }

    // Runs pxReadKeyboardText on a scheduled thread; returns its result.
    int readText(const char* prompt, char* out, int16_t length, int16_t lines = 1) {
        int result = -1;
        runScheduled([&] { result = pxReadKeyboardText(prompt, out, length, lines); });
        return result;
    }

    ScriptedTyping m_typing;
    ScriptedController m_controller;
};

struct RecordSnapshot {
    OskDialog dialog;
    OskInputField field;
    std::vector<uint16_t> prompt;  // up to and with the zero unit
};

RecordSnapshot snapshotRecords() {
    const OskDialog* dialog = zv::OnScreenKeyboard::instance().dialog();
    RecordSnapshot snapshot{*dialog, dialog->fields[0], {}};
    for (const uint16_t* unit = snapshot.field.description;; ++unit) {
        snapshot.prompt.push_back(*unit);
        if (*unit == 0) break;
    }
    return snapshot;
}

TEST_F(KeyboardTest, PromptIsWidenedOneSignedByteToOneUnit) {
    struct Case {
        const char* prompt;
        std::vector<uint16_t> units;
    };
    const Case cases[] = {
        {"", {0}},
        {"User name", {'U', 's', 'e', 'r', ' ', 'n', 'a', 'm', 'e', 0}},
        {"\x7F\x80\xE9\xFF", {0x7F, 0xFF80, 0xFFE9, 0xFFFF, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.prompt);
        ScriptedTyping typing;
        std::vector<uint16_t> seen;
        typing.onUpdate = [&](int update) {
            if (update == 0) seen = snapshotRecords().prompt;
        };
        typing.at(0, {cancelled()});
        zv::setKeyboardTextSource(&typing);
        char out[2 * kLoginLength];
        EXPECT_EQ(readText(c.prompt, out, kLoginLength), 1);
        EXPECT_EQ(seen, c.units);
    }
}

TEST_F(KeyboardTest, RecordsCarryTheDescribedFields) {
    std::unique_ptr<RecordSnapshot> seen;
    m_typing.onUpdate = [&](int update) {
        if (update == 0) seen = std::make_unique<RecordSnapshot>(snapshotRecords());
    };
    m_typing.at(0, {accepted()});
    char out[2 * kLoginLength];
    EXPECT_EQ(readText("Password", out, kLoginLength, 1), 1);
    ASSERT_TRUE(seen);

    const OskInputField& field = seen->field;
    EXPECT_EQ(field.mode, kOskFieldPlain) << "the console's reserved word, 0";
    EXPECT_EQ(field.reserved1, 0);
    EXPECT_EQ(field.language, 2);
    EXPECT_EQ(field.reserved2, 0);
    EXPECT_EQ(field.inputTypes, 0);
    EXPECT_EQ(field.lines, 1);
    EXPECT_EQ(field.fieldFlag, 1);
    EXPECT_EQ(field.initialText, nullptr);
    EXPECT_EQ(field.outputLength, kLoginLength);
    EXPECT_EQ(field.output, static_cast<void*>(out));
    EXPECT_EQ(field.result, 0);
    EXPECT_EQ(field.characterLimit, kLoginLength);

    const OskDialog& dialog = seen->dialog;
    EXPECT_EQ(dialog.size, sizeof(OskDialog));
    EXPECT_EQ(dialog.language, 12);
    EXPECT_EQ(dialog.buttonAssignment, 1);
    EXPECT_EQ(dialog.graphicsThreadPriority, 17);
    EXPECT_EQ(dialog.fileThreadPriority, 19);
    EXPECT_EQ(dialog.fontThreadPriority, 18);
    EXPECT_EQ(dialog.soundThreadPriority, 16);
    EXPECT_EQ(dialog.result, 0);
    for (int32_t word : dialog.reserved0) EXPECT_EQ(word, 0);
    EXPECT_EQ(dialog.fieldCount, 1);
    EXPECT_NE(dialog.fields, nullptr);
    EXPECT_EQ(dialog.status, kOskStatusShowing) << "the keyboard keeps the status there while it shows";
    EXPECT_EQ(dialog.reserved1, 0);
}

TEST_F(KeyboardTest, TypedTextComesBackAsBytesInPlace) {
    struct Case {
        std::u16string typed;
        std::string bytes;  // the whole text with its zero byte
    };
    const Case cases[] = {
        {u"abc", std::string("abc\0", 4)},
        {u"ab", std::string("ab\0", 3)},
        {u"", std::string("\0", 1)},
        {u"\u263Ax", std::string("\x3Ax\0", 3)},  // a character above 0xFF keeps its low byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        ScriptedTyping typing;
        typing.at(0, {replacedBy(c.typed), accepted()});
        zv::setKeyboardTextSource(&typing);
        char out[2 * kLoginLength];
        std::memset(out, kUntouched, sizeof out);
        EXPECT_EQ(readText("Name", out, kLoginLength), 1);
        EXPECT_EQ(std::string(out, c.bytes.size()), c.bytes) << "no 16-bit unit may show through";
        EXPECT_EQ(std::strlen(out), c.bytes.size() - 1);
    }
}

TEST_F(KeyboardTest, TypingCharacterByCharacterComesBackTheSame) {
    m_typing.at(0, {typed(u'b'), typed(u'r')}).at(3, {typed(u'a'), typed(u'm'), typed(u'o')}).at(5, {accepted()});
    char out[2 * kLoginLength];
    EXPECT_EQ(readText("Name", out, kLoginLength), 1);
    EXPECT_STREQ(out, "bramo");
}

TEST_F(KeyboardTest, CancelLeavesAnEmptyText) {
    m_typing.at(0, {typed(u'x'), typed(u'y')}).at(2, {cancelled()});
    char out[2 * kLoginLength] = "bramo";
    EXPECT_EQ(readText("Name", out, kLoginLength), 1);
    EXPECT_STREQ(out, "");
}

TEST_F(KeyboardTest, NeverWritesPastTheBufferAtTheLengthLimit) {
    // Exactly 2 x length bytes on the heap: AddressSanitizer stops any write
    // past them. With length 4 the keyboard keeps 3 characters and the zero.
    constexpr int16_t kLength = 4;
    for (const std::vector<zv::KeyboardEvent>& events :
         {std::vector<zv::KeyboardEvent>{typed(u'a'), typed(u'b'), typed(u'c'), typed(u'd'), typed(u'e'), accepted()},
          std::vector<zv::KeyboardEvent>{replacedBy(u"abcdefgh"), accepted()}}) {
        ScriptedTyping typing;
        typing.at(0, events);
        zv::setKeyboardTextSource(&typing);
        auto out = std::make_unique<char[]>(2 * kLength);
        EXPECT_EQ(readText("Name", out.get(), kLength), 1);
        EXPECT_STREQ(out.get(), "abc");
    }
}

TEST_F(KeyboardTest, StartFailureReturnsZeroWithoutAFrame) {
    struct Case {
        const char* name;
        int16_t length;
        bool keyboardBusy;
    };
    const Case cases[] = {{"no room for the text", 0, false}, {"a keyboard already open", kLoginLength, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        initPixmora();
        OskInputField otherField{};
        uint16_t otherOutput[4];
        otherField.output = otherOutput;
        otherField.outputLength = 4;
        OskDialog other{};
        other.size = sizeof other;
        other.fieldCount = 1;
        other.fields = &otherField;
        if (c.keyboardBusy) runScheduled([&] { ASSERT_EQ(sceUtilityOskInitStart(&other), 0); });

        uint64_t listsBefore = zv::SoftwareGe::instance().counters().listsRun;
        uint32_t* drawBuffer = pxGetDrawBuffer();
        uint64_t clockBefore = zv::Scheduler::instance().now();
        char out[2 * kLoginLength];
        std::memset(out, kUntouched, sizeof out);
        EXPECT_EQ(readText("Name", out, c.length), 0);
        EXPECT_EQ(zv::SoftwareGe::instance().counters().listsRun, listsBefore) << "nothing drawn";
        EXPECT_EQ(pxGetDrawBuffer(), drawBuffer) << "no flip";
        EXPECT_EQ(zv::Scheduler::instance().now(), clockBefore) << "no frame waited for";
        for (char byte : out) ASSERT_EQ(uint8_t(byte), kUntouched) << "the buffer is not touched";
    }
}

// The frame behind the keyboard: every showing frame clears the screen and
// draws the backdrop, if any, over it. Between frames the test scribbles
// over both buffers, so each frame has to draw them again.
class KeyboardBackdropTest : public KeyboardTest {
protected:
    static constexpr uint32_t kClearColour = 0xFF204060;
    static constexpr uint32_t kBackdropColour = 0xFF30C050;
    static constexpr uint32_t kScribble = 0xFFFF00FF;
    static constexpr int kShowingFrames = 4;

    // A 64 x 40 backdrop in the top-left corner, away from the keyboard.
    void makeBackdrop() {
        m_backdropPixels.assign(64 * 64, kBackdropColour);
        m_backdrop.width = 64;
        m_backdrop.height = 40;
        m_backdrop.textureWidth = 64;
        m_backdrop.textureHeight = 64;
        m_backdrop.pixels = m_backdropPixels.data();
        m_backdrop.alpha = 255;
    }

    // What each showing frame held when the keyboard was updated: the pixel
    // inside the backdrop's area and one outside it, both outside the panel.
    struct FrameSample {
        uint32_t insideBackdrop;
        uint32_t outsideBackdrop;
    };

    std::vector<FrameSample> runFrames() {
        std::vector<FrameSample> samples;
        m_typing.onUpdate = [&](int) {
            uint32_t* frame = pxGetDrawBuffer();
            samples.push_back({frame[10 * 512 + 10] & 0xFFFFFF, frame[260 * 512 + 470] & 0xFFFFFF});
            for (uint32_t offset : {0u, 0x88000u}) {
                auto* buffer = reinterpret_cast<uint32_t*>(zv::vramBase() + offset);
                std::fill(buffer, buffer + 512 * 272, kScribble);
            }
        };
        m_typing.at(kShowingFrames - 1, {accepted()});
        runScheduled([] { pxSetClearColor(kClearColour); });
        char out[2 * kLoginLength];
        EXPECT_EQ(readText("Name", out, kLoginLength), 1);
        return samples;
    }

    std::vector<uint32_t> m_backdropPixels;
    PxImage m_backdrop{};
};

TEST_F(KeyboardBackdropTest, EachShowingFrameClearsAndDrawsTheBackdrop) {
    makeBackdrop();
    pxSetKeyboardBackdrop(&m_backdrop);
    std::vector<FrameSample> samples = runFrames();
    ASSERT_EQ(samples.size(), size_t(kShowingFrames));
    for (const FrameSample& sample : samples) {
        EXPECT_EQ(sample.insideBackdrop, kBackdropColour & 0xFFFFFF);
        EXPECT_EQ(sample.outsideBackdrop, kClearColour & 0xFFFFFF);
    }
}

TEST_F(KeyboardBackdropTest, WithoutABackdropEachShowingFrameIsCleared) {
    std::vector<FrameSample> samples = runFrames();
    ASSERT_EQ(samples.size(), size_t(kShowingFrames));
    for (const FrameSample& sample : samples) {
        EXPECT_EQ(sample.insideBackdrop, kClearColour & 0xFFFFFF);
        EXPECT_EQ(sample.outsideBackdrop, kClearColour & 0xFFFFFF);
    }
}

TEST_F(KeyboardTest, EveryPassWaitsForTheVblankSleepsAndFlips) {
    // One starting pass, the showing passes up to the one that accepts, one
    // closing pass and the finishing pass: each flips, whatever its state.
    struct Case {
        int acceptingUpdate;
        int passes;
    };
    for (Case c : {Case{2, 6}, Case{3, 7}}) {
        SCOPED_TRACE(c.passes);
        initPixmora();
        ScriptedTyping typing;
        typing.at(c.acceptingUpdate, {accepted()});
        zv::setKeyboardTextSource(&typing);
        char out[2 * kLoginLength];
        EXPECT_EQ(readText("Name", out, kLoginLength), 1);
        uint32_t expectedOffset = c.passes % 2 == 0 ? 0x88000 : 0;
        EXPECT_EQ(pxGetDrawBuffer(), reinterpret_cast<uint32_t*>(zv::vramBase() + expectedOffset));
        // Pass k ends 10 ms after vblank k.
        uint64_t now = zv::Scheduler::instance().now();
        EXPECT_GE(now, c.passes * zv::kVblankPeriodMicroseconds + 10000);
        EXPECT_LT(now, (c.passes + 1) * zv::kVblankPeriodMicroseconds);
    }
}

// --- The masked field ---------------------------------------------------------

// pxReadKeyboardSecret is pxReadKeyboardText with the field's first word set
// to the masked mode: the same records otherwise, the same text back.
TEST_F(KeyboardTest, SecretMarksTheFieldMaskedAndReturnsTheText) {
    std::unique_ptr<RecordSnapshot> seen;
    m_typing.onUpdate = [&](int update) {
        if (update == 0) seen = std::make_unique<RecordSnapshot>(snapshotRecords());
    };
    m_typing.at(0, {replacedBy(u"bramo"), accepted()});
    char out[2 * kLoginLength];
    int result = -1;
    runScheduled([&] { result = pxReadKeyboardSecret("Password", out, kLoginLength, 1); });
    EXPECT_EQ(result, 1);
    EXPECT_STREQ(out, "bramo");
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->field.mode, kOskFieldMasked);
    EXPECT_EQ(seen->field.outputLength, kLoginLength);
    EXPECT_EQ(seen->field.characterLimit, kLoginLength);
    EXPECT_EQ(seen->field.lines, 1);
    EXPECT_EQ(seen->prompt.size(), 9u) << "\"Password\" and its zero unit";
}

// The keyboard's panel as it first shows a text (caret on, 'a' selected)
// over the cleared screen, as a frame.
zv::Frame panelOverBlack(std::u16string_view prompt, std::u16string_view text, size_t characterLimit) {
    zv::Frame frame;
    zv::CpuPainter painter(frame.pixels.data(), kScreenWidth, kScreenWidth, kScreenHeight);
    zv::KeyboardKeyGrid grid;
    zv::KeyboardPanelView view;
    view.prompt = prompt;
    view.text = text;
    view.characterLimit = characterLimit;
    view.grid = &grid;
    zv::KeyboardPanel::paint(painter, view);
    return frame;
}

// The screen while "bra" is typed key by key (as from the PC keyboard) and
// then "bramo" arrives whole (as from a script): the shown frame must be
// exactly the panel painted with one '*' per character. The same input
// through pxReadKeyboardText shows the text itself, so the comparison sees
// what is on the screen.
TEST_F(KeyboardTest, SecretFieldShowsOneStarPerCharacterOnTheScreen) {
    struct Case {
        const char* what;
        int (*read)(const char*, char*, int16_t, int16_t);
        std::u16string shownAfterKeys, shownAfterScript;
    };
    const Case cases[] = {
        {"secret", [](const char* p, char* o, int16_t l, int16_t n) { return pxReadKeyboardSecret(p, o, l, n); },
         u"***", u"*****"},
        {"plain", [](const char* p, char* o, int16_t l, int16_t n) { return pxReadKeyboardText(p, o, l, n); },
         u"bra", u"bramo"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        initPixmora();
        ScriptedTyping typing;
        std::vector<zv::Frame> shown;  // the frame on the screen as updates 1 and 2 begin
        typing.onUpdate = [&](int update) {
            if (update == 1 || update == 2) shown.push_back(zv::Display::instance().capture());
        };
        typing.at(0, {typed(u'b'), typed(u'r'), typed(u'a')}).at(1, {replacedBy(u"bramo")}).at(2, {accepted()});
        zv::setKeyboardTextSource(&typing);
        char out[2 * kLoginLength];
        runScheduled([&] { EXPECT_EQ(c.read("Password", out, kLoginLength, 1), 1); });
        EXPECT_STREQ(out, "bramo");
        ASSERT_EQ(shown.size(), 2u);
        const std::u16string expectedTexts[] = {c.shownAfterKeys, c.shownAfterScript};
        for (size_t i = 0; i < shown.size(); ++i) {
            zv::Frame expected = panelOverBlack(u"Password", expectedTexts[i], size_t(kLoginLength) - 1);
            bool same = true;
            for (size_t p = 0; p < expected.pixels.size() && same; ++p)
                same = (shown[i].pixels[p] & 0xFFFFFF) == (expected.pixels[p] & 0xFFFFFF);
            EXPECT_TRUE(same) << "the screen shows the panel with the text \""
                              << std::string(expectedTexts[i].begin(), expectedTexts[i].end()) << "\"";
            // The frame on the screen, to look at.
            if (!same) zv::writeFramePng(shown[i], std::string("keyboard-") + c.what + "-actual.png");
        }
    }
}

// The user picks keys with the stick and Cross: "hi", then OK.
TEST_F(KeyboardTest, StickAndCrossTypeAWordThroughTheKeyGrid) {
    // The selection starts on 'a' (row 1, column 0); 'h' is 7 to the right,
    // 'i' one more; three down is the function row under column 8 (Cancel),
    // and OK lies one to the left.
    // The keyboard waits for the stick at rest and Cross up before it takes
    // them, so the script starts at rest.
    m_controller.rest(1);
    for (int i = 0; i < 7; ++i) m_controller.right();
    m_controller.cross(4);
    size_t release = m_controller.length() - 1;  // Cross comes up on 'h'
    m_controller.right().cross().down().down().down().left().cross();
    char out[2 * kLoginLength] = "bramo";
    EXPECT_EQ(readText("Name", out, kLoginLength), 1);
    EXPECT_STREQ(out, "hi");

    // The key acts on release: while Cross was held on 'h' nothing was typed.
    // Update n takes step n of the script and sees the text as the updates
    // before it left it.
    const std::vector<std::u16string>& texts = m_typing.textsSeen();
    ASSERT_GT(texts.size(), release + 1);
    EXPECT_EQ(texts[release - 1], u"") << "Cross down on 'h' for three updates";
    EXPECT_EQ(texts[release], u"");
    EXPECT_EQ(texts[release + 1], u"h") << "typed by the update that saw Cross come up";
}

}  // namespace
