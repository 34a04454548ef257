#pragma once

#include "Image.h"

#include <filesystem>
#include <string>
#include <vector>

// The installation tree being written: every picture goes to a path relative
// to its root, and the folders on the way are made as needed. Failures are
// collected, so one bad path does not hide the others.
class OutputTree {
public:
    explicit OutputTree(std::filesystem::path root) : m_root(std::move(root)) { }

    void writePng(const std::string& relativePath, const Image& image, Dither dither = Dither::None);

    int filesWritten() const { return m_filesWritten; }
    const std::vector<std::string>& errors() const { return m_errors; }

private:
    std::filesystem::path m_root;
    int m_filesWritten = 0;
    std::vector<std::string> m_errors;
};
