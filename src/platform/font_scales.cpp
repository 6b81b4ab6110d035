/*
 * Shares one FreeType size among all users of the same face, request type and height, and counts
 * those users. Acquiring looks the triple up and makes a size on a miss; releasing goes from size
 * back to triple and frees the size with its last user. The two maps mirror each other, so an
 * entry enters and leaves both together.
 */
#include "platform/font_scales.h"

#include FT_SIZES_H

#include <map>
#include <tuple>
#include <unordered_map>

namespace qor::platform {

namespace {

using ScaleKey = std::tuple<FT_Face, FT_Size_Request_Type, FT_Long>;

struct Scale {
    FT_Size size = nullptr;
    int64_t users = 0;
};

struct ScaleTable {
    std::map<ScaleKey, Scale> byRequest;
    std::unordered_map<FT_Size, ScaleKey> bySize;
};

// Never destroyed, like the face table: fonts may be released after every
// ordinary static is gone.
ScaleTable& Table() {
    static ScaleTable* table = new ScaleTable;
    return *table;
}

}  // namespace

FT_Size AcquireScale(FT_Face face, const FT_Size_RequestRec& request) {
    ScaleTable& table = Table();
    const ScaleKey key{face, request.type, request.height};
    if (auto it = table.byRequest.find(key); it != table.byRequest.end()) {
        ++it->second.users;
        return it->second.size;
    }
    FT_Size size = nullptr;
    if (FT_New_Size(face, &size) != 0) return nullptr;
    FT_Size_RequestRec asked = request;
    // FT_Request_Size works on the face's active size, hence the activation first. A hit above
    // activates nothing.
    if (FT_Activate_Size(size) != 0 || FT_Request_Size(face, &asked) != 0) {
        FT_Done_Size(size);
        return nullptr;
    }
    try {
        table.bySize.emplace(size, key);
        table.byRequest.emplace(key, Scale{size, 1});
    } catch (...) {  // the tables could not grow
        // byRequest is filled last, so a throw leaves at most the bySize entry to undo.
        table.bySize.erase(size);
        FT_Done_Size(size);
        throw;
    }
    return size;
}

void ReleaseScale(FT_Size scale) {
    ScaleTable& table = Table();
    auto found = table.bySize.find(scale);
    if (found == table.bySize.end()) return;
    auto it = table.byRequest.find(found->second);
    if (--it->second.users > 0) return;
    table.byRequest.erase(it);
    table.bySize.erase(found);
    FT_Done_Size(scale);
}

}  // namespace qor::platform
