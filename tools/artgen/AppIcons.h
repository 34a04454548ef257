#pragma once

#include "OutputTree.h"

#include <string>

// Writes the 24 x 24 icons of `iconDir`: the folder that marks application
// groups and one tile per program named in the start menu's favourites.
void writeAppIcons(OutputTree& tree, const std::string& iconDir);
