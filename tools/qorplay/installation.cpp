#include "installation.h"

#include <filesystem>

namespace qorplay {

std::vector<std::string> BuiltInAssetDirs() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    std::vector<std::string> dirs;
    for (const char* relative : {QORPLAY_INSTALLED_ASSETS, QORPLAY_BUILD_ASSETS}) {
        const fs::path dir = (program.parent_path() / relative).lexically_normal();
        if (fs::is_directory(dir, ec)) dirs.push_back(dir.string());
    }
    return dirs;
}

std::string VersionText() { return "qorplay " QORPLAY_VERSION; }

}  // namespace qorplay
