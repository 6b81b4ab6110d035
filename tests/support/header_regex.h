// <regex>, for the tests that read the public headers' text.
//
// GCC 12 warns, wrongly, in the regex compiler itself: moving an NFA state
// (std::__detail::_State) seems to read its std::function matcher, which
// only a match state holds and only then is it moved
// (-Wmaybe-uninitialized, at -O1 with the sanitizers). The warning is
// switched off for this header's code alone.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <regex>
#pragma GCC diagnostic pop
