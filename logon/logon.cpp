// Logon, the login screen: the first thing a user sees. It draws the login
// skin with two fields (user name and password) and an OK button, moves the
// start-up program's pointer with the stick, lets the user type into a field
// with the on-screen keyboard and checks the password against the user's
// salted hash. On success it frees what it loaded, hands the user name to the
// shell with ovBeginSession and ends its thread.
//
// A program module: no exports; it imports Pixmora, Kernel and the shell by
// NID, and its start entry creates "user_main" (the definition at the end).
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "defaults.h"
#include "desktop/pointer.h"
#include "desktop/username.h"
#include "kernel/kernel.h"
#include "labels.h"
#include "orvane/orvane.h"
#include "password.h"
#include "pixmora/pixmora.h"
#include "platform/console/ctrl.h"
#include "platform/console/debugscreen.h"
#include "platform/console/display.h"
#include "platform/console/moduledefinition.h"
#include "platform/console/threads.h"

namespace {

// Files of the installation tree. Images and the font are handed to the
// Kernel loaders relative to the root (S: the login skin); the texts are
// opened with absolute paths built from the root (R) and the language (L).
constexpr char kBackgroundPath[] = "skin/logon/%s/background.png";
constexpr char kBoxPath[] = "skin/logon/%s/box.png";
constexpr char kEditedBoxPath[] = "skin/logon/%s/box_1.png";
constexpr char kOkButtonPath[] = "skin/logon/%s/button_ok.png";
constexpr char kFontPath[] = "skin/logon/%s/font.ttf";
constexpr char kLabelsPath[] = "%s/usr/share/logon/config-%s";
constexpr char kDefaultsPath[] = "%s/usr/share/logon/defaults";
constexpr char kPasswordFilePath[] = "%s/home/%s/code.pass";
constexpr int kPathBytes = 1024;
constexpr int kPasswordPathBytes = 2048;
// The shared block of the screen-sized background made when the skin's own
// does not cover the screen (its pixels lie in the block named without the
// first character).
constexpr char kFallbackBackgroundBlock[] = "Llogon-background";
constexpr uint32_t kOpaqueBlack = 0xFF000000;

// The screen's layout. Text positions are the top-left corners of 8 x 8
// bitmap text, label positions the baselines of the skin font's text.
struct Point {
    int x, y;
};
constexpr Point kPointerStart = {240, 136};
constexpr Point kUserNameLabel = {128, 95};
constexpr Point kPasswordLabel = {128, 155};
constexpr Point kUserNameFrame = {128, 100};
constexpr Point kPasswordFrame = {128, 160};
constexpr Point kUserNameText = {132, 105};
constexpr Point kPasswordText = {132, 165};
// The failure line under the fields: the skin font's text rendered once into
// an image of this height, or bitmap text when no font loads.
constexpr Point kFailureLine = {128, 182};
constexpr int kFailureLineHeight = 17;
constexpr int kFailureLineBaseline = 13;
constexpr int kFailureFontSize = 12;
constexpr Point kFailureBitmapLine = {132, 186};
constexpr Point kOkButton = {312, 123};
// The pointer is over OK inside these bounds, both ends included.
constexpr int kOkFirstColumn = 313;
constexpr int kOkLastColumn = 344;
constexpr int kOkFirstRow = 124;
constexpr int kOkLastRow = 148;
constexpr int kLabelFontSize = 14;
constexpr uint32_t kLabelColour = 0xFFFFFFFF;
constexpr uint32_t kFieldTextColour = 0xFF000000;
constexpr uint32_t kFailureColour = 0xFF7878FF;  // a soft red, readable on the dark card
constexpr char kMaskCharacter = '*';
constexpr int kBitmapCellWidth = 8;

// The keyboard: one line of up to 32 characters, written as 16-bit units,
// so its buffer holds 64 bytes; a field keeps the first 31 characters.
constexpr int16_t kKeyboardLength = 32;
constexpr int16_t kKeyboardLines = 1;
constexpr int kKeyboardBufferBytes = 2 * kKeyboardLength;

constexpr int kOpaque = 0;
constexpr int kBlended = 1;
constexpr int kMainThreadPriority = 32;
constexpr int kMainThreadStack = 256 * 1024;

// Everything the login screen keeps, in one place.
struct Logon {
    PxImage* background = nullptr;  // labels and field frames are drawn into it
    PxImage* box = nullptr;         // a field's frame
    PxImage* editedBox = nullptr;   // the frame of the field edited last
    PxImage* okButton = nullptr;    // shown while the pointer is over OK
    PxFont* font = nullptr;         // the labels' font; null when none loads
    PxImage* failureLine = nullptr; // the failure line's text, when there is a font
    LgLabels labels{};
    OvPointer* pointer = nullptr;
    char userName[kLgFieldBytes] = {};
    char password[kLgFieldBytes] = {};
    // The last check refused the fields as they are: the failure line shows
    // and OK does not hash them again until a field is edited.
    bool refused = false;
};

Logon g_logon;

// --- Start ---

// A skin file's path, asking the Kernel for the skin's name each time.
PxImage* loadSkinImage(const char* format) {
    char path[kPathBytes];
    std::snprintf(path, sizeof path, format, kernelGetSkinName());
    return kernelLoadImage(path);
}

// A background that does not cover the screen (the Kernel's small
// placeholder for a missing file, or a small picture) is put at the top left
// of a black one that does, so that the labels and fields still show on it
// and nothing of an earlier frame stays around it.
PxImage* screenSizedBackground(PxImage* loaded) {
    int width = pxGetScreenWidth(), height = pxGetScreenHeight();
    if (!loaded || (loaded->width >= width && loaded->height >= height)) return loaded;
    PxImage* canvas = pxNewSharedImage(int16_t(width), int16_t(height), 0, kFallbackBackgroundBlock);
    if (!canvas) return loaded;
    pxFillRect(0, 0, width, height, kOpaqueBlack, canvas);
    pxCopyImageMasked(0, 0, loaded, 0, 0, loaded->width, loaded->height, canvas);
    pxDeleteSharedImage(loaded);
    return canvas;
}

// A missing image comes back as the Kernel's placeholder; a missing font as
// the default font, or null when none loads (the labels are then left out).
void loadSkin(Logon& login) {
    login.background = screenSizedBackground(loadSkinImage(kBackgroundPath));
    login.box = loadSkinImage(kBoxPath);
    login.editedBox = loadSkinImage(kEditedBoxPath);
    login.okButton = loadSkinImage(kOkButtonPath);
    char path[kPathBytes];
    std::snprintf(path, sizeof path, kFontPath, kernelGetSkinName());
    login.font = kernelLoadFont(path);
    if (login.font) pxSetFontSize(login.font, kLabelFontSize);
}

// A missing labels file is named on stderr by the Kernel; the labels stay empty.
void readLabels(Logon& login) {
    char path[kPathBytes];
    std::snprintf(path, sizeof path, kLabelsPath, kernelGetRootDir(), kernelGetLanguage());
    FILE* file = kernelOpenFile(path, "r");
    lgReadLabels(file, &login.labels);
    if (file) std::fclose(file);
}

// The pre-filled texts: the installation's setting, "bramo" for what it
// does not set or when it is missing.
void fillFields(Logon& login) {
    LgDefaults defaults = lgBuiltInDefaults();
    char path[kPathBytes];
    std::snprintf(path, sizeof path, kDefaultsPath, kernelGetRootDir());
    FILE* file = kernelOpenFile(path, "r");
    lgReadDefaults(file, path, &defaults);
    if (file) std::fclose(file);
    std::memcpy(login.userName, defaults.userName, sizeof login.userName);
    std::memcpy(login.password, defaults.password, sizeof login.password);
    explicit_bzero(&defaults, sizeof defaults);
}

void placePointer(Logon& login) {
    login.pointer = kernelGetPointer();
    login.pointer->x = int16_t(kPointerStart.x);
    login.pointer->y = int16_t(kPointerStart.y);
}

// Copies the whole of `image` into the background; the copy clips to it.
void copyIntoBackground(const Logon& login, PxImage* image, Point at) {
    if (image && login.background)
        pxCopyImageMasked(at.x, at.y, image, 0, 0, image->width, image->height, login.background);
}

void showFrames(const Logon& login, PxImage* userNameFrame, PxImage* passwordFrame) {
    copyIntoBackground(login, userNameFrame, kUserNameFrame);
    copyIntoBackground(login, passwordFrame, kPasswordFrame);
}

void drawLabelsAndFrames(const Logon& login) {
    if (login.font && login.background) {
        pxDrawTextToImage(login.font, kUserNameLabel.x, kUserNameLabel.y, login.labels.userName, kLabelColour,
                          login.background);
        pxDrawTextToImage(login.font, kPasswordLabel.x, kPasswordLabel.y, login.labels.password, kLabelColour,
                          login.background);
    }
    showFrames(login, login.box, login.box);
}

// The text is drawn over its own colour at alpha 0, so that its anti-aliased
// edges blend to the colour, not to black.
void renderFailureLine(Logon& login) {
    if (!login.font) return;
    pxSetFontSize(login.font, kFailureFontSize);
    int width = pxTextWidth(login.font, login.labels.failure) + 1;
    login.failureLine = pxNewImage(int16_t(width), kFailureLineHeight, kFailureColour & 0x00FFFFFF);
    if (login.failureLine)
        pxDrawTextToImage(login.font, 0, kFailureLineBaseline, login.labels.failure, kFailureColour, login.failureLine);
    pxSetFontSize(login.font, kLabelFontSize);
}

// --- Each frame ---

void blitWhole(PxImage* image, Point at, int blend) {
    if (image) pxBlitImage(at.x, at.y, image, 0, 0, image->width, image->height, blend);
}


// Inside a field's frame, edges excluded: the shared hit test includes its
// edges, so it is given the frame without them.
bool isOverField(const Logon& login, Point frame) {
    int width = login.box ? login.box->width : 0, height = login.box ? login.box->height : 0;
    return desktop::pointerIn(*login.pointer, frame.x + 1, frame.y + 1, width - 2, height - 2);
}

bool isOverOk(const Logon& login) {
    return desktop::pointerIn(*login.pointer, kOkFirstColumn, kOkFirstRow, kOkLastColumn - kOkFirstColumn,
                              kOkLastRow - kOkFirstRow);
}

// The keyboard writes up to 32 characters as 16-bit units into `typed`; a
// field keeps the first 31 of them. An empty text (a cancelled keyboard)
// leaves the field as it was; anything else is an edit.
void takeTypedText(Logon& login, char* field, char* typed) {
    if (typed[0] != '\0') {
        std::snprintf(field, kLgFieldBytes, "%.*s", kLgFieldBytes - 1, typed);
        login.refused = false;
    }
    explicit_bzero(typed, kKeyboardBufferBytes);
}

void editUserName(Logon& login) {
    showFrames(login, login.editedBox, login.box);
    char typed[kKeyboardBufferBytes] = {};
    pxReadKeyboardText(login.labels.userName, typed, kKeyboardLength, kKeyboardLines);
    takeTypedText(login, login.userName, typed);
}

void editPassword(Logon& login) {
    showFrames(login, login.box, login.editedBox);
    char typed[kKeyboardBufferBytes] = {};
    pxReadKeyboardSecret(login.labels.password, typed, kKeyboardLength, kKeyboardLines);
    takeTypedText(login, login.password, typed);
}

// The name as a message may show it: a keyboard can return any byte, and a
// control character must not reach the terminal.
void reportRefusedUserName(const char* user) {
    char shown[kLgFieldBytes];
    size_t length = 0;
    for (; user[length] != '\0' && length + 1 < sizeof shown; ++length)
        shown[length] = user[length] >= ' ' && user[length] <= '~' ? user[length] : '?';
    shown[length] = '\0';
    std::fprintf(stderr, "logon: \"%s\" is not a user name; nobody is logged in\n", shown);
}

// True when `user` may log in with `password`. The user name becomes a part
// of the password file's path, so it is checked before the path is built.
bool CheckPassword(const char* user, const char* password) {
    if (!desktop::isValidUserName(user)) {
        reportRefusedUserName(user);
        return false;
    }
    char path[kPasswordPathBytes];
    std::snprintf(path, sizeof path, kPasswordFilePath, kernelGetRootDir(), user);
    FILE* file = kernelOpenFile(path, "r");
    bool matches = lgPasswordMatchesFile(file, password, path);
    if (file) std::fclose(file);
    return matches;
}

// Nothing may point at a freed image: the keyboard's backdrop goes first.
void freeSkin(Logon& login) {
    pxSetKeyboardBackdrop(nullptr);
    for (PxImage* image : {login.background, login.box, login.editedBox, login.okButton})
        if (image) pxDeleteSharedImage(image);
    if (login.font) pxDeleteSharedFont(login.font);
    if (login.failureLine) pxDeleteImage(login.failureLine);
    login = Logon{};
}

[[noreturn]] void logIn(Logon& login) {
    char userName[kLgFieldBytes];
    std::memcpy(userName, login.userName, sizeof userName);
    explicit_bzero(login.password, sizeof login.password);
    freeSkin(login);
    ovBeginSession(userName);
    sceKernelExitDeleteThread(0);
}

// OK with Cross down: the screen goes black (as when the module started),
// then the fields are checked, unless the last check already refused them
// as they are: a slow hash on every frame of a held Cross would stall the
// screen.
void pressOk(Logon& login) {
    debugScreenInit();
    if (login.refused) return;
    if (CheckPassword(login.userName, login.password)) logIn(login);
    login.refused = true;
}

// A field shows as many of its first characters as fit inside its frame
// (21 in the default skin's 176-pixel frame); the rest is kept, not drawn
// over the frame's edge.
void printFieldText(const Logon& login, Point at, Point frame, const char* text) {
    int frameWidth = login.box ? login.box->width : 0;
    int cells = (frameWidth - 2 * (at.x - frame.x)) / kBitmapCellWidth;
    if (cells <= 0) return;
    char shown[kLgFieldBytes];
    std::snprintf(shown, sizeof shown, "%.*s", cells, text);
    pxPrintBitmapText(at.x, at.y, shown, kFieldTextColour);
}

void printFields(const Logon& login) {
    char masked[kLgFieldBytes] = {};
    std::memset(masked, kMaskCharacter, std::strlen(login.password));
    printFieldText(login, kUserNameText, kUserNameFrame, login.userName);
    printFieldText(login, kPasswordText, kPasswordFrame, masked);
    if (!login.refused) return;
    if (login.failureLine) blitWhole(login.failureLine, kFailureLine, kBlended);
    else pxPrintBitmapText(kFailureBitmapLine.x, kFailureBitmapLine.y, login.labels.failure, kFailureColour);
}

void runFrame(Logon& login) {
    CtrlData pad{};
    sceCtrlReadBufferPositive(&pad, 1);
    desktop::movePointer(*login.pointer, pad);
    // Cross counts while it is down, not only when pressed: the keyboard
    // returns once Cross is up, so a held Cross does not reopen it.
    bool crossDown = pad.buttons & kCtrlCross;
    if (crossDown && isOverField(login, kUserNameFrame)) editUserName(login);
    else if (crossDown && isOverField(login, kPasswordFrame)) editPassword(login);
    blitWhole(login.background, {0, 0}, kOpaque);
    if (isOverOk(login)) {
        blitWhole(login.okButton, kOkButton, kBlended);
        if (crossDown) pressOk(login);
    }
    printFields(login);
    blitWhole(login.pointer->arrow, {login.pointer->x, login.pointer->y}, kBlended);
    pxFlip();
    sceDisplayWaitVblankStart();
}

int logonMain(uint32_t, void*) {
    Logon& login = g_logon;
    // A black screen first, then the skin, the labels and the pointer.
    debugScreenInit();
    loadSkin(login);
    readLabels(login);
    placePointer(login);
    // The fields start with the installation's pre-filled texts.
    fillFields(login);
    // The keyboard shows the background behind it; the labels and both field
    // frames are drawn into the background once.
    pxSetKeyboardBackdrop(login.background);
    drawLabelsAndFrames(login);
    renderFailureLine(login);
    // Then one frame per controller sample, until a login succeeds.
    for (;;) runFrame(login);
}

}  // namespace

ZV_MODULE("logon", ZV_EXPORTS(), ZV_IMPORTS(PIXMORA, KERNEL, ORVANE),
          ZV_MAIN(logonMain, kMainThreadPriority, kMainThreadStack));
