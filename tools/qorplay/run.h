// qorplay as a function: the program's main, callable from tests.
#pragma once

#include <ostream>

namespace qorplay {

// Exit status: 0 played, 1 failed while playing, 2 bad command line or scene.
int Main(int argc, const char* const* argv, std::ostream& out, std::ostream& err, bool terminal = false);

}  // namespace qorplay
