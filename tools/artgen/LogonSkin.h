#pragma once

#include "OutputTree.h"

#include <string>

// Writes the login skin into `skinDir`: the full-screen background with its
// card and the OK button's normal look, the two text-field frames and the
// OK button's hover look.
void writeLogonSkin(OutputTree& tree, const std::string& skinDir);
