#pragma once

#include "OutputTree.h"

#include <string>

// Writes the start menu's art sheet (background, tabs, highlights, scroll
// bar, group arrow and leave icons, each at its fixed place in the sheet).
void writeMenuSheet(OutputTree& tree, const std::string& path);
