#pragma once

#include "Image.h"

inline constexpr int kScreenWidth = 480;
inline constexpr int kScreenHeight = 272;

// The night-blue gradient with soft glows that every full-screen picture
// starts from, so the loading and login screens match the desktop.
void paintNightSky(Image& image);

// The demo user's desktop picture: the night sky with flowing light ribbons.
Image makeWallpaper();
