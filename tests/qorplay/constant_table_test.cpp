// The player's knowledge of qor.h and ext.h: the name table is generated
// from the headers; the operand layouts are written by hand and checked
// against the headers' own notes here, so that neither drifts when a header
// changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "constants.h"
#include "header_regex.h"
#include "layouts.h"
#include "qor/qor.h"

namespace {

struct Define {
    std::string name;
    std::string comment;  // the start of its comment
};

// The defines of both public headers with this prefix.
std::vector<Define> HeaderDefines(const std::string& prefix) {
    const std::regex line("^#define\\s+(" + prefix + "[A-Z0-9_]+)\\s+\\S+\\s*(/\\*\\s*(.*))?");
    std::vector<Define> defines;
    for (const char* name : {"qor.h", "ext.h"}) {
        const auto header = std::filesystem::path(__FILE__).parent_path() / "../../include/qor" / name;
        std::ifstream in(header);
        EXPECT_TRUE(in) << header;
        std::string text;
        while (std::getline(in, text)) {
            std::smatch m;
            if (std::regex_search(text, m, line)) defines.push_back({m[1], m[3]});
        }
    }
    return defines;
}

TEST(QorplayConstants, TableHoldsEveryConstantOfTheHeader) {
    std::set<std::string> table;
    for (const qorplay::Constant& c : qorplay::Constants()) table.insert(c.name);
    for (const char* prefix : {"QORSETTING_", "QORPROP_", "FILMTYPE_", "FILMPROP_", "FILMMETHOD_",
                               "REDRAWFUNC_", "ACTPROP_", "ACTMETHOD_", "ACTSTATE_", "ACTOP_", "QOREVENT_",
                               "QORERR_", "QOREASE_", "QORBLEND_", "QORSCALE_", "QORFLIP_", "QORFILTER_"}) {
        const auto defines = HeaderDefines(prefix);
        EXPECT_FALSE(defines.empty()) << prefix;
        for (const Define& d : defines) EXPECT_TRUE(table.contains(d.name)) << d.name;
    }
    ASSERT_NE(qorplay::FindConstant("ACTOP_ANIM_PAIR_BY"), nullptr);
    EXPECT_EQ(qorplay::FindConstant("ACTOP_ANIM_PAIR_BY")->value, ACTOP_ANIM_PAIR_BY);
    EXPECT_EQ(qorplay::FindConstant("QORERR_PARAM")->value, QORERR_PARAM);
    EXPECT_EQ(qorplay::FindConstant("FILMTYPE_BASE")->value, static_cast<int64_t>(FILMTYPE_BASE));
    EXPECT_STREQ(qorplay::ConstantName("QOREVENT_", 3), "QOREVENT_TEXT_STOPPED");
}

TEST(QorplayConstants, EveryOpcodeHasItsOperandCount) {
    for (const Define& d : HeaderDefines("ACTOP_")) {
        const qorplay::Constant* c = qorplay::FindConstant(d.name);
        ASSERT_NE(c, nullptr) << d.name;
        // The header lists the operands in brackets: "[prop, target, ms]".
        const std::string list = d.comment.substr(1, d.comment.find(']') - 1);
        const int count = list.empty() ? 0 : 1 + static_cast<int>(std::count(list.begin(), list.end(), ','));
        EXPECT_EQ(qorplay::OpcodeOperands(c->value), count) << d.name;
    }
    EXPECT_EQ(qorplay::OpcodeOperands(ACTSTATE_STOPPED), -1);
}

TEST(QorplayConstants, FilmPropertyLayoutsFollowTheHeader) {
    for (const Define& d : HeaderDefines("FILMPROP_")) {
        // "rw pair ...", "w  intptr_t ...", "w  string: ...", "w  packed rectangle ..."
        std::string kind = d.comment.substr(d.comment.find_first_of(' ') + 1);
        kind = kind.substr(kind.find_first_not_of(' '));
        const qorplay::Layout expected = kind.starts_with("pair")       ? qorplay::Layout::Pair
                                         : kind.starts_with("packed")   ? qorplay::Layout::Rect
                                         : kind.starts_with("string")   ? qorplay::Layout::String
                                         : kind.starts_with("intptr_t") ? qorplay::Layout::Handle
                                                                        : qorplay::Layout::Single;
        const qorplay::Constant* c = qorplay::FindConstant(d.name);
        ASSERT_NE(c, nullptr) << d.name;
        EXPECT_EQ(qorplay::FilmPropLayout(c->value), expected) << d.name << ": " << d.comment;
    }
}

}  // namespace
