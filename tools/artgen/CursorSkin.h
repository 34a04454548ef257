#pragma once

#include "OutputTree.h"

#include <string>

// Writes the pointer set into `cursorDir`: arrow.png, whose top-left pixel is
// the hot spot.
void writeCursorSkin(OutputTree& tree, const std::string& cursorDir);
