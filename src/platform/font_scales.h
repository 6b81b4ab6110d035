#pragma once
// Scales (FreeType sizes) shared by all fonts of one face, request kind and
// height. A face keeps its sizes in a list that every release searches, so a
// size per font would make dropping n fonts cost n squared; there are only a
// handful of distinct heights. Every call with FontLock held.
#include <ft2build.h>
#include FT_FREETYPE_H

namespace qor::platform {

// The scale of `face` for the request, made on first use; null when FreeType
// refuses it. Each success is matched by one ReleaseScale.
FT_Size AcquireScale(FT_Face face, const FT_Size_RequestRec& request);
void ReleaseScale(FT_Size scale);

}  // namespace qor::platform
