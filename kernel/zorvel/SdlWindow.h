#pragma once
// The window back end's window: shows the 480 x 272 frame scaled by a whole
// factor with nearest filtering, and turns the PC keyboard and game
// controllers into the console's controller and on-screen keyboard input.
//
// SDL runs on the host's main thread: create, pumpEvents and present are
// called there. submitFrame, controllerState and nextKeyboardEvent may be
// called from scheduled threads; they only touch state behind a mutex.
#include <SDL2/SDL.h>

#include <functional>
#include <memory>
#include <mutex>

#include "platform/Display.h"
#include "platform/InputSources.h"
#include "platform/KeyboardEventQueue.h"
#include "platform/Result.h"

namespace zv {

class SdlWindow {
public:
    // Opens the window. Fails with a message when there is no display or SDL
    // cannot start. `keyboardShowing` tells whether the on-screen keyboard is
    // up (typing then goes to it instead of the stick and buttons).
    static Result<std::unique_ptr<SdlWindow>> create(int scale, std::function<bool()> keyboardShowing);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Main thread: handles every pending event. Returns false once the user
    // has closed the window.
    bool pumpEvents();
    // Main thread: shows the latest submitted frame, if it is new.
    void present();

    // Any thread: the frame to show next.
    void submitFrame(const Frame& frame);
    // Any thread: the controller as the keyboard and game controllers hold it now.
    ControllerState controllerState() const;
    // Any thread: the typing for the on-screen keyboard, oldest first.
    KeyboardTextSource& typing() { return m_typing; }

private:
    SdlWindow() = default;
    void handleKey(const SDL_KeyboardEvent& key);
    void handleText(const char* utf8);
    void updateKeyboardStick();
    void openGameController(int index);
    // Main thread: takes a snapshot of the game controller (SDL reads it only there).
    void readGameController();

    std::function<bool()> m_keyboardShowing;
    SDL_Window* m_window = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    SDL_GameController* m_gameController = nullptr;

    mutable std::mutex m_mutex;
    Frame m_frame;
    bool m_frameIsNew = false;
    ControllerState m_keyboardState;   // from the PC keyboard
    ControllerState m_padState;        // from the game controller
    uint32_t m_heldDirections = 0;     // arrow/WASD keys held, as CtrlButton direction bits
    bool m_shiftHeld = false;
    KeyboardEventQueue m_typing;
};

}  // namespace zv
