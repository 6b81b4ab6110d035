// The command line of qorplay.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image.h"

namespace qorplay {

struct Options {
    std::string scene;
    int64_t frames = -1;    // exact frame count; -1: until the script ends
    std::string outDir;     // where frames go; "" = none
    int64_t every = 1;      // write every N-th frame
    bool events = false;    // print notifications
    bool trace = false;     // print every call with its result
    bool window = false;    // show the display live
    bool check = false;     // read and check only
    bool progress = false;  // live progress line
    int64_t threads = 0;    // composition threads; 0 = one per core
    std::vector<std::string> assetDirs;
    uint64_t pictureBudget = kDefaultPictureBudget;  // bytes the pictures may take together
    std::string video;                               // --video FILE; "" = none
    bool watch = false;                              // reload the scene when its files change (in the window)
    bool version = false;                            // print the versions only
};

// Parses argv; on a bad command line returns false with a message in *error.
// `help` is set for -h/--help.
bool ParseOptions(int argc, const char* const* argv, Options* out, bool* help, std::string* error);

const char* Usage();

}  // namespace qorplay
