// What the player ships with, found relative to its own executable so that
// an installed copy and the build tree each use their own.
#pragma once

#include <string>
#include <vector>

namespace qorplay {

// The directories of the built-in pictures that exist: share/qor/assets of
// an installation, or the build tree's asset directory beside the program.
std::vector<std::string> BuiltInAssetDirs();

// "qorplay 0.1.0, libqor 0.1.0".
std::string VersionText();

}  // namespace qorplay
