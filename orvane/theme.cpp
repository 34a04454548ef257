// The theme: the thirteen images of the window frames, buttons and task
// entries, and the font, loaded in the order of their record; and the pointer
// image of the cursor set.
#include "orvane/shell.h"

namespace ov {

namespace {

struct ThemeImage {
    const char* format;  // filled with the theme directory
    PxImage* OvTheme::*field;
};

constexpr ThemeImage kThemeImages[] = {
    {"%s/button_bar.png", &OvTheme::buttonBar},     {"%s/top.png", &OvTheme::top},
    {"%s/top_left.png", &OvTheme::topLeft},         {"%s/top_right.png", &OvTheme::topRight},
    {"%s/bottom.png", &OvTheme::bottom},            {"%s/bottom_left.png", &OvTheme::bottomLeft},
    {"%s/bottom_right.png", &OvTheme::bottomRight}, {"%s/left.png", &OvTheme::left},
    {"%s/right.png", &OvTheme::right},              {"%s/minimize.png", &OvTheme::minimize},
    {"%s/maximize.png", &OvTheme::maximize},        {"%s/restore.png", &OvTheme::restore},
    {"%s/close_button.png", &OvTheme::closeButton},
};

}  // namespace

void loadPointerImage(Shell& s) {
    char path[kPathBytes];
    buildPath(path, kArrowFormat, s.pointer.cursorDir);
    s.pointer.arrow = kernelLoadImage(path);
}

// The Kernel library gives a placeholder for an image it cannot read and the
// default font for a font it cannot read; a null font is left null.
void loadTheme(Shell& s) {
    char path[kPathBytes];
    for (const ThemeImage& image : kThemeImages) {
        buildPath(path, image.format, s.theme.themeDir);
        s.theme.*image.field = kernelLoadImage(path);
    }
    buildPath(path, kFontFormat, s.theme.themeDir);
    s.theme.font = kernelLoadFont(path);
    if (s.theme.font) pxSetFontSize(s.theme.font, kThemeFontSize);
}

}  // namespace ov
