// Reads a whole scene script and checks every line before anything runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "script.h"

namespace qorplay {

// A script with thousands of bad lines is reported by its first few dozen.
constexpr size_t kMaxReportedErrors = 50;

struct ParseResult {
    Program program;
    std::vector<std::string> errors;  // "FILE:LINE: what is wrong", in line order
    size_t unreported = 0;            // errors beyond kMaxReportedErrors
    bool ok() const { return errors.empty(); }
};

// Relative picture files are looked up beside the script, then in each of
// `assetDirs` in order. The pictures of the scene may take `pictureBudget`
// bytes together (see PictureBytes): every `picture` and `mask` statement
// counts the picture it puts into a Film, every PNG file counts once more
// for its decoded copy, and nothing is decoded past the budget.
ParseResult ParseSceneFile(const std::string& path, const std::vector<std::string>& assetDirs,
                           uint64_t pictureBudget = kDefaultPictureBudget);
ParseResult ParseSceneText(std::string_view text, const std::string& path,
                           const std::vector<std::string>& assetDirs,
                           uint64_t pictureBudget = kDefaultPictureBudget);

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
