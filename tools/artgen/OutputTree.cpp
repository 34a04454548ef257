/*
 * Writes one picture under the tree's root after creating its parent folders. Each failure becomes
 * a message in the error list, and the file count rises only when the write succeeds.
 */
#include "OutputTree.h"

#include "PngFile.h"

#include <system_error>

void OutputTree::writePng(const std::string& relativePath, const Image& image, Dither dither)
{
    std::filesystem::path const path = m_root / relativePath;
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
        m_errors.push_back("cannot create folder " + path.parent_path().string() + ": " + error.message());
        return;
    }
    std::string const message = writePngFile(path, image, dither);
    if (!message.empty()) {
        m_errors.push_back(message);
        return;
    }
    ++m_filesWritten;
}
