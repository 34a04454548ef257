// The on-screen keyboard: asks the user for a line of text with the system's
// keyboard dialog while the backdrop stays on the screen behind it, and hands
// the text back as 8-bit bytes.
#include <cstddef>
#include <vector>

#include "pixmora/state.h"
#include "platform/console/display.h"
#include "platform/console/osk.h"
#include "platform/console/threads.h"

namespace {

// What the dialog is asked for.
constexpr int kInputLanguageEnglish = 2;
constexpr int kAllInputTypes = 0;
constexpr int kFieldFlag = 1;
constexpr int kDialogLanguage = 12;
constexpr int kButtonAssignment = 1;
constexpr int kGraphicsThreadPriority = 17;
constexpr int kFileThreadPriority = 19;
constexpr int kFontThreadPriority = 18;
constexpr int kSoundThreadPriority = 16;
constexpr int kFieldCount = 1;
// Each pass of the frame loop.
constexpr int kUpdateFrames = 2;
constexpr uint32_t kPassDelayMicroseconds = 10000;
constexpr int kBlendOff = 0;

// One unit per byte of the prompt and a zero unit. Bytes are widened as
// signed values: 0x80 and above become 0xFF80 to 0xFFFF.
std::vector<uint16_t> widenPrompt(const char* prompt) {
    std::vector<uint16_t> units;
    for (const char* byte = prompt; *byte != '\0'; ++byte) units.push_back(uint16_t(static_cast<signed char>(*byte)));
    units.push_back(0);
    return units;
}

OskInputField makeInputField(const uint16_t* prompt, char* out, int16_t length, int16_t lines, OskFieldMode mode) {
    OskInputField field{};
    field.mode = mode;
    field.language = kInputLanguageEnglish;
    field.inputTypes = kAllInputTypes;
    field.lines = lines;
    field.fieldFlag = kFieldFlag;
    field.description = prompt;
    field.initialText = nullptr;
    field.outputLength = length;
    field.output = out;
    field.result = 0;
    field.characterLimit = length;
    return field;
}

OskDialog makeDialog(OskInputField* field) {
    OskDialog dialog{};
    dialog.size = sizeof(OskDialog);
    dialog.language = kDialogLanguage;
    dialog.buttonAssignment = kButtonAssignment;
    dialog.graphicsThreadPriority = kGraphicsThreadPriority;
    dialog.fileThreadPriority = kFileThreadPriority;
    dialog.fontThreadPriority = kFontThreadPriority;
    dialog.soundThreadPriority = kSoundThreadPriority;
    dialog.fieldCount = kFieldCount;
    dialog.fields = field;
    return dialog;
}

// The frame behind the showing keyboard: the cleared screen and, when one is
// set, the backdrop over its whole size without blending.
void drawBackdropFrame() {
    pxClearScreen();
    PxImage* backdrop = pixmora::g_state.keyboardBackdrop;
    if (backdrop) pxBlitImage(0, 0, backdrop, 0, 0, backdrop->width, backdrop->height, kBlendOff);
}

// One pass per frame until the dialog has finished; every pass, whatever the
// state, ends with a vertical blank, a short sleep and a flip.
void runKeyboardFrames() {
    for (bool finished = false; !finished;) {
        switch (sceUtilityOskGetStatus()) {
        case kOskStatusShowing:
            drawBackdropFrame();
            sceUtilityOskUpdate(kUpdateFrames);
            break;
        case kOskStatusClosing: sceUtilityOskShutdownStart(); break;
        case kOskStatusNone:
        case kOskStatusFinished: finished = true; break;
        default: break;
        }
        sceDisplayWaitVblankStart();
        sceKernelDelayThread(kPassDelayMicroseconds);
        pxFlip();
    }
}

// The 16-bit text in the buffer becomes 8-bit text in place: the low byte of
// each unit up to the first zero unit, then a zero byte. Byte i is written
// after unit i has been read, so the conversion never overtakes its input.
// It reads no further than the buffer's `length` units even if a keyboard
// left no zero unit, and then ends the text at byte `length`, still inside.
void narrowInPlace(char* buffer, int16_t length) {
    auto* bytes = reinterpret_cast<unsigned char*>(buffer);
    size_t i = 0;
    for (; i < size_t(length); ++i) {
        unsigned lowByte = bytes[2 * i];
        unsigned highByte = bytes[2 * i + 1];
        if (lowByte == 0 && highByte == 0) break;
        bytes[i] = static_cast<unsigned char>(lowByte);
    }
    bytes[i] = 0;
}

// The whole exchange with the keyboard, for either mode. `out` must hold
// 2 x length bytes: the keyboard writes its 16-bit text there. The platform's
// keyboard leaves at most length - 1 characters and the zero unit in it.
// The dialog's own result is not read: accepted and cancelled input return
// alike, with the text the keyboard left.
int readKeyboard(const char* prompt, char* out, int16_t length, int16_t lines, OskFieldMode mode) {
    std::vector<uint16_t> promptCopy = widenPrompt(prompt);
    OskInputField field = makeInputField(promptCopy.data(), out, length, lines, mode);
    OskDialog dialog = makeDialog(&field);
    if (sceUtilityOskInitStart(&dialog) != 0) return 0;
    runKeyboardFrames();
    narrowInPlace(out, length);
    return 1;
}

}  // namespace

void pxSetKeyboardBackdrop(PxImage* image) { pixmora::g_state.keyboardBackdrop = image; }

int pxReadKeyboardText(const char* prompt, char* out, int16_t length, int16_t lines) {
    return readKeyboard(prompt, out, length, lines, kOskFieldPlain);
}

// The same exchange with the field in the masked mode: the keyboard shows one
// '*' per character, so the text never reaches the screen.
int pxReadKeyboardSecret(const char* prompt, char* out, int16_t length, int16_t lines) {
    return readKeyboard(prompt, out, length, lines, kOskFieldMasked);
}
