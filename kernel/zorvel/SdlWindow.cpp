/*
 * Runs the SDL window that shows the console's frame and turns the PC keyboard and one game
 * controller into console input. On the main thread, pumpEvents drains SDL's events, hands keys
 * and text to handlers that update the keyboard's controller state or queue typing, and then takes
 * a snapshot of the game controller. Other threads read the merged controller state and submit
 * frames; all of that state sits behind one mutex. present uploads a frame only when submitFrame
 * has marked it new. While the on-screen keyboard shows, keys type into it instead of pressing
 * buttons.
 */
#include "kernel/zorvel/SdlWindow.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "kernel/zorvel/Utf8.h"
#include "platform/console/ctrl.h"

namespace zv {

namespace {

// The PC keys that stand for the console's buttons (documented in the README).
struct KeyBinding {
    SDL_Keycode key;
    uint32_t button;
};

// Several keys may map to the same button. Lookups take the first match, and a key found in
// neither table maps to 0.
constexpr KeyBinding kButtonKeys[] = {
    {SDLK_z, kCtrlCross},          {SDLK_RETURN, kCtrlCross},        {SDLK_SPACE, kCtrlCross},
    {SDLK_x, kCtrlCircle},         {SDLK_c, kCtrlSquare},            {SDLK_v, kCtrlTriangle},
    {SDLK_q, kCtrlLeftTrigger},    {SDLK_e, kCtrlRightTrigger},      {SDLK_TAB, kCtrlSelect},
    {SDLK_BACKSPACE, kCtrlStart},  {SDLK_h, kCtrlHome},
};

// Arrow keys and WASD push the stick; the direction bits only say which.
constexpr KeyBinding kStickKeys[] = {
    {SDLK_LEFT, kCtrlLeft}, {SDLK_a, kCtrlLeft},   {SDLK_RIGHT, kCtrlRight}, {SDLK_d, kCtrlRight},
    {SDLK_UP, kCtrlUp},     {SDLK_w, kCtrlUp},     {SDLK_DOWN, kCtrlDown},   {SDLK_s, kCtrlDown},
};

struct ControllerBinding {
    SDL_GameControllerButton button;
    uint32_t consoleButton;
};

// The face buttons, shoulders and d-pad. The controller's stick is read separately, through its
// axes.
constexpr ControllerBinding kGameControllerButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, kCtrlCross},           {SDL_CONTROLLER_BUTTON_B, kCtrlCircle},
    {SDL_CONTROLLER_BUTTON_X, kCtrlSquare},          {SDL_CONTROLLER_BUTTON_Y, kCtrlTriangle},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, kCtrlLeftTrigger},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, kCtrlRightTrigger},
    {SDL_CONTROLLER_BUTTON_BACK, kCtrlSelect},       {SDL_CONTROLLER_BUTTON_START, kCtrlStart},
    {SDL_CONTROLLER_BUTTON_GUIDE, kCtrlHome},        {SDL_CONTROLLER_BUTTON_DPAD_UP, kCtrlUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kCtrlDown},    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kCtrlLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kCtrlRight},
};

// SDL's video drivers that show nothing on any screen.
constexpr const char* kInvisibleVideoDrivers[] = {"offscreen", "dummy"};

// Shift narrows the keyboard's stick push from the full values to the half ones, 64 below centre
// and 192 above.
constexpr uint8_t kStickFullLow = 0, kStickFullHigh = 255;
constexpr uint8_t kStickHalfLow = 64, kStickHalfHigh = 192;
// Game-controller stick values inside this distance from the centre read as rest.
constexpr int kGameControllerDeadZone = 4000;

// A linear search that returns the first binding's button, or 0 when the key is unbound, which
// callers test as "no button".
uint32_t buttonFor(const KeyBinding* bindings, size_t count, SDL_Keycode key) {
    for (size_t i = 0; i < count; ++i)
        if (bindings[i].key == key) return bindings[i].button;
    return 0;
}

// Shifts the signed axis into 0..65535 and keeps the high byte. For example, -32768 gives 0 and
// 16384 gives 49152 >> 8 = 192. Any value with magnitude under 4000 reads as rest instead.
uint8_t stickByte(int16_t axis) {
    if (std::abs(int(axis)) < kGameControllerDeadZone) return kCtrlStickRest;
    return uint8_t((int(axis) + 32768) >> 8);
}

}  // namespace

Result<std::unique_ptr<SdlWindow>> SdlWindow::create(int scale, std::function<bool()> keyboardShowing) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_GAMECONTROLLER) != 0)
        return Error{std::string("cannot start the window: ") + SDL_GetError()};
    // When no display can be opened SDL falls back to a driver that draws
    // into memory: a window there would run for ever and show nothing.
    const char* driver = SDL_GetCurrentVideoDriver();
    // A null driver is treated like an invisible one and is named "none" in the message.
    if (!driver || std::find_if(std::begin(kInvisibleVideoDrivers), std::end(kInvisibleVideoDrivers),
                                [&](const char* name) { return std::strcmp(name, driver) == 0; }) !=
                       std::end(kInvisibleVideoDrivers)) {
        std::string name = driver ? driver : "none";
        // No window object owns SDL yet, so it is shut down here. From the next line on, the
        // window's destructor calls SDL_Quit on any failed return.
        SDL_Quit();
        return Error{"no display found: none of those named by DISPLAY or WAYLAND_DISPLAY can be opened (SDL "
                     "could only start its \"" + name + "\" video driver, which shows nothing)"};
    }
    std::unique_ptr<SdlWindow> window(new SdlWindow());
    window->m_keyboardShowing = std::move(keyboardShowing);
    // "0" asks SDL for nearest-pixel scaling. It is set before the texture is made so that it
    // applies to it.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    window->m_window = SDL_CreateWindow("Zorvel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale,
                                        kScreenHeight * scale, 0);
    // Each step runs only if the previous one succeeded, so the single check on the texture covers
    // the window and the renderer as well.
    if (window->m_window) window->m_renderer = SDL_CreateRenderer(window->m_window, -1, 0);
    if (window->m_renderer)
        window->m_texture = SDL_CreateTexture(window->m_renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING,
                                              kScreenWidth, kScreenHeight);
    if (!window->m_texture) return Error{std::string("cannot open the window: ") + SDL_GetError()};
    // The renderer scales the screen-sized texture to the window while keeping its proportions.
    SDL_RenderSetLogicalSize(window->m_renderer, kScreenWidth, kScreenHeight);
    // Without this, SDL sends no SDL_TEXTINPUT events, and handleText would never see typed
    // characters.
    SDL_StartTextInput();
    // Controllers already connected at start are offered here. openGameController keeps only the
    // first one that qualifies.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) window->openGameController(i);
    // Marking the frame new makes the first present show the initial frame right away, before any
    // submitFrame.
    window->m_frameIsNew = true;
    window->present();
    return window;
}

// Releases in reverse order of creation, and SDL_Quit comes last. Each handle may be null when
// create failed partway.
SdlWindow::~SdlWindow() {
    if (m_gameController) SDL_GameControllerClose(m_gameController);
    if (m_texture) SDL_DestroyTexture(m_texture);
    if (m_renderer) SDL_DestroyRenderer(m_renderer);
    if (m_window) SDL_DestroyWindow(m_window);
    SDL_Quit();
}

// Only one game controller is open at a time; devices added later are ignored while one is open.
void SdlWindow::openGameController(int index) {
    if (m_gameController || !SDL_IsGameController(index)) return;
    m_gameController = SDL_GameControllerOpen(index);
}

bool SdlWindow::pumpEvents() {
    SDL_Event event;
    bool open = true;
    // Drains every pending event so input does not lag behind by a frame.
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT: open = false; break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(event.key); break;
        case SDL_TEXTINPUT: handleText(event.text.text); break;
        case SDL_CONTROLLERDEVICEADDED: openGameController(event.cdevice.which); break;
        case SDL_CONTROLLERDEVICEREMOVED:
            // For a removal, SDL gives the joystick instance id rather than the device index, so
            // it is compared with the open controller's id.
            if (m_gameController && event.cdevice.which ==
                                        SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(m_gameController))) {
                SDL_GameControllerClose(m_gameController);
                m_gameController = nullptr;
            }
            break;
        default: break;
        }
    }
    // Read after the events, so a controller removed in this batch is already closed and gives no
    // stale input.
    readGameController();
    return open;
}

void SdlWindow::readGameController() {
    // When there is no controller, the default state is stored, which drops the pad's buttons and
    // stick once it is removed.
    ControllerState pad;
    if (m_gameController) {
        pad.stickX = stickByte(SDL_GameControllerGetAxis(m_gameController, SDL_CONTROLLER_AXIS_LEFTX));
        pad.stickY = stickByte(SDL_GameControllerGetAxis(m_gameController, SDL_CONTROLLER_AXIS_LEFTY));
        for (const ControllerBinding& binding : kGameControllerButtons)
            if (SDL_GameControllerGetButton(m_gameController, binding.button)) pad.buttons |= binding.consoleButton;
    }
    // SDL is queried outside the lock; only the store of the snapshot needs it.
    std::lock_guard lock(m_mutex);
    m_padState = pad;
}

void SdlWindow::handleKey(const SDL_KeyboardEvent& key) {
    if (key.repeat) return;  // a held key is held; its repeats change nothing
    std::lock_guard lock(m_mutex);
    bool down = key.type == SDL_KEYDOWN;
    SDL_Keycode code = key.keysym.sym;
    // Shift is tracked even while typing, so the half push applies as soon as typing ends.
    if (code == SDLK_LSHIFT || code == SDLK_RSHIFT) m_shiftHeld = down;
    // An empty callback counts as the keyboard never showing.
    bool typing = m_keyboardShowing && m_keyboardShowing();
    if (typing && down) {
        // While the on-screen keyboard shows, the PC keyboard types into it;
        // characters arrive as text events, these keys edit.
        if (code == SDLK_BACKSPACE) m_typing.push({KeyboardEvent::Kind::Backspace});
        // Return accepts the typed text here instead of pressing Cross.
        if (code == SDLK_RETURN || code == SDLK_KP_ENTER) m_typing.push({KeyboardEvent::Kind::Accept});
        if (code == SDLK_ESCAPE) m_typing.push({KeyboardEvent::Kind::Cancel});
    }
    uint32_t direction = buttonFor(kStickKeys, std::size(kStickKeys), code);
    // While typing, the WASD letters leave the stick alone, both pressed and released, but the
    // arrow keys still steer.
    if (direction && !(typing && code >= SDLK_a && code <= SDLK_z)) {
        m_heldDirections = down ? (m_heldDirections | direction) : (m_heldDirections & ~direction);
    }
    // While typing, presses do not reach the buttons, but releases do, so a button held when the
    // keyboard opened is let go. Backspace then only types a backspace and does not press Start.
    if (!typing || !down) {
        uint32_t button = buttonFor(kButtonKeys, std::size(kButtonKeys), code);
        if (button && down) m_keyboardState.buttons |= button;
        if (button && !down) m_keyboardState.buttons &= ~button;
    }
    // Recomputed after every key, including Shift alone, so the push width follows Shift
    // immediately.
    updateKeyboardStick();
}

void SdlWindow::updateKeyboardStick() {
    // Example: Left held with Shift gives stickX 64, and without Shift, 0.
    uint8_t low = m_shiftHeld ? kStickHalfLow : kStickFullLow;
    uint8_t high = m_shiftHeld ? kStickHalfHigh : kStickFullHigh;
    auto axis = [&](uint32_t negative, uint32_t positive) {
        bool minus = m_heldDirections & negative, plus = m_heldDirections & positive;
        // Opposite directions held together cancel to rest, as does neither.
        return minus == plus ? kCtrlStickRest : minus ? low : high;
    };
    m_keyboardState.stickX = axis(kCtrlLeft, kCtrlRight);
    m_keyboardState.stickY = axis(kCtrlUp, kCtrlDown);
}

// Typed text arrives as UTF-8; a malformed piece is dropped whole.
void SdlWindow::handleText(const char* utf8) {
    // Typed text is ignored while the on-screen keyboard is hidden.
    if (!m_keyboardShowing || !m_keyboardShowing()) return;
    std::optional<std::u16string> units = utf16FromUtf8(utf8);
    if (!units) return;
    // One event per UTF-16 unit, so a character beyond U+FFFF arrives as two events, a surrogate
    // pair.
    for (char16_t unit : *units) m_typing.push({KeyboardEvent::Kind::Character, unit});
}

ControllerState SdlWindow::controllerState() const {
    std::lock_guard lock(m_mutex);
    // The keyboard's stick wins while it is pushed; buttons of both count.
    ControllerState state = m_keyboardState;
    state.buttons |= m_padState.buttons;
    // The stick is taken from the pad only when the keyboard pushes neither axis. A keyboard push
    // on one axis therefore also sets the other axis to the keyboard's rest.
    if (state.stickX == kCtrlStickRest && state.stickY == kCtrlStickRest) {
        state.stickX = m_padState.stickX;
        state.stickY = m_padState.stickY;
    }
    return state;
}

void SdlWindow::submitFrame(const Frame& frame) {
    std::lock_guard lock(m_mutex);
    // Replaces any frame not yet presented, so only the latest one is shown.
    m_frame = frame;
    m_frameIsNew = true;
}

void SdlWindow::present() {
    {
        std::lock_guard lock(m_mutex);
        // Nothing is redrawn when no new frame has arrived since the last present.
        if (!m_frameIsNew) return;
        m_frameIsNew = false;
        // The pitch is one row of 4-byte ABGR8888 pixels. The copy stays under the lock because
        // submitFrame may overwrite m_frame.
        SDL_UpdateTexture(m_texture, nullptr, m_frame.pixels.data(), kScreenWidth * 4);
    }
    // Drawing happens outside the lock so that scheduled threads submitting frames are not held up
    // by the render.
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, nullptr);
    SDL_RenderPresent(m_renderer);
}

}  // namespace zv
