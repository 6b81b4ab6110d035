// Reads a whole scene script and checks every line before anything runs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script.h"

namespace qorplay {

struct ParseResult {
    Program program;
    std::vector<std::string> errors;  // "FILE:LINE: what is wrong", in line order
    bool ok() const { return errors.empty(); }
};

// Relative picture files are looked up beside the script, then in each of
// `assetDirs` in order.
ParseResult ParseSceneFile(const std::string& path, const std::vector<std::string>& assetDirs);
ParseResult ParseSceneText(std::string_view text, const std::string& path,
                           const std::vector<std::string>& assetDirs);

// One picture of an asset list: a line `FILE.png GENERATOR ARGS...` with the
// generators of the `picture` statement.
struct AssetEntry {
    std::string file;
    Source source;
};

// Reads an asset list; errors as for scenes.
std::vector<AssetEntry> ParseAssetList(std::string_view text, const std::string& path,
                                       std::vector<std::string>* errors);

}  // namespace qorplay
