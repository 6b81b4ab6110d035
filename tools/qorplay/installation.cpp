/*
 * Finds the player's asset directories by following the link to the running executable, and builds
 * the version line.
 */
#include "installation.h"

#include <filesystem>
#include <string>

#include "qor/host.h"

namespace qorplay {

std::vector<std::string> BuiltInAssetDirs() {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    // Without the program's own path there is nothing to resolve against, so the list is empty
    // rather than an error.
    if (ec) return {};
    std::vector<std::string> dirs;
    for (const char* relative : {QORPLAY_INSTALLED_ASSETS, QORPLAY_BUILD_ASSETS}) {
        const fs::path dir = (program.parent_path() / relative).lexically_normal();
        if (fs::is_directory(dir, ec)) dirs.push_back(dir.string());
    }
    return dirs;
}

std::string VersionText() {
    // The library linked may be newer than the one the player was built with.
    const int32_t v = QorVersion();
    // The number packs three parts in decimal: 10203 reads as 1.2.3.
    return "qorplay " QORPLAY_VERSION ", libqor " + std::to_string(v / 10000) + "." +
           std::to_string(v / 100 % 100) + "." + std::to_string(v % 100);
}

}  // namespace qorplay
