/*
 * Searches a table, included from qor_constants.inc, front to back by name or by value and prefix,
 * and suggests the closest name for a misspelling by edit distance.
 */
#include "constants.h"

#include <algorithm>
#include <vector>

#include "qor/ext.h"
#include "qor/qor.h"

namespace qorplay {

namespace {

const Constant kConstants[] = {
#include "qor_constants.inc"
};

}  // namespace

std::span<const Constant> Constants() { return kConstants; }

const Constant* FindConstant(std::string_view name) {
    for (const Constant& c : kConstants)
        if (name == c.name) return &c;
    return nullptr;
}

const char* ConstantName(std::string_view prefix, int64_t value) {
    for (const Constant& c : kConstants)
        if (c.value == value && std::string_view(c.name).starts_with(prefix)) return c.name;
    return nullptr;
}

int EditDistance(std::string_view a, std::string_view b, int limit) {
    const size_t apart = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    if (apart >= static_cast<size_t>(limit)) return limit;
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        // One row stands for the whole matrix: diagonal keeps the upper-left value that the
        // previous step has already overwritten in row[j - 1].
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return std::min(row[b.size()], limit);
}

std::string NearestConstant(std::string_view name) {
    // Close means a slip of a few letters, not a different word.
    int best = static_cast<int>(name.size()) / 4 + 1;
    // The limit grows with the length: 12 letters give 12 / 4 + 1 = 4, so at most 3 edits match.
    // Each hit lowers best, so among equally close names the earlier constant stays.
    std::string found;
    for (const Constant& c : kConstants) {
        const int d = EditDistance(name, c.name, best);
        if (d < best) {
            best = d;
            found = c.name;
        }
    }
    return found;
}

}  // namespace qorplay
