#include "platform/OnScreenKeyboard.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/CpuPainter.h"
#include "platform/Display.h"
#include "platform/KeyboardPanel.h"
#include "platform/Scheduler.h"
#include "platform/SoftwareGe.h"
#include "platform/console/ctrl.h"

namespace zv {

namespace {

// A prompt is read up to its zero unit or this many units.
constexpr size_t kMostPromptUnits = 1024;
// Events taken from the text source in one update, so that a source that
// never runs dry cannot hold the dialog.
constexpr int kMostEventsPerUpdate = 256;
// The stick selects a direction from this distance from its rest (128) on:
// a half push (64 or 192) counts, a stick resting slightly off centre not.
constexpr int kStickThreshold = 48;
// A held direction moves once at once, then after the delay every interval
// (counted in updates, one per frame).
constexpr int kRepeatDelayUpdates = 15;
constexpr int kRepeatIntervalUpdates = 5;
constexpr uint64_t kCaretBlinkUpdates = 30;
constexpr char16_t kFirstPrintable = u' ';

// The longest text a field allows: its own limit, and room for the zero unit
// within the buffer.
size_t maxCharactersOf(const OskInputField& field) {
    size_t bufferRoom = size_t(field.outputLength) - 1;
    size_t ownLimit = field.characterLimit > 0 ? size_t(field.characterLimit) : std::numeric_limits<size_t>::max();
    return std::min(bufferRoom, ownLimit);
}

bool isFieldMode(int32_t mode) { return mode == kOskFieldPlain || mode == kOskFieldMasked; }

bool isUsableDialog(const OskDialog* dialog) {
    if (!dialog || dialog->size != sizeof(OskDialog) || dialog->fieldCount < 1 || !dialog->fields) return false;
    const OskInputField& field = dialog->fields[0];
    return field.output && field.outputLength >= 1 && isFieldMode(field.mode);
}

KeyboardFieldMode fieldModeOf(const OskInputField& field) {
    return field.mode == kOskFieldMasked ? KeyboardFieldMode::Masked : KeyboardFieldMode::Plain;
}

std::u16string copyUnits(const uint16_t* units, size_t most) {
    std::u16string copy;
    for (size_t i = 0; units && i < most && units[i] != 0; ++i) copy.push_back(char16_t(units[i]));
    return copy;
}

// The output buffer need not be aligned for 16-bit units: store bytes.
void storeUnit(void* buffer, size_t index, char16_t unit) {
    auto* bytes = static_cast<uint8_t*>(buffer);
    bytes[2 * index] = uint8_t(unit & 0xFF);
    bytes[2 * index + 1] = uint8_t(unit >> 8);
}

std::optional<GridDirection> directionOf(uint32_t buttons, uint8_t stickX, uint8_t stickY) {
    if (buttons & kCtrlLeft) return GridDirection::Left;
    if (buttons & kCtrlRight) return GridDirection::Right;
    if (buttons & kCtrlUp) return GridDirection::Up;
    if (buttons & kCtrlDown) return GridDirection::Down;
    int dx = int(stickX) - kCtrlStickRest;
    int dy = int(stickY) - kCtrlStickRest;
    if (std::max(std::abs(dx), std::abs(dy)) < kStickThreshold) return std::nullopt;
    if (std::abs(dx) >= std::abs(dy)) return dx < 0 ? GridDirection::Left : GridDirection::Right;
    return dy < 0 ? GridDirection::Up : GridDirection::Down;
}

}  // namespace

OnScreenKeyboard& OnScreenKeyboard::instance() {
    static OnScreenKeyboard keyboard;
    return keyboard;
}

bool OnScreenKeyboard::isOpen() const {
    int status = m_status.load(std::memory_order_acquire);
    return status == kOskStatusStarting || status == kOskStatusShowing || status == kOskStatusClosing;
}

void OnScreenKeyboard::reset() {
    m_status.store(kOskStatusNone, std::memory_order_release);
    m_textSource.store(nullptr, std::memory_order_release);
    m_dialog = nullptr;
    m_field = nullptr;
}

int OnScreenKeyboard::initStart(OskDialog* dialog) {
    if (isOpen()) return kOskErrorBusy;
    if (!isUsableDialog(dialog)) return kOskErrorBadRecord;
    m_dialog = dialog;
    m_field = &dialog->fields[0];
    m_maxCharacters = maxCharactersOf(*m_field);
    m_mode = fieldModeOf(*m_field);
    m_prompt = copyUnits(m_field->description, kMostPromptUnits);
    m_text.clear();
    for (char16_t unit : copyUnits(m_field->initialText, m_maxCharacters)) type(unit);
    m_typedAnything = false;
    m_startingReported = false;
    m_shutdownRequested = false;
    m_updates = 0;
    m_grid = KeyboardKeyGrid();
    // Whatever is held when the dialog opens was meant for the caller.
    m_crossWasDown = true;
    m_pressedKey.reset();
    m_heldDirection.reset();
    m_waitingForRestingStick = true;
    setStatus(kOskStatusStarting);
    return 0;
}

int OnScreenKeyboard::status() {
    switch (m_status.load(std::memory_order_relaxed)) {
    case kOskStatusStarting:
        // The first poll sees the dialog starting, the next one showing.
        if (m_startingReported) show();
        m_startingReported = true;
        break;
    case kOskStatusClosing:
        if (m_shutdownRequested && !(readController().buttons & kCtrlCross)) finish();
        break;
    default: break;
    }
    return m_status.load(std::memory_order_relaxed);
}

int OnScreenKeyboard::update() {
    if (m_status.load(std::memory_order_relaxed) != kOskStatusShowing) return kOskErrorWrongStatus;
    takeTextSourceEvents();
    if (m_status.load(std::memory_order_relaxed) == kOskStatusShowing) takeControllerSample();
    paintPanel();
    ++m_updates;
    return 0;
}

int OnScreenKeyboard::shutdownStart() {
    int status = m_status.load(std::memory_order_relaxed);
    if (status == kOskStatusShowing) close(kOskResultCancelled);
    else if (status != kOskStatusClosing) return kOskErrorWrongStatus;
    m_shutdownRequested = true;
    return 0;
}

void OnScreenKeyboard::setStatus(OskStatus status) {
    m_status.store(status, std::memory_order_release);
    if (m_dialog) m_dialog->status = status;
}

void OnScreenKeyboard::show() {
    setStatus(kOskStatusShowing);
    if (KeyboardTextSource* source = m_textSource.load(std::memory_order_acquire)) source->fieldShown(m_mode);
}

void OnScreenKeyboard::finish() {
    setStatus(kOskStatusFinished);
    m_dialog = nullptr;
    m_field = nullptr;
}

void OnScreenKeyboard::takeTextSourceEvents() {
    KeyboardTextSource* source = m_textSource.load(std::memory_order_acquire);
    if (!source) return;
    for (int taken = 0; taken < kMostEventsPerUpdate; ++taken) {
        if (m_status.load(std::memory_order_relaxed) != kOskStatusShowing) return;
        std::optional<KeyboardEvent> event = source->nextEvent();
        if (!event) return;
        applyEvent(*event);
    }
}

void OnScreenKeyboard::applyEvent(const KeyboardEvent& event) {
    switch (event.kind) {
    case KeyboardEvent::Kind::Character: type(event.character); break;
    case KeyboardEvent::Kind::Backspace: erase(); break;
    case KeyboardEvent::Kind::ReplaceText:
        m_text.clear();
        for (char16_t unit : event.text) {
            if (unit == 0) break;
            type(unit);
        }
        break;
    case KeyboardEvent::Kind::Accept: close(kOskResultAccepted); break;
    case KeyboardEvent::Kind::Cancel: close(kOskResultCancelled); break;
    }
}

// The latest sample, buttons set while held.
ControllerState OnScreenKeyboard::readController() {
    CtrlData data{};
    sceCtrlPeekBufferNegative(&data, 1);
    return {~data.buttons, data.stickX, data.stickY};
}

void OnScreenKeyboard::takeControllerSample() {
    ControllerState sample = readController();
    takeCross(sample.buttons & kCtrlCross);
    if (m_status.load(std::memory_order_relaxed) == kOskStatusShowing)
        navigate(directionOf(sample.buttons, sample.stickX, sample.stickY));
}

void OnScreenKeyboard::takeCross(bool crossDown) {
    if (crossDown && !m_crossWasDown) m_pressedKey = m_grid.selectedKey();
    if (!crossDown && m_pressedKey) {
        KeyboardKey pressed = *m_pressedKey;
        m_pressedKey.reset();
        // Sliding off a key while holding Cross lets it go without acting.
        if (pressed == m_grid.selectedKey()) pressKey(pressed);
    }
    m_crossWasDown = crossDown;
}

void OnScreenKeyboard::navigate(std::optional<GridDirection> direction) {
    if (!direction) {
        m_heldDirection.reset();
        m_waitingForRestingStick = false;
        return;
    }
    if (m_waitingForRestingStick) return;
    if (direction != m_heldDirection) {
        m_heldDirection = direction;
        m_heldUpdates = 0;
        m_grid.move(*direction);
        return;
    }
    ++m_heldUpdates;
    if (m_heldUpdates >= kRepeatDelayUpdates && (m_heldUpdates - kRepeatDelayUpdates) % kRepeatIntervalUpdates == 0)
        m_grid.move(*direction);
}

void OnScreenKeyboard::pressKey(const KeyboardKey& key) {
    switch (key.action) {
    case KeyAction::Character: type(key.character); break;
    case KeyAction::Shift: m_grid.toggleShift(); break;
    case KeyAction::SwitchPage: m_grid.togglePage(); break;
    case KeyAction::Space: type(u' '); break;
    case KeyAction::Backspace: erase(); break;
    case KeyAction::Accept: close(kOskResultAccepted); break;
    case KeyAction::Cancel: close(kOskResultCancelled); break;
    }
}

// Control characters are not text; everything else up to the limit is kept
// as it comes, characters beyond 0xFF included.
void OnScreenKeyboard::type(char16_t character) {
    if (character < kFirstPrintable || m_text.size() >= m_maxCharacters) return;
    m_text.push_back(character);
    m_typedAnything = true;
}

void OnScreenKeyboard::erase() {
    if (!m_text.empty()) m_text.pop_back();
}

void OnScreenKeyboard::close(OskResult result) {
    writeOutput(result == kOskResultAccepted ? std::u16string_view(m_text) : std::u16string_view());
    m_field->result = result;
    m_dialog->result = result;
    setStatus(kOskStatusClosing);
    if (KeyboardTextSource* source = m_textSource.load(std::memory_order_acquire))
        source->fieldClosed({m_mode, m_typedAnything});
}

void OnScreenKeyboard::writeOutput(std::u16string_view text) {
    size_t count = std::min(text.size(), m_maxCharacters);
    for (size_t i = 0; i < count; ++i) storeUnit(m_field->output, i, text[i]);
    storeUnit(m_field->output, count, 0);
}

// The panel goes into the buffer the GE draws into, so it lands on the frame
// the caller has just drawn, before the caller flips. (A caller that flips
// and updates without drawing in between gets it on the buffer the GE drew
// into last: a flip only takes effect with the next GE list.)
void OnScreenKeyboard::paintPanel() {
    const GeState& ge = SoftwareGe::instance().state();
    uint64_t frameBytes = uint64_t(ge.frameBufferWidth) * kScreenHeight * 4;
    if (ge.frameBufferFormat != kGePixel8888 || ge.frameBufferWidth < uint32_t(kScreenWidth) ||
        uint64_t(ge.frameBufferOffset) + frameBytes > kVramBytes)
        return;
    auto* frame = reinterpret_cast<uint32_t*>(vramBase() + ge.frameBufferOffset);
    CpuPainter painter(frame, int(ge.frameBufferWidth), kScreenWidth, kScreenHeight);
    KeyboardPanelView view;
    view.prompt = m_prompt;
    view.text = m_text;
    view.characterLimit = m_maxCharacters;
    view.masked = m_mode == KeyboardFieldMode::Masked;
    view.caretVisible = (m_updates / kCaretBlinkUpdates) % 2 == 0;
    view.selectedKeyPressed = m_pressedKey && *m_pressedKey == m_grid.selectedKey();
    view.grid = &m_grid;
    KeyboardPanel::paint(painter, view);
}

void setKeyboardTextSource(KeyboardTextSource* source) { OnScreenKeyboard::instance().setTextSource(source); }

bool isOnScreenKeyboardShowing() { return OnScreenKeyboard::instance().isOpen(); }

}  // namespace zv

extern "C" {

int sceUtilityOskInitStart(OskDialog* dialog) {
    zv::Scheduler::instance().platformCall();
    return zv::OnScreenKeyboard::instance().initStart(dialog);
}

int sceUtilityOskGetStatus(void) {
    zv::Scheduler::instance().platformCall();
    return zv::OnScreenKeyboard::instance().status();
}

int sceUtilityOskUpdate(int) {
    zv::Scheduler::instance().platformCall();
    return zv::OnScreenKeyboard::instance().update();
}

int sceUtilityOskShutdownStart(void) {
    zv::Scheduler::instance().platformCall();
    return zv::OnScreenKeyboard::instance().shutdownStart();
}
}
