#include "platform/font_faces.h"

#include <fontconfig/fontconfig.h>

#include <atomic>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/shift_jis.h"

namespace qor::platform {
namespace {

constexpr char kFallbackFamily[] = "IPAGothic";
constexpr FcChar32 kJapaneseProbe = 0x3042;  // hiragana a

struct FaceTable {
    FT_Library library = nullptr;
    // A configuration of our own: the host may use fontconfig's current one,
    // which we must neither change nor tear down.
    FcConfig* config = nullptr;
    std::map<std::pair<std::string, int>, FT_Face> byFile;
    std::map<std::string, FT_Face> byRequest;
    std::unordered_map<uint32_t, FT_Face> fallbackByChar;

    FaceTable() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
        config = FcInitLoadConfigAndFonts();
    }
};

// Lets the configuration go when the library is unloaded; no font is made
// after that, and what was found stays in byRequest.
struct ConfigRelease {
    FaceTable& table;
    ~ConfigRelease() {
        std::lock_guard guard(FontLock());
        if (table.config != nullptr) FcConfigDestroy(table.config);
        table.config = nullptr;
    }
};

// The table itself is never destroyed: fonts still registered when the
// process ends may be released after every ordinary static is gone, and they
// need their faces.
FaceTable& Table() {
    static FaceTable* table = new FaceTable;
    static ConfigRelease release{*table};
    return *table;
}

bool HasFamily(FcPattern* font, const std::string& family) {
    FcChar8* name = nullptr;
    for (int i = 0; FcPatternGetString(font, FC_FAMILY, i, &name) == FcResultMatch; ++i) {
        if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family.c_str())) == 0) return true;
    }
    return false;
}

bool CoversJapanese(FcPattern* font) {
    FcCharSet* chars = nullptr;
    return FcPatternGetCharSet(font, FC_CHARSET, 0, &chars) == FcResultMatch &&
           FcCharSetHasChar(chars, kJapaneseProbe);
}

FT_Face OpenFace(FaceTable& table, FcPattern* font) {
    FcChar8* file = nullptr;
    int index = 0;
    if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return nullptr;
    FcPatternGetInteger(font, FC_INDEX, 0, &index);
    auto key = std::make_pair(std::string(reinterpret_cast<const char*>(file)), index);
    if (auto it = table.byFile.find(key); it != table.byFile.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(table.library, key.first.c_str(), index, &face) != 0) return nullptr;
    table.byFile.emplace(std::move(key), face);
    return face;
}

enum class Need { kFamilyInJapanese, kJapanese, kAnything };

// Asks fontconfig for the family (none: any) with language ja and opens the
// match when it meets the need.
FT_Face Match(FaceTable& table, const std::string* family, int32_t weight, bool italic, Need need) {
    FcPattern* pattern = FcPatternCreate();
    if (pattern == nullptr) return nullptr;
    if (family != nullptr) {
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family->c_str()));
    }
    FcLangSet* langs = FcLangSetCreate();
    if (langs != nullptr) {
        FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("ja"));
        FcPatternAddLangSet(pattern, FC_LANG, langs);
        FcLangSetDestroy(langs);
    }
    if (weight > 0) FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(weight));
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(table.config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* font = FcFontMatch(table.config, pattern, &result);
    FcPatternDestroy(pattern);
    if (font == nullptr) return nullptr;
    bool fits = need == Need::kAnything ||
                (CoversJapanese(font) && (need == Need::kJapanese || HasFamily(font, *family)));
    FT_Face face = fits ? OpenFace(table, font) : nullptr;
    FcPatternDestroy(font);
    return face;
}

std::atomic<uint64_t> fallbackSearches{0};

// Characters are at most the 64K codes of Shift-JIS, so the remembered
// choices stay small; the bound only guards against surprises.
constexpr size_t kMaxFallbackChoices = 1 << 16;

// The first face in fontconfig's order of preference for a Japanese pattern
// asking for `ch` that really maps it.
FT_Face SearchFallback(FaceTable& table, uint32_t ch) {
    FcPattern* pattern = FcPatternCreate();
    FcCharSet* chars = FcCharSetCreate();
    FT_Face found = nullptr;
    if (pattern != nullptr && chars != nullptr && FcCharSetAddChar(chars, ch)) {
        FcPatternAddCharSet(pattern, FC_CHARSET, chars);
        FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8*>("ja"));
        FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(table.config, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcFontSet* fonts = FcFontSort(table.config, pattern, FcFalse, nullptr, &result);
        for (int i = 0; fonts != nullptr && i < fonts->nfont && found == nullptr; ++i) {
            FcCharSet* has = nullptr;
            if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
                !FcCharSetHasChar(has, ch)) {
                continue;
            }
            FT_Face face = OpenFace(table, fonts->fonts[i]);
            if (face != nullptr && FT_Get_Char_Index(face, ch) != 0) found = face;
        }
        if (fonts != nullptr) FcFontSetDestroy(fonts);
    }
    if (chars != nullptr) FcCharSetDestroy(chars);
    if (pattern != nullptr) FcPatternDestroy(pattern);
    return found;
}

}  // namespace

FT_Face LookUpFallbackFace(uint32_t ch) {
    FaceTable& table = Table();
    if (table.library == nullptr || table.config == nullptr) return nullptr;
    if (auto it = table.fallbackByChar.find(ch); it != table.fallbackByChar.end()) return it->second;
    fallbackSearches.fetch_add(1, std::memory_order_relaxed);
    FT_Face face = SearchFallback(table, ch);
    try {
        if (table.fallbackByChar.size() >= kMaxFallbackChoices) table.fallbackByChar.clear();
        table.fallbackByChar.emplace(ch, face);
    } catch (...) {  // not remembered: the next search finds the same face
    }
    return face;
}

uint64_t FallbackSearchCount() { return fallbackSearches.load(std::memory_order_relaxed); }

std::mutex& FontLock() {
    static std::mutex* lock = new std::mutex;  // outlives the fonts, like the faces
    return *lock;
}

FT_Face LookUpFace(const char* faceName, int32_t weight, bool italic) {
    FaceTable& table = Table();
    if (table.library == nullptr || table.config == nullptr) return nullptr;
    std::string request = faceName != nullptr ? faceName : "";
    std::string key = request + '\0' + std::to_string(weight) + (italic ? "i" : "r");
    if (auto it = table.byRequest.find(key); it != table.byRequest.end()) return it->second;

    std::string family = ShiftJisToUtf8(request.c_str());
    const std::string fallback = kFallbackFamily;
    FT_Face face = nullptr;
    if (!family.empty()) face = Match(table, &family, weight, italic, Need::kFamilyInJapanese);
    if (face == nullptr) face = Match(table, &fallback, weight, italic, Need::kFamilyInJapanese);
    if (face == nullptr) face = Match(table, nullptr, weight, italic, Need::kJapanese);
    if (face == nullptr)
        face = Match(table, family.empty() ? nullptr : &family, weight, italic, Need::kAnything);
    // Names come from the host and its markup, so the remembered requests are
    // bounded; forgetting them only costs new matches, the faces stay open.
    if (table.byRequest.size() >= kMaxFaceRequests) table.byRequest.clear();
    table.byRequest.emplace(std::move(key), face);  // a miss too: it would only miss again
    return face;
}

size_t FaceRequestsRemembered() {
    std::lock_guard guard(FontLock());
    return Table().byRequest.size();
}

}  // namespace qor::platform
