// --watch: notices when the scene file or one of its pictures changes.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "script.h"

namespace qorplay {

// The scene file and the PNG files its statements load.
std::vector<std::string> SceneFiles(const Program& program);

class FileStamps {
  public:
    explicit FileStamps(std::vector<std::string> paths = {});
    // True when a file's time or size differs from the last look (a file
    // that went missing or came back counts too).
    bool Changed();

  private:
    struct Stamp {
        std::filesystem::file_time_type time{};
        uintmax_t size = 0;
        bool exists = false;
        bool operator==(const Stamp&) const = default;
    };
    static Stamp Look(const std::string& path);
    std::vector<std::string> paths_;
    std::vector<Stamp> stamps_;
};

}  // namespace qorplay
