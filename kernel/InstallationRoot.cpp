#include "kernel/InstallationRoot.h"

#include <system_error>

namespace zv {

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
    std::filesystem::path root = m_text.empty() ? std::filesystem::path("/") : std::filesystem::path(m_text);
    std::filesystem::path candidate = std::filesystem::path(path).is_absolute() ? std::filesystem::path(path)
                                                                                : root / path;
    std::filesystem::path relative = candidate.lexically_normal().lexically_relative(root);
    if (relative.empty() || relative == "." || *relative.begin() == "..") return std::nullopt;
    return (root / relative).lexically_normal();
}

}  // namespace zv
