// The tree operations on bare Film records: links only, no engine needed.
#include "film/film_tree.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "film/film.h"
#include "qor/qor.h"

namespace {

// Films named by letter. Start: B holds C and D, D holds F; A and E are roots
// (A optionally under E).
struct Forest {
    static constexpr const char* kNames = "ABCDEF";
    std::array<Film, 6> films{};

    // The letter's position in kNames is the array index, so 'C' gives films[2]. A letter outside
    // kNames has no element and must not be passed.
    Film* operator[](char name) { return &films[std::string(kNames).find(name)]; }
    // Works by pointer distance, so f must be null or point into this forest's own array. Null
    // becomes '-', the mark the cases use for a root.
    char NameOf(const Film* f) const { return f == nullptr ? '-' : kNames[f - films.data()]; }

    explicit Forest(bool aUnderE) {
        for (Film& f : films) f.id = static_cast<int32_t>(&f - films.data());
        Link('B', "CD");
        Link('D', "F");
        if (aUnderE) Link('E', "A");
    }
    // Builds the list by hand, so the starting shape does not depend on the operations under test.
    // Call it once per parent, because tail starts at firstChild and a second call would overwrite
    // the first list.
    void Link(char parent, const char* children) {
        Film* p = (*this)[parent];
        // tail is the address of the link to fill next. For B and "CD" it is first B's firstChild,
        // which receives C, then C's nextSibling, which receives D. D's own nextSibling stays null
        // from the array's initialization.
        Film** tail = &p->firstChild;
        for (const char* c = children; *c; ++c) {
            Film* child = (*this)[*c];
            child->parent = p;
            *tail = child;
            tail = &child->nextSibling;
            p->lastChild = child;
            ++p->childCount;
        }
    }
    std::string Children(char parent) {
        std::string s;
        for (Film* c = (*this)[parent]->firstChild; c != nullptr; c = c->nextSibling) s += NameOf(c);
        return s;
    }
    // Every list agrees with its children's parent links, with childCount
    // and with the end it records.
    void ExpectConsistent() {
        for (Film& p : films) {
            int32_t n = 0;
            const Film* last = nullptr;
            // last takes the old c before c moves on, so after the loop it is the final child, or
            // null for an empty list.
            for (Film* c = p.firstChild; c != nullptr; last = c, c = c->nextSibling, ++n) {
                EXPECT_EQ(c->parent, &p) << NameOf(c) << " listed under " << NameOf(&p);
                // Six Films exist, so a count of 6 inside the loop means the list runs in a
                // circle. The fatal assertion leaves the function, which would otherwise never
                // end.
                ASSERT_LT(n, 6) << "loop in the list of " << NameOf(&p);
            }
            EXPECT_EQ(p.childCount, n) << NameOf(&p);
            EXPECT_EQ(p.lastChild, last) << NameOf(&p);
        }
    }
};

struct AttachCase {
    // Becomes the last part of the test's name, so it must be unique in the list and made of
    // letters and digits.
    const char* name;
    bool aUnderE;
    char film;
    char other;  // '-' for none
    int32_t mode;
    int32_t result;
    // The whole list under B after the call, in order, also for cases that place the Film
    // elsewhere.
    const char* childrenOfB;
    char parentAfter;  // of `film`
};

class AttachTest : public ::testing::TestWithParam<AttachCase> {};

TEST_P(AttachTest, PlacesOrRefuses) {
    const AttachCase& c = GetParam();
    Forest t(c.aUnderE);
    Film* other = c.other == '-' ? nullptr : t[c.other];
    // Arguments are the Film to move, the Film it is placed against, and the mode that relates the
    // two.
    EXPECT_EQ(qor::AttachFilm(t[c.film], other, c.mode), c.result);
    EXPECT_EQ(t.Children('B'), c.childrenOfB);
    EXPECT_EQ(t.NameOf(t[c.film]->parent), c.parentAfter);
    EXPECT_EQ(t.Children('D'), "F");  // a moved Film keeps its own children
    t.ExpectConsistent();
}

// A refused placement still detaches. With AfterRootRefused, A starts under E, the call returns -1
// because a root has no sibling list, and A ends as a root. Attaching a Film under itself or its
// own descendant returns 0 but also leaves it a root with its children intact, so no loop can
// form.
INSTANTIATE_TEST_SUITE_P(
    Tree, AttachTest,
    ::testing::Values(AttachCase{"LastChild", false, 'A', 'B', FILMATTACH_LAST_CHILD, 0, "CDA", 'B'},
                      AttachCase{"LastChildOfLeaf", false, 'A', 'C', FILMATTACH_LAST_CHILD, 0, "CD", 'C'},
                      AttachCase{"MovesFromOldParent", true, 'A', 'B', FILMATTACH_LAST_CHILD, 0, "CDA", 'B'},
                      AttachCase{"BeforeFirst", false, 'A', 'C', FILMATTACH_BEFORE, 0, "ACD", 'B'},
                      AttachCase{"BeforeSecond", false, 'A', 'D', FILMATTACH_BEFORE, 0, "CAD", 'B'},
                      AttachCase{"AfterLast", false, 'A', 'D', FILMATTACH_AFTER, 0, "CDA", 'B'},
                      AttachCase{"AfterFirst", false, 'A', 'C', FILMATTACH_AFTER, 0, "CAD", 'B'},
                      AttachCase{"ChildToEnd", false, 'C', 'B', FILMATTACH_LAST_CHILD, 0, "DC", 'B'},
                      AttachCase{"ChildBeforeItself", false, 'C', 'C', FILMATTACH_BEFORE, -1, "D", '-'},
                      AttachCase{"AfterRootRefused", true, 'A', 'E', FILMATTACH_AFTER, -1, "CD", '-'},
                      AttachCase{"BeforeRootRefused", true, 'A', 'E', FILMATTACH_BEFORE, -1, "CD", '-'},
                      AttachCase{"AfterNoneRefused", false, 'A', '-', FILMATTACH_AFTER, -1, "CD", '-'},
                      AttachCase{"UnderOwnChild", false, 'B', 'C', FILMATTACH_LAST_CHILD, 0, "CD", '-'},
                      AttachCase{"UnderOwnGrandchild", false, 'B', 'F', FILMATTACH_LAST_CHILD, 0, "CD", '-'},
                      AttachCase{"UnderItself", false, 'B', 'B', FILMATTACH_LAST_CHILD, 0, "CD", '-'},
                      AttachCase{"SubtreeMovesWhole", false, 'D', 'A', FILMATTACH_LAST_CHILD, 0, "C", 'A'},
                      AttachCase{"Detach", true, 'A', 'B', FILMATTACH_DETACH, 0, "CD", '-'},
                      AttachCase{"UnknownModeDetaches", false, 'D', 'B', 0x12345, 0, "C", '-'}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FilmTree, ReleaseMakesChildrenRoots) {
    Forest t(false);
    // Gives B a parent as well as children, so the release below has to cut links in both
    // directions.
    ASSERT_EQ(qor::InsertChild(t['B'], t['E'], nullptr), 0);
    EXPECT_EQ(qor::DetachFilm(t['B'], true), 0);
    EXPECT_EQ(t['B']->parent, nullptr);
    EXPECT_EQ(t['B']->firstChild, nullptr);
    EXPECT_EQ(t.Children('E'), "");
    // C pointed to D as its sibling, so clearing the parents alone would leave the two chained
    // together.
    for (char c : std::string("CD")) {
        EXPECT_EQ(t[c]->parent, nullptr) << c;
        EXPECT_EQ(t[c]->nextSibling, nullptr) << c;
    }
    EXPECT_EQ(t.Children('D'), "F");  // grandchildren stay with their parent
    t.ExpectConsistent();
}

TEST(FilmTree, FilmMissingFromItsParentsListIsRefusedUnchanged) {
    Forest t(false);
    t['A']->parent = t['B'];  // claims B but is not in B's list
    // The refusal comes before any change: A keeps its parent pointer, and B's list and count are
    // untouched.
    EXPECT_EQ(qor::DetachFilm(t['A'], false), -1);
    EXPECT_EQ(t['A']->parent, t['B']);
    EXPECT_EQ(t.Children('B'), "CD");
    EXPECT_EQ(t['B']->childCount, 2);

    // A names a parent but has no position in that parent's list, so there is no place in front of
    // it to insert E.
    EXPECT_EQ(qor::AttachFilm(t['E'], t['A'], FILMATTACH_BEFORE), -1);
    EXPECT_EQ(t['E']->parent, nullptr);
    EXPECT_EQ(t.Children('B'), "CD");
}

}  // namespace
