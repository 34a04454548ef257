#pragma once

#include "OutputTree.h"

#include <string>

// Height of the desktop panel; the start menu lines up with it only at 32.
inline constexpr int kPanelHeight = 32;

// Writes the desktop theme into `themeDir` (relative to the tree's root):
// loading screen, panel bar, start button, task entry and window frame.
void writeThemeSkin(OutputTree& tree, const std::string& themeDir);
