#pragma once

#include "Image.h"

#include <filesystem>
#include <string>

// Writes `image` as an 8-bit RGBA PNG. The file holds no time stamp or other
// varying chunk, so the same image always gives the same bytes.
// Returns an empty string on success, else a message naming the file.
std::string writePngFile(const std::filesystem::path& path, const Image& image, Dither dither);
