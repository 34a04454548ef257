#pragma once
// The system's on-screen keyboard utility: a dialog that lets the user type
// one line of text over the caller's frames.
//
// The caller fills a dialog record and one input-field record, starts the
// dialog, and then, once per frame, reads the status and acts on it: while
// it shows, the caller draws its frame and calls sceUtilityOskUpdate, which
// draws the keyboard over it; while it closes, the caller calls
// sceUtilityOskShutdownStart; when it has finished, the text is in the
// caller's output buffer.
//
// Records on this host: every address field is a host pointer (as wide as a
// pointer and naturally aligned), every other field a 32-bit word in the
// order below, and the dialog's size field holds sizeof(OskDialog). With
// 4-byte pointers the byte offsets are the console's (checked below).
#include <bit>
#include <cstddef>
#include <cstdint>

static_assert(std::endian::native == std::endian::little, "the keyboard's 16-bit text is little-endian");

extern "C" {

// The states of the dialog, as sceUtilityOskGetStatus reports them.
enum OskStatus {
    kOskStatusNone = 0,       // no dialog has been started
    kOskStatusStarting = 1,   // started; not yet shown
    kOskStatusShowing = 2,    // shown; the caller updates it every frame
    kOskStatusClosing = 3,    // the user is done; the caller calls sceUtilityOskShutdownStart
    kOskStatusFinished = 4,   // closed; the text is in the output buffer
};

// What the keyboard writes into the two records' result fields when it closes.
enum OskResult {
    kOskResultAccepted = 0,   // the user chose OK; the text is the typed one
    kOskResultCancelled = 1,  // the user cancelled; the text is empty
};

enum OskError {
    kOskErrorBadRecord = -0x7FFEFFFF,    // a null record, a wrong size or an unusable field
    kOskErrorBusy = -0x7FFEFFFE,         // a dialog is already running
    kOskErrorWrongStatus = -0x7FFEFFFD,  // the call does not fit the dialog's status
};

// How a field shows its text: the first word of the input-field record. The
// console's record keeps that word reserved, and every record filled for the
// console has 0 there, the plain mode. The masked mode is our addition, for
// passwords: the panel shows one '*' per character (also while a back end or
// a script types into it), so no frame and no screenshot shows the text, and
// the keyboard tells its text source that the field is masked (see
// KeyboardTextSource in platform/InputSources.h). Any other value is refused
// by sceUtilityOskInitStart as a bad record.
enum OskFieldMode {
    kOskFieldPlain = 0,   // the text as typed
    kOskFieldMasked = 1,  // one '*' per character
};

// One text field (the dialog uses the first).
struct OskInputField {
    int32_t mode;                   // an OskFieldMode (reserved, 0, on the console)
    int32_t reserved1;
    int32_t language;               // input language (2: English)
    int32_t reserved2;
    int32_t inputTypes;             // selectable input types (0: all)
    int32_t lines;                  // number of text lines
    int32_t fieldFlag;              // always 1
    const uint16_t* description;    // the prompt: 16-bit units ending in a zero unit
    const uint16_t* initialText;    // the text to start with, or null for none
    int32_t outputLength;           // size of the output buffer in 16-bit units
    void* output;                   // the caller's buffer for the text: little-endian 16-bit units
    int32_t result;                 // written by the keyboard: an OskResult
    int32_t characterLimit;         // most characters the user may type (0 or less: no own limit)
};

struct OskDialog {
    uint32_t size;                  // sizeof(OskDialog)
    int32_t language;               // dialog language value
    int32_t buttonAssignment;       // button assignment value
    int32_t graphicsThreadPriority;
    int32_t fileThreadPriority;
    int32_t fontThreadPriority;
    int32_t soundThreadPriority;
    int32_t result;                 // written by the keyboard: an OskResult
    int32_t reserved0[4];
    int32_t fieldCount;             // number of input fields (at least 1)
    OskInputField* fields;
    int32_t status;                 // written by the keyboard: its OskStatus
    int32_t reserved1;
};

// Starts the dialog over `dialog`, which must stay valid until the status is
// kOskStatusFinished. Returns 0, kOskErrorBadRecord for a null or wrongly
// sized record, no field, a null output buffer, an outputLength below 1 or a
// mode that is no OskFieldMode, or kOskErrorBusy while another dialog runs.
// On an error nothing is written.
int sceUtilityOskInitStart(OskDialog* dialog);
// The dialog's OskStatus.
int sceUtilityOskGetStatus(void);
// While the dialog shows: takes the typing since the last update, draws the
// keyboard over the frame in the GE's draw buffer (with the CPU; no GE state
// changes) and returns 0. `frames` is the number of frames since the last
// update; the keyboard paces itself by its calls, one per frame. Otherwise
// returns kOskErrorWrongStatus.
int sceUtilityOskUpdate(int frames);
// Closing: asks the dialog to finish; the status turns kOskStatusFinished
// once Cross is up. Showing: cancels first (the empty text). Returns 0, or
// kOskErrorWrongStatus when no dialog shows or closes.
int sceUtilityOskShutdownStart(void);
}

namespace zv::detail {

// The console's offsets, which the records match wherever pointers are 4 bytes.
constexpr bool kOskRecordsHaveConsoleOffsets =
    offsetof(OskInputField, mode) == 0 && offsetof(OskInputField, language) == 8 && offsetof(OskInputField, inputTypes) == 16 &&
    offsetof(OskInputField, lines) == 20 && offsetof(OskInputField, fieldFlag) == 24 &&
    offsetof(OskInputField, description) == 28 && offsetof(OskInputField, initialText) == 32 &&
    offsetof(OskInputField, outputLength) == 36 && offsetof(OskInputField, output) == 40 &&
    offsetof(OskInputField, result) == 44 && offsetof(OskInputField, characterLimit) == 48 &&
    sizeof(OskInputField) == 52 && offsetof(OskDialog, language) == 4 && offsetof(OskDialog, buttonAssignment) == 8 &&
    offsetof(OskDialog, graphicsThreadPriority) == 12 && offsetof(OskDialog, fileThreadPriority) == 16 &&
    offsetof(OskDialog, fontThreadPriority) == 20 && offsetof(OskDialog, soundThreadPriority) == 24 &&
    offsetof(OskDialog, result) == 28 && offsetof(OskDialog, reserved0) == 32 && offsetof(OskDialog, fieldCount) == 48 &&
    offsetof(OskDialog, fields) == 52 && offsetof(OskDialog, status) == 56 && offsetof(OskDialog, reserved1) == 60 &&
    sizeof(OskDialog) == 64;

}  // namespace zv::detail

static_assert(sizeof(void*) != 4 || zv::detail::kOskRecordsHaveConsoleOffsets,
              "with 4-byte pointers the keyboard records must have the console's byte offsets");
