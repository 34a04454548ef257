/*
 * Keeps paths of the installation tree inside its root. create canonicalises the root once.
 * resolve checks a path first by its text and then by its real path, with links followed, and
 * readableFile turns resolve's result into a reason for failure. Both of resolve's checks go
 * through isInside, which compares paths lexically.
 */
#include "kernel/InstallationRoot.h"

#include <system_error>

namespace zv {

namespace {

// True when `path` (normal, absolute) lies strictly below `root`.
bool isInside(const std::filesystem::path& path, const std::filesystem::path& root) {
    std::filesystem::path relative = path.lexically_relative(root);
    // An empty or "." result is the root itself and a leading ".." lies outside: /r/a under /r
    // gives "a" (accepted), /r gives "." and /x gives "../x" (both refused).
    return !relative.empty() && relative != "." && *relative.begin() != "..";
}

}  // namespace

Result<InstallationRoot> InstallationRoot::create(const std::filesystem::path& directory) {
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::canonical(directory, error);
    if (error) return Error{"installation root " + directory.string() + ": " + error.message()};
    if (!std::filesystem::is_directory(canonical, error))
        return Error{"installation root " + directory.string() + " is not a directory"};
    std::string text = canonical.string();
    while (!text.empty() && text.back() == '/') text.pop_back();
    return InstallationRoot(text);
}

std::optional<std::filesystem::path> InstallationRoot::resolve(const std::string& path) const {
    if (path.empty()) return std::nullopt;
    // An empty text stands for "/", so it is turned back into that path here.
    std::filesystem::path root = m_text.empty() ? std::filesystem::path("/") : std::filesystem::path(m_text);
    std::filesystem::path candidate = std::filesystem::path(path).is_absolute() ? std::filesystem::path(path)
                                                                                : root / path;
    if (!isInside(candidate.lexically_normal(), root)) return std::nullopt;
    // The textual check alone would let home/user/x.png -> /etc/... through.
    std::error_code error;
    // weakly_canonical follows links on the part of the path that exists and keeps the rest as
    // text, so a path whose last parts do not exist yet still resolves.
    std::filesystem::path real = std::filesystem::weakly_canonical(candidate, error);
    if (error || !isInside(real, root)) return std::nullopt;
    return real;
}

Result<void> InstallationRoot::readableFile(const std::optional<std::filesystem::path>& file) {
    if (!file) return Error{"the path leaves the installation root"};
    std::error_code error;
    if (!std::filesystem::exists(*file, error)) return Error{"no such file"};
    if (!std::filesystem::is_regular_file(*file, error)) return Error{"not a file"};
    return {};
}

}  // namespace zv
