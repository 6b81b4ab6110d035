#pragma once
// The one FreeType library of the process and the faces opened on it, found
// through fontconfig. Faces stay open until the process ends: fonts are made
// and dropped often (every style change), opening a face is not cheap, and
// only a handful of faces is ever used.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace qor::platform {

// Guards every FreeType call and the face table: a face and its sizes must
// not be used by two threads at once.
std::mutex& FontLock();

// The face to use for a Shift-JIS family name, with FontLock held. The named
// family when it is installed and covers Japanese; else IPAGothic; else any
// Japanese face; else whatever fontconfig offers for the name. Null when no
// face at all can be opened. A weight of 0 leaves the weight to the match.
FT_Face LookUpFace(const char* faceName, int32_t weight, bool italic);

// A face whose character map has the Unicode character `ch`, chosen by
// fontconfig among the installed faces that list it in their charset
// (Japanese ones preferred), with FontLock held. Null when none has it. The
// choice, a miss too, is remembered per character.
FT_Face LookUpFallbackFace(uint32_t ch);

// Test hook: the fallback searches fontconfig was asked for since load.
uint64_t FallbackSearchCount();

// Most requests LookUpFace remembers, and how many it remembers now.
constexpr size_t kMaxFaceRequests = 256;
size_t FaceRequestsRemembered();

}  // namespace qor::platform
