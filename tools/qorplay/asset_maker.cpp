// qorplay-assets: draws the pictures of an asset list into PNG files, so that
// scenes have files to load without the repository carrying binaries.
// Usage: qorplay-assets LIST OUTDIR
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "generators.h"
#include "parser.h"
#include "png_io.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: qorplay-assets LIST OUTDIR\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << argv[1] << ": cannot open the asset list\n";
        return 2;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::vector<std::string> errors;
    const auto entries = qorplay::ParseAssetList(text.str(), argv[1], &errors);
    for (const std::string& e : errors) std::cerr << e << "\n";
    if (!errors.empty()) return 2;
    std::error_code ec;
    std::filesystem::create_directories(argv[2], ec);
    for (const qorplay::AssetEntry& entry : entries) {
        const std::string path = (std::filesystem::path(argv[2]) / entry.file).string();
        std::string error;
        if (!qorplay::WriteRgbaPng(path, qorplay::Generate(entry.source), &error)) {
            std::cerr << "qorplay-assets: cannot write " << path << ": " << error << "\n";
            return 1;
        }
    }
    return 0;
}
