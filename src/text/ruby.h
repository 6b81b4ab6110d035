#pragma once
// Ruby: small text centred above a run of base characters, typed together
// with them. The markup holds a group as U base V ruby W (read so only where
// the Film switched the ruby codes on).
#include <cstdint>

struct Film;

namespace qor {

struct TextLayout;

// Opens a group at its U code, `after` pointing past it into the Film's
// text: measures the base up to V and finds the ruby characters.
void BeginRubyGroup(Film& film, const char* after);

// Before a display unit is drawn: the first one of a group fixes where its
// ruby goes.
void PlaceRubyBase(TextLayout& layout, int32_t penX, int32_t penY);

// After a display unit is drawn: the ruby characters due with the share of
// the base shown so far.
void TypeRubyShare(Film& film);

// At the ruby unit (V..W) or a W: the rest of the ruby, and the group closes.
void EndRubyGroup(Film& film);

}  // namespace qor
