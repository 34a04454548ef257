#pragma once
// The installation tree's root directory and the one rule that turns a path
// of the tree into a file name.
#include <filesystem>
#include <optional>
#include <string>

#include "platform/Result.h"

namespace zv {

class InstallationRoot {
public:
    // The root as an absolute path with symbolic links resolved. Fails when
    // `directory` does not exist or is not a directory.
    static Result<InstallationRoot> create(const std::filesystem::path& directory);

    // Absolute, without a trailing "/": empty for the file system's root, so
    // that "<root>/<path>" always names a file of the tree.
    const std::string& text() const { return m_text; }

    // The file named by `path`: relative paths are taken under the root, and
    // absolute ones are accepted only inside it. Null when the path leaves the
    // root or names the root itself, either by its text ("." and "..") or by
    // its real path: symbolic links are followed (as far as the path exists),
    // so a link that stays inside the tree works and one that leads out of it
    // is refused like "..". The result is the real path, so the file that is
    // opened is the one that was checked.
    std::optional<std::filesystem::path> resolve(const std::string& path) const;

    // Whether the result of resolve() names a file that could be read; fails
    // with the reason: "the path leaves the installation root", "no such
    // file" or "not a file".
    static Result<void> readableFile(const std::optional<std::filesystem::path>& file);

private:
    explicit InstallationRoot(std::string text) : m_text(std::move(text)) {}

    std::string m_text;
};

}  // namespace zv
