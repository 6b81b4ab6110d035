// Incremental redraw against composition from scratch. Random scenes are
// changed step by step through the exports; after every step the live display
// is redrawn incrementally and compared, picture and device context, with a
// second display that holds an exact copy of the scene built afresh. Any
// change that forgets to mark an area it alters shows up as a difference.
//
// Scenes are seeded and bounded, so a failure names the seed and the step and
// replays with QOR_DIFFERENTIAL_SEED=<seed>. QOR_DIFFERENTIAL_SCENES=<n> runs
// more scenes per mode. New kinds of change go into kStepKinds, and any
// property they change into CopyFilm, so that the copy carries it too.
//
// With composition threads, the live display is redrawn on several threads,
// its area cut into bands of a few rows, while the copy is composed on one:
// the threads must give the bytes of one thread.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "engine_fixture.h"
#include "qor/ext.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

using qortest::Plane;
using qortest::SetInt;
using qortest::SetPair;

constexpr int32_t kWidth = 48;
constexpr int32_t kHeight = 32;
constexpr size_t kMaxFilms = 14;  // below the display, background included
constexpr int kStepsPerScene = 40;
constexpr int kDefaultScenes = 100;

// What a Film of the scene is. Containers hold children and are composed from
// them; leaves hold pictures of their own, which links may show elsewhere.
// Left out are states whose picture depends on their history by design: a
// container with an origin (opaque children are copied without it), a
// container that is not transparent (its picture is never cleared), frozen
// Films and transitions (they keep earlier pictures), drawing into a group's
// own planes, and the display's background, which always covers it whole.
enum class Kind { kDisplay, kBackground, kPlain, kAlpha, kAdjust, kText, kGroup };

uint32_t TypeWord(Kind kind) {
    switch (kind) {
        case Kind::kDisplay:
            return FILMTYPE_WORD_DISPLAY;
        case Kind::kBackground:
        case Kind::kPlain:
            return FILMTYPE_WORD_IMAGE;
        case Kind::kAlpha:
            return FILMTYPE_WORD_ALPHA_IMAGE;
        case Kind::kAdjust:
            return FILMTYPE_WORD_ADJUST_IMAGE;
        case Kind::kText:
            return FILMTYPE_WORD_TEXT;
        case Kind::kGroup:
            return FILMTYPE_WORD_TRANSPARENT_GROUP;
    }
    return 0;
}

bool IsGroup(Kind kind) { return kind == Kind::kGroup; }
bool IsContainer(Kind kind) { return kind == Kind::kDisplay || kind == Kind::kGroup; }
bool IsLeaf(Kind kind) { return kind != Kind::kDisplay && kind != Kind::kBackground && kind != Kind::kGroup; }
bool HasAlpha(Kind kind) { return kind == Kind::kAlpha || kind == Kind::kText || kind == Kind::kGroup; }

struct Node {
    Kind kind;
    int32_t parent = -1;
    std::vector<int32_t> children;
    int32_t source = -1;  // the leaf whose picture a leaf shows, -1 its own
};

class Rng {
  public:
    explicit Rng(uint32_t seed) : engine_(seed) {}
    int32_t Below(int32_t n) {
        return n <= 1 ? 0 : static_cast<int32_t>(engine_() % static_cast<uint32_t>(n));
    }
    int32_t Range(int32_t lo, int32_t hi) { return lo + Below(hi - lo + 1); }
    bool Chance(int32_t percent) { return Below(100) < percent; }
    template <typename T>
    const T& Pick(const std::vector<T>& items) {
        return items[static_cast<size_t>(Below(static_cast<int32_t>(items.size())))];
    }

  private:
    std::mt19937 engine_;
};

// The scene as the host knows it: the tree with its order and the links. Every
// other property is read back from the engine when the copy is made.
class Scene {
  public:
    Scene(int32_t display, Rng& rng, uint32_t seed) : display_(display), rng_(rng), textStyleRng_(~seed) {
        nodes_[display] = Node{Kind::kDisplay, -1, {}, -1};
    }

    Rng& rng() { return rng_; }
    // Draws for the text decorations, apart, so that adding them left the
    // scenes of every seed as they were.
    Rng& textStyleRng() { return textStyleRng_; }
    int32_t display() const { return display_; }
    size_t size() const { return nodes_.size() - 1; }
    const Node& node(int32_t film) const { return nodes_.at(film); }
    const std::map<int32_t, Node>& nodes() const { return nodes_; }

    // Films of the scene that `accept` takes.
    std::vector<int32_t> Films(const std::function<bool(Kind)>& accept) const {
        std::vector<int32_t> out;
        for (const auto& [film, node] : nodes_) {
            if (accept(node.kind)) out.push_back(film);
        }
        return out;
    }
    std::vector<int32_t> Changeable() const {
        return Films([](Kind k) { return k != Kind::kDisplay && k != Kind::kBackground; });
    }

    bool IsAtOrBelow(int32_t film, int32_t ancestor) const {
        for (int32_t f = film; f >= 0; f = nodes_.at(f).parent) {
            if (f == ancestor) return true;
        }
        return false;
    }

    int32_t Add(Kind kind) {
        const int32_t film = AddFilm(TypeWord(kind));
        if (film >= 0) nodes_[film] = Node{kind, -1, {}, -1};
        return film;
    }

    // The tree operations the engine performs, mirrored: the Film always
    // leaves its parent first and stays a root when the placement is refused.
    void Attach(int32_t film, int32_t other, int32_t prop) {
        Detach(film);
        int32_t parent = other;
        size_t at = 0;
        if (prop == FILMPROP_PARENT) {
            at = nodes_.at(other).children.size();
        } else {
            parent = nodes_.at(other).parent;
            if (parent < 0) return;
            const auto& siblings = nodes_.at(parent).children;
            at = static_cast<size_t>(std::find(siblings.begin(), siblings.end(), other) - siblings.begin());
            if (prop == FILMPROP_INSERT_AFTER) ++at;
        }
        if (IsAtOrBelow(parent, film)) return;
        auto& children = nodes_.at(parent).children;
        children.insert(children.begin() + static_cast<ptrdiff_t>(at), film);
        nodes_.at(film).parent = parent;
    }
    void Detach(int32_t film) {
        Node& node = nodes_.at(film);
        if (node.parent < 0) return;
        auto& siblings = nodes_.at(node.parent).children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), film));
        node.parent = -1;
    }
    void MoveChildren(int32_t from, int32_t to) {
        if (IsAtOrBelow(to, from)) return;
        auto& moved = nodes_.at(from).children;
        for (int32_t child : moved) nodes_.at(child).parent = to;
        auto& target = nodes_.at(to).children;
        target.insert(target.begin(), moved.begin(), moved.end());
        moved.clear();
    }
    void Remove(int32_t film) {
        Detach(film);
        for (int32_t child : nodes_.at(film).children) nodes_.at(child).parent = -1;
        for (auto& [id, node] : nodes_) {
            if (node.source == film) node.source = -1;
        }
        nodes_.erase(film);
    }
    void RemoveSubtree(int32_t film) {
        const std::vector<int32_t> children = nodes_.at(film).children;
        for (int32_t child : children) RemoveSubtree(child);
        Remove(film);
    }
    void Link(int32_t film, int32_t source) { nodes_.at(film).source = source; }

    // Links carry no marks: a host that changes a Film refreshes the Films
    // that show its picture elsewhere.
    void RefreshLinking(int32_t film) {
        for (const auto& [id, node] : nodes_) {
            if (node.source == film) CallFilmMethod(id, FILMMETHOD_REFRESH, nullptr);
        }
    }
    // The same for a change that marks nothing in the Film itself either.
    void RefreshShowing(int32_t film) {
        CallFilmMethod(film, FILMMETHOD_REFRESH, nullptr);
        RefreshLinking(film);
    }

  private:
    int32_t display_;
    Rng& rng_;
    Rng textStyleRng_;
    std::map<int32_t, Node> nodes_;
};

// ---- Contents -----------------------------------------------------------

// A host that reads back or writes into what it has just queued drains the
// queue first; with auto-redraw off this changes nothing.
void Settle() { ExeQueue(); }

void Paint(int32_t film, Kind kind, Rng& rng) {
    Settle();
    if (PixelBuffer* pixels = Plane(film, FILMPROP_PIXELS); pixels && pixels->bits) {
        const int32_t x0 = rng.Below(pixels->width), y0 = rng.Below(pixels->height);
        const int32_t x1 = rng.Range(x0 + 1, pixels->width), y1 = rng.Range(y0 + 1, pixels->height);
        const uint8_t b = static_cast<uint8_t>(rng.Below(256)), g = static_cast<uint8_t>(rng.Below(256));
        for (int32_t y = y0; y < y1; ++y) {
            for (int32_t x = x0; x < x1; ++x) {
                uint8_t* p = pixels->bits + static_cast<ptrdiff_t>(y) * pixels->stride + x * 3;
                p[0] = b;
                p[1] = g;
                p[2] = static_cast<uint8_t>(x * 16 + y * 8);
            }
        }
    }
    if (!HasAlpha(kind)) return;
    if (PixelBuffer* alpha = Plane(film, FILMPROP_ALPHA); alpha && alpha->bits) {
        const int32_t x0 = rng.Below(alpha->width), y0 = rng.Below(alpha->height);
        const int32_t x1 = rng.Range(x0 + 1, alpha->width), y1 = rng.Range(y0 + 1, alpha->height);
        const uint8_t a = static_cast<uint8_t>(rng.Pick(std::vector<int32_t>{0, 90, 200, 255}));
        for (int32_t y = y0; y < y1; ++y)
            std::memset(alpha->bits + static_cast<ptrdiff_t>(y) * alpha->stride + x0, a,
                        static_cast<size_t>(x1 - x0));
    }
}

void TypeText(int32_t film, Rng& rng, Rng& style) {
    static const char* const kTexts[] = {"Ab", "\x82\xa0", "x\ny", "QOR"};
    // Outlines and shadows draw beyond the glyph boxes, into the neighbours.
    if (style.Chance(40)) {
        SetInt(film, FILMPROP_TEXT_OUTLINE_WIDTH, style.Range(0, 4));
        SetPair(film, FILMPROP_TEXT_SHADOW_OFFSET, style.Range(-3, 3), style.Range(-3, 3));
    }
    SetFilmProp(film, FILMPROP_TEXT, kTexts[rng.Below(4)]);
    int32_t total = 0;
    Settle();
    GetFilmProp(film, FILMPROP_TEXT_TOTAL, &total);
    SetInt(film, FILMPROP_TEXT_COUNT, total);
}

// A new Film, attached under a container; leaves get a picture of their own.
void AddRandomFilm(Scene& s, Kind kind) {
    Rng& rng = s.rng();
    const int32_t film = s.Add(kind);
    if (film < 0) return;
    const int32_t w = rng.Range(4, 28), h = rng.Range(4, 24);
    SetPair(film, FILMPROP_SIZE, w, h);
    SetPair(film, FILMPROP_POSITION, rng.Range(-8, kWidth - 4), rng.Range(-8, kHeight - 4));
    if (kind == Kind::kGroup) {
        SetPair(film, FILMPROP_IMAGE_SIZE, w, h);
    } else {
        SetPair(film, FILMPROP_IMAGE_SIZE, rng.Range(4, 2 * w), rng.Range(4, 2 * h));
        const int32_t colour = rng.Below(0x1000000);
        CallFilmMethod(film, FILMMETHOD_FILL_PIXELS, &colour);
        if (HasAlpha(kind)) {
            const int32_t opaque = 255;
            CallFilmMethod(film, FILMMETHOD_FILL_ALPHA, &opaque);
        }
        Paint(film, kind, rng);
    }
    if (kind == Kind::kText) {
        SetInt(film, FILMPROP_TEXT_HEIGHT, 12);
        SetInt(film, FILMPROP_TEXT_ADVANCE, 10);
        SetInt(film, FILMPROP_TEXT_LINE_ADVANCE, 12);
        TypeText(film, rng, s.textStyleRng());
    }
    // Mostly into groups, so that nesting is common.
    const std::vector<int32_t> groups = s.Films(IsGroup);
    const int32_t parent = !groups.empty() && rng.Chance(60) ? rng.Pick(groups) : s.display();
    SetInt(film, FILMPROP_PARENT, parent);
    s.Attach(film, parent, FILMPROP_PARENT);
}

// ---- Steps --------------------------------------------------------------

// One kind of change, drawn with its weight among the others. `run` picks
// its Films, performs the change through the exports and mirrors it in the
// scene; false when the scene offers nothing to change, and another kind is
// drawn.
struct StepKind {
    const char* name;
    int32_t weight;
    std::function<bool(Scene&, std::ostream& log)> run;
};

// Picks a Film of the scene that `accept` takes, or -1.
int32_t PickFilm(Scene& s, const std::function<bool(Kind)>& accept) {
    std::vector<int32_t> films = s.Films(accept);
    films.erase(std::remove_if(films.begin(), films.end(),
                               [&](int32_t f) { return s.node(f).kind == Kind::kBackground; }),
                films.end());
    return films.empty() ? -1 : s.rng().Pick(films);
}
bool AnyChangeable(Kind k) { return k != Kind::kDisplay && k != Kind::kBackground; }

// Applies `change` to a Film that `accept` takes; false when there is none.
bool ChangeOne(Scene& s, std::ostream& log, const std::function<bool(Kind)>& accept,
               const std::function<void(int32_t)>& change) {
    const int32_t film = PickFilm(s, accept);
    if (film < 0) return false;
    change(film);
    log << "film " << film;
    return true;
}

bool SetOneOf(Scene& s, std::ostream& log, const std::function<bool(Kind)>& accept,
              const std::vector<int32_t>& props, int32_t lo, int32_t hi) {
    const int32_t film = PickFilm(s, accept);
    if (film < 0) return false;
    const int32_t prop = s.rng().Pick(props);
    const int32_t a = s.rng().Range(lo, hi), b = s.rng().Range(lo, hi);
    SetPair(film, prop, a, b);  // a single-value id reads the first only
    s.RefreshLinking(film);
    log << "film " << film << " prop 0x" << std::hex << prop << std::dec << " = " << a << "," << b;
    return true;
}

bool CallOne(Scene& s, std::ostream& log, const std::function<bool(Kind)>& accept, int32_t method,
             int32_t arg, bool refresh) {
    const int32_t film = PickFilm(s, accept);
    if (film < 0) return false;
    CallFilmMethod(film, method, &arg);
    if (refresh) {
        s.RefreshShowing(film);
    } else {
        s.RefreshLinking(film);
    }
    log << "film " << film << " method 0x" << std::hex << method << " (" << arg << ")" << std::dec;
    return true;
}

bool PlaceInTree(Scene& s, std::ostream& log, bool displayToo) {
    const int32_t film = displayToo ? s.display() : PickFilm(s, AnyChangeable);
    if (film < 0) return false;
    static const std::vector<int32_t> kProps = {FILMPROP_PARENT, FILMPROP_INSERT_BEFORE,
                                                FILMPROP_INSERT_AFTER};
    const int32_t prop = s.rng().Pick(kProps);
    std::vector<int32_t> others =
        prop == FILMPROP_PARENT ? s.Films(IsContainer) : s.Films([](Kind k) { return k != Kind::kDisplay; });
    if (displayToo) others = s.Changeable();
    if (others.empty()) return false;
    const int32_t other = s.rng().Pick(others);
    SetInt(film, prop, other);
    // A display is never placed under another Film.
    if (!displayToo) s.Attach(film, other, prop);
    log << "film " << film << " prop 0x" << std::hex << prop << std::dec << " -> " << other;
    return true;
}

const std::vector<StepKind> kStepKinds = {
    {"add a Film", 4,
     [](Scene& s, std::ostream& log) {
         if (s.size() >= kMaxFilms) return false;
         static const std::vector<Kind> kKinds = {Kind::kPlain, Kind::kAlpha, Kind::kAlpha, Kind::kAdjust,
                                                  Kind::kText,  Kind::kGroup, Kind::kGroup};
         AddRandomFilm(s, s.rng().Pick(kKinds));
         log << "films " << s.size();
         return true;
     }},
    {"move", 2,
     [](Scene& s, std::ostream& log) {
         return SetOneOf(s, log, AnyChangeable, {FILMPROP_POSITION, FILMPROP_X, FILMPROP_Y}, -10, kWidth);
     }},
    {"resize", 3,
     [](Scene& s, std::ostream& log) {
         // Groups often: what they gain was not recomposed while outside.
         const bool group = s.rng().Chance(50);
         return SetOneOf(s, log, group ? IsGroup : AnyChangeable,
                         {FILMPROP_SIZE, FILMPROP_WIDTH, FILMPROP_HEIGHT}, 0, 30);
     }},
    {"resize the image", 2,
     [](Scene& s, std::ostream& log) {
         // Groups often: their children must be composed into the new picture.
         const bool group = s.rng().Chance(50);
         const int32_t film = PickFilm(s, group ? IsGroup : AnyChangeable);
         if (film < 0) return false;
         const int32_t w = s.rng().Range(1, 40), h = s.rng().Range(1, 30);
         SetPair(film, FILMPROP_IMAGE_SIZE, w, h);
         if (IsLeaf(s.node(film).kind)) {
             const int32_t colour = s.rng().Below(0x1000000), opaque = 255;
             CallFilmMethod(film, FILMMETHOD_FILL_PIXELS, &colour);
             CallFilmMethod(film, FILMMETHOD_FILL_ALPHA, &opaque);
             s.RefreshShowing(film);
         }
         log << "film " << film << " image size " << w << "x" << h;
         return true;
     }},
    // Leaves only: the alpha plane keeps its size and contents, which in a
    // group without children is its history.
    {"resize the image and mask", 2,
     [](Scene& s, std::ostream& log) { return SetOneOf(s, log, IsLeaf, {FILMPROP_IMAGE_MASK_SIZE}, 1, 40); }},
    {"scroll the origin", 2,
     [](Scene& s, std::ostream& log) {
         return SetOneOf(s, log, IsLeaf,
                         {FILMPROP_ORIGIN, FILMPROP_ORIGIN_X, FILMPROP_ORIGIN_Y, FILMPROP_IMAGE_MASK_ORIGIN},
                         -20, 20);
     }},
    {"select a cell", 2,
     [](Scene& s, std::ostream& log) {
         return SetOneOf(s, log, IsLeaf, {FILMPROP_CELL_X, FILMPROP_CELL_Y}, -5, 4);
     }},
    {"step the cell", 2,
     [](Scene& s, std::ostream& log) {
         const int32_t method = s.rng().Chance(50) ? FILMMETHOD_STEP_CELL_X : FILMMETHOD_STEP_CELL_Y;
         return CallOne(s, log, IsLeaf, method, s.rng().Range(-3, 3), false);
     }},
    {"opacity", 2,
     [](Scene& s, std::ostream& log) {
         const int32_t opacity = s.rng().Pick(std::vector<int32_t>{0, 64, 128, 255, 256, 256});
         log << "opacity " << opacity << ", ";
         return ChangeOne(s, log, AnyChangeable,
                          [&](int32_t film) { SetInt(film, FILMPROP_OPACITY, opacity); });
     }},
    // Only the default format is composed as a picture; any other turns an
    // opaque image's copy into a blend.
    {"pixel format", 1,
     [](Scene& s, std::ostream& log) {
         const int32_t format = s.rng().Chance(50) ? PIXELFORMAT_DEFAULT : 0;
         log << "format " << format << ", ";
         return ChangeOne(s, log, IsLeaf, [&](int32_t film) { SetInt(film, FILMPROP_PIXEL_FORMAT, format); });
     }},
    {"take the size of another Film", 1,
     [](Scene& s, std::ostream& log) {
         const int32_t other = PickFilm(s, AnyChangeable);
         log << "from " << other << ", ";
         return other >= 0 && ChangeOne(s, log, AnyChangeable, [&](int32_t film) {
                    CallFilmMethod(film, FILMMETHOD_COPY_SIZE_FROM, &other);
                    if (IsLeaf(s.node(film).kind)) s.RefreshShowing(film);
                });
     }},
    {"clear the text", 1,
     [](Scene& s, std::ostream& log) {
         return ChangeOne(
             s, log, [](Kind k) { return k == Kind::kText; },
             [&](int32_t film) {
                 if (s.rng().Chance(50)) {
                     CallFilmMethod(film, FILMMETHOD_CLEAR_TEXT, nullptr);
                 } else {
                     SetFilmProp(film, FILMPROP_TEXT, nullptr);  // the pen and text, not the pixels
                 }
                 s.RefreshLinking(film);
             });
     }},
    {"blend mode", 2,
     [](Scene& s, std::ostream& log) {
         // Normal often, so that Films also go back to it.
         const int32_t mode =
             s.rng().Chance(30) ? QORBLEND_NORMAL : s.rng().Range(QORBLEND_ADD, QORBLEND_DIFFERENCE);
         log << "blend mode " << mode << ", ";
         return ChangeOne(s, log, AnyChangeable,
                          [&](int32_t film) { SetInt(film, FILMPROP_BLEND_MODE, mode); });
     }},
    {"transform", 4,
     [](Scene& s, std::ostream& log) {
         const int32_t film = PickFilm(s, AnyChangeable);
         if (film < 0) return false;
         Rng& rng = s.rng();
         // Often back to the identity, so that Films leave their transforms too.
         static const std::vector<int32_t> kScales = {65536,  65536,  32768,  98304,
                                                      131072, 200000, -65536, 20000};
         static const std::vector<int32_t> kAngles = {0, 0, 9000, 18000, -9000, 4500, 3000, 33333};
         static const std::vector<int32_t> kAnchors = {32768, 0, 65536, -20000, 90000};
         switch (rng.Below(5)) {
             case 0:
                 SetPair(film, FILMPROP_SCALE, rng.Pick(kScales), rng.Pick(kScales));
                 break;
             case 1:
                 SetInt(film, FILMPROP_ROTATION, rng.Pick(kAngles));
                 break;
             case 2:
                 SetInt(film, FILMPROP_FLIP, rng.Below(4));
                 break;
             case 3:
                 SetInt(film, FILMPROP_FILTER, rng.Below(2));
                 break;
             default:
                 SetPair(film, FILMPROP_ANCHOR, rng.Pick(kAnchors), rng.Pick(kAnchors));
                 break;
         }
         int32_t scale[2] = {}, anchor[2] = {};
         Settle();
         GetFilmProp(film, FILMPROP_SCALE, scale);
         GetFilmProp(film, FILMPROP_ANCHOR, anchor);
         log << "film " << film << " scale " << scale[0] << "," << scale[1] << " rotation "
             << qortest::GetInt(film, FILMPROP_ROTATION) << " flip " << qortest::GetInt(film, FILMPROP_FLIP)
             << " filter " << qortest::GetInt(film, FILMPROP_FILTER) << " anchor " << anchor[0] << ","
             << anchor[1];
         return true;
     }},
    {"colour adjustment", 2,
     [](Scene& s, std::ostream& log) {
         return SetOneOf(
             s, log, [](Kind k) { return k == Kind::kAdjust; }, {FILMPROP_BRIGHTNESS, FILMPROP_SATURATION}, 0,
             300);
     }},
    {"place in the tree", 3, [](Scene& s, std::ostream& log) { return PlaceInTree(s, log, false); }},
    {"place the display under a Film", 1,
     [](Scene& s, std::ostream& log) { return PlaceInTree(s, log, true); }},
    {"detach", 1,
     [](Scene& s, std::ostream& log) {
         return ChangeOne(s, log, AnyChangeable, [&](int32_t film) {
             SetFilmProp(film, FILMPROP_PARENT, nullptr);
             s.Detach(film);
         });
     }},
    {"move the children", 2,
     [](Scene& s, std::ostream& log) {
         const int32_t from = PickFilm(s, IsGroup);
         if (from < 0) return false;
         const int32_t to = s.rng().Pick(s.Films(IsContainer));
         CallFilmMethod(from, FILMMETHOD_MOVE_CHILDREN_TO, &to);
         s.MoveChildren(from, to);
         log << "from " << from << " to " << to;
         return true;
     }},
    {"remove", 1,
     [](Scene& s, std::ostream& log) {
         return ChangeOne(s, log, AnyChangeable, [&](int32_t film) {
             RemoveFilm(film);
             s.Remove(film);
         });
     }},
    {"remove with children", 1,
     [](Scene& s, std::ostream& log) {
         return ChangeOne(s, log, AnyChangeable, [&](int32_t film) {
             RemoveFilmChildren(film);
             s.RemoveSubtree(film);
         });
     }},
    {"link a picture", 2,
     [](Scene& s, std::ostream& log) {
         const int32_t film = PickFilm(s, IsLeaf);
         if (film < 0) return false;
         const std::vector<int32_t> leaves = s.Films(IsLeaf);
         const int32_t source = s.rng().Chance(25) ? -1 : s.rng().Pick(leaves);
         if (source < 0) {
             SetFilmProp(film, FILMPROP_SOURCE_IMAGE, nullptr);
         } else {
             SetInt(film, FILMPROP_SOURCE_IMAGE, source);
         }
         s.Link(film, source == film ? -1 : source);
         CallFilmMethod(film, FILMMETHOD_REFRESH, nullptr);
         log << "film " << film << " shows " << source;
         return true;
     }},
    {"paint", 2,
     [](Scene& s, std::ostream& log) {
         return ChangeOne(s, log, IsLeaf, [&](int32_t film) {
             Paint(film, s.node(film).kind, s.rng());
             s.RefreshShowing(film);
         });
     }},
    {"fill", 2,
     [](Scene& s, std::ostream& log) {
         const bool alpha = s.rng().Chance(50);
         return CallOne(s, log, IsLeaf, alpha ? FILMMETHOD_FILL_ALPHA : FILMMETHOD_FILL_PIXELS,
                        alpha ? s.rng().Pick(std::vector<int32_t>{0, 128, 255}) : s.rng().Below(0x1000000),
                        true);
     }},
    {"tint", 2,
     [](Scene& s, std::ostream& log) {
         return CallOne(s, log, IsLeaf, FILMMETHOD_TINT,
                        static_cast<int32_t>(s.rng().Below(0x1000000) | 0x80000000u), true);
     }},
    {"copy a plane", 2,
     [](Scene& s, std::ostream& log) {
         const int32_t from = PickFilm(s, IsLeaf);
         if (from < 0) return false;
         const int32_t to = s.rng().Pick(s.Films(IsLeaf));
         const int32_t method = s.rng().Chance(50) ? FILMMETHOD_COPY_PIXELS_TO : FILMMETHOD_COPY_ALPHA_TO;
         CallFilmMethod(from, method, &to);
         s.RefreshShowing(to);
         log << "method 0x" << std::hex << method << std::dec << " from " << from << " to " << to;
         return true;
     }},
    {"clear", 2,
     [](Scene& s, std::ostream& log) { return CallOne(s, log, IsLeaf, FILMMETHOD_CLEAR_IMAGE, 0, true); }},
    {"trim", 2,
     [](Scene& s, std::ostream& log) {
         // The picture stays in place, so only the Films showing it elsewhere
         // need a refresh.
         return ChangeOne(
             s, log, [](Kind k) { return IsLeaf(k) && HasAlpha(k); },
             [&](int32_t film) {
                 CallFilmMethod(film, FILMMETHOD_TRIM, nullptr);
                 s.RefreshLinking(film);
             });
     }},
    // Changes nothing, so the picture must stay: shows a Film whose own
    // picture went stale without being redrawn.
    {"refresh", 2,
     [](Scene& s, std::ostream& log) {
         return ChangeOne(s, log, AnyChangeable, [&](int32_t film) {
             if (s.rng().Chance(50)) {
                 CallFilmMethod(film, FILMMETHOD_REFRESH, nullptr);
             } else {
                 SetPair(film, FILMPROP_INVALIDATE_RECT, QOR_PACK_XY(s.rng().Below(20), s.rng().Below(20)),
                         QOR_PACK_XY(s.rng().Range(1, 40), s.rng().Range(1, 30)));
             }
         });
     }},
    {"type text", 2,
     [](Scene& s, std::ostream& log) {
         return ChangeOne(
             s, log, [](Kind k) { return k == Kind::kText; },
             [&](int32_t film) {
                 TypeText(film, s.rng(), s.textStyleRng());
                 s.RefreshLinking(film);
             });
     }},
    // Wrapped lines and ruby above its base: glyphs land where the layout
    // puts them, also outside the line they started on.
    {"type wrapped text with ruby", 1,
     [](Scene& s, std::ostream& log) {
         return ChangeOne(
             s, log, [](Kind k) { return k == Kind::kText; },
             [&](int32_t film) {
                 SetInt(film, FILMPROP_TEXT_WRAP, s.rng().Chance(50) ? QORWRAP_ON : QORWRAP_HANGING);
                 SetInt(film, FILMPROP_TEXT_RUBY, 1);
                 SetInt(film, FILMPROP_TEXT_RUBY_HEIGHT, 6);
                 SetInt(film, FILMPROP_TEXT_RUBY_ADVANCE, 5);
                 // J0006, U あい V か W, う。え
                 SetFilmProp(film, FILMPROP_TEXT, "J0006U\x82\xa0\x82\xa2V\x82\xa9W\x82\xa4\x81\x42\x82\xa6");
                 int32_t total = 0;
                 Settle();
                 GetFilmProp(film, FILMPROP_TEXT_TOTAL, &total);
                 SetInt(film, FILMPROP_TEXT_COUNT, total);
                 s.RefreshLinking(film);
             });
     }},
};

const StepKind& PickStepKind(Rng& rng) {
    int32_t total = 0;
    for (const StepKind& kind : kStepKinds) total += kind.weight;
    int32_t at = rng.Below(total);
    for (const StepKind& kind : kStepKinds) {
        if (at < kind.weight) return kind;
        at -= kind.weight;
    }
    return kStepKinds.back();
}

// ---- The copy composed from scratch ----------------------------------------

void CopyPlane(const PixelBuffer* from, PixelBuffer* to, int32_t bytesPerPixel) {
    if (!from || !to || !from->bits || !to->bits) return;
    const int32_t rows = std::min(from->height, to->height);
    const size_t bytes = static_cast<size_t>(std::min(from->width, to->width) * bytesPerPixel);
    for (int32_t y = 0; y < rows; ++y) {
        std::memcpy(to->bits + static_cast<ptrdiff_t>(y) * to->stride,
                    from->bits + static_cast<ptrdiff_t>(y) * from->stride, bytes);
    }
}

int32_t Read(int32_t film, int32_t prop, int32_t* second = nullptr) {
    int32_t out[2] = {0, 0};
    GetFilmProp(film, prop, out);
    if (second) *second = out[1];
    return out[0];
}

// Builds a Film like `film` in everything but its place in the tree and its
// planes.
int32_t CopyFilm(int32_t film, Kind kind) {
    const int32_t copy = AddFilm(TypeWord(kind));
    int32_t second = 0;
    int32_t first = Read(film, FILMPROP_SIZE, &second);
    SetPair(copy, FILMPROP_SIZE, first, second);
    first = Read(film, FILMPROP_POSITION, &second);
    SetPair(copy, FILMPROP_POSITION, first, second);
    int32_t imageHeight = 0;
    const int32_t imageWidth = Read(film, FILMPROP_IMAGE_SIZE, &imageHeight);
    const PixelBuffer* alpha = HasAlpha(kind) ? Plane(film, FILMPROP_ALPHA) : nullptr;
    if (alpha && alpha->bits && (alpha->width != imageWidth || alpha->height != imageHeight)) {
        // An alpha plane left at another size by the image-and-mask size.
        SetPair(copy, FILMPROP_IMAGE_SIZE, alpha->width, alpha->height);
        SetPair(copy, FILMPROP_IMAGE_MASK_SIZE, imageWidth, imageHeight);
    } else {
        SetPair(copy, FILMPROP_IMAGE_SIZE, imageWidth, imageHeight);
    }
    first = Read(film, FILMPROP_ORIGIN, &second);
    SetPair(copy, FILMPROP_ORIGIN, first, second);
    SetInt(copy, FILMPROP_OPACITY, Read(film, FILMPROP_OPACITY));
    SetInt(copy, FILMPROP_PIXEL_FORMAT, Read(film, FILMPROP_PIXEL_FORMAT));
    SetInt(copy, FILMPROP_BLEND_MODE, Read(film, FILMPROP_BLEND_MODE));
    for (int32_t prop : {FILMPROP_SCALE, FILMPROP_ANCHOR}) {
        first = Read(film, prop, &second);
        SetPair(copy, prop, first, second);
    }
    for (int32_t prop : {FILMPROP_ROTATION, FILMPROP_FLIP, FILMPROP_FILTER})
        SetInt(copy, prop, Read(film, prop));
    if (kind == Kind::kAdjust) {
        SetInt(copy, FILMPROP_BRIGHTNESS, Read(film, FILMPROP_BRIGHTNESS));
        SetInt(copy, FILMPROP_SATURATION, Read(film, FILMPROP_SATURATION));
    }
    return copy;
}

// Leaves get their planes byte for byte; containers are left to be composed.
void CopyPlanes(int32_t film, int32_t copy, Kind kind) {
    if (kind == Kind::kGroup) return;
    CopyPlane(Plane(film, FILMPROP_PIXELS), Plane(copy, FILMPROP_PIXELS), 3);
    if (HasAlpha(kind)) CopyPlane(Plane(film, FILMPROP_ALPHA), Plane(copy, FILMPROP_ALPHA), 1);
}

// The whole scene again under `display`, composed from nothing.
std::vector<int32_t> BuildCopy(const Scene& s, int32_t display) {
    std::map<int32_t, int32_t> copyOf{{s.display(), display}};
    std::vector<int32_t> roots;
    for (const auto& [film, node] : s.nodes()) {
        if (node.kind == Kind::kDisplay) continue;
        copyOf[film] = CopyFilm(film, node.kind);
        if (node.parent < 0) roots.push_back(copyOf[film]);
    }
    Settle();
    for (const auto& [film, node] : s.nodes()) {
        if (node.kind != Kind::kDisplay) CopyPlanes(film, copyOf[film], node.kind);
    }
    for (const auto& [film, node] : s.nodes()) {
        if (node.source >= 0) SetInt(copyOf[film], FILMPROP_SOURCE_IMAGE, copyOf[node.source]);
    }
    // Top down, so that every container has its size before its children come.
    std::vector<int32_t> pending;
    for (const auto& [film, node] : s.nodes()) {
        if (node.parent < 0) pending.push_back(film);
    }
    while (!pending.empty()) {
        const int32_t film = pending.back();
        pending.pop_back();
        for (int32_t child : s.node(film).children) {
            SetInt(copyOf[child], FILMPROP_PARENT, copyOf[film]);
            pending.push_back(child);
        }
    }
    return roots;
}

// ---- Comparison -------------------------------------------------------------

// The first pixel where two pictures differ, described, or empty.
std::string FirstDifference(const char* what, const uint8_t* a, int32_t strideA, const uint8_t* b,
                            int32_t strideB) {
    for (int32_t y = 0; y < kHeight; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            const uint8_t* p = a + static_cast<ptrdiff_t>(y) * strideA + x * 3;
            const uint8_t* q = b + static_cast<ptrdiff_t>(y) * strideB + x * 3;
            if (std::memcmp(p, q, 3) != 0) {
                std::ostringstream out;
                out << what << " differs at (" << x << ", " << y << "): incremental " << int{p[2]} << ","
                    << int{p[1]} << "," << int{p[0]} << " vs fresh " << int{q[2]} << "," << int{q[1]} << ","
                    << int{q[0]} << " (r,g,b)";
                return out.str();
            }
        }
    }
    return {};
}

std::string CompareDisplays(const qortest::Display& live, const qortest::Display& fresh) {
    const PixelBuffer* a = Plane(live.film, FILMPROP_PIXELS);
    const PixelBuffer* b = Plane(fresh.film, FILMPROP_PIXELS);
    if (!a || !b || !a->bits || !b->bits) return "a display has no picture";
    std::string difference = FirstDifference("display picture", a->bits, static_cast<int32_t>(a->stride),
                                             b->bits, static_cast<int32_t>(b->stride));
    if (!difference.empty()) return difference;
    QorPixels p{}, q{};
    if (QorGetDcPixels(live.dc, &p) != 0 || QorGetDcPixels(fresh.dc, &q) != 0)
        return "a device context is gone";
    return FirstDifference("device context", p.bits, p.stride, q.bits, q.stride);
}

// ---- The test ---------------------------------------------------------------

uint32_t EnvNumber(const char* name, uint32_t fallback) {
    const char* text = std::getenv(name);
    return text && *text ? static_cast<uint32_t>(std::strtoul(text, nullptr, 10)) : fallback;
}

struct Variant {
    int32_t mode;     // QORPROP_AUTO_REDRAW
    int32_t threads;  // composition threads of the live display's redraws
};

class Differential : public qortest::EngineTest, public ::testing::WithParamInterface<Variant> {
  protected:
    Differential() { maxFilms = 2 * (static_cast<int32_t>(kMaxFilms) + 2); }

    void SetUp() override {
        // Bands of a few rows even in these small scenes; read at the first
        // composition on several threads.
        if (GetParam().threads > 1) setenv("QOR_COMPOSE_BAND_PIXELS", "64", 1);
        EngineTest::SetUp();
        SetQORProp(QORPROP_AUTO_REDRAW, &GetParam().mode);
        ComposeOn(GetParam().threads);
    }

    void TearDown() override {
        ComposeOn(1);
        EngineTest::TearDown();
    }

    static void ComposeOn(int32_t threads) {
        ASSERT_EQ(SetQORSetting(QORSETTING_COMPOSE_THREADS, &threads), 0);
    }

    // Brings both displays to the screen: the redraw of each, then one frame.
    // The copy is composed on one thread.
    void Present(const qortest::Display& live, const qortest::Display& fresh) {
        if (GetParam().mode == 0) {
            CallFilmMethod(live.film, FILMMETHOD_REDRAW_NOW, nullptr);
            ComposeOn(1);
            CallFilmMethod(fresh.film, FILMMETHOD_REDRAW_NOW, nullptr);
            RunFrames(1);
        } else {
            ComposeOn(1);
            RunFrames(2);
        }
        ComposeOn(GetParam().threads);
    }

    // Composes the copy beside the live display and compares; the copy is
    // removed again.
    std::string CheckAgainstFresh(const Scene& s, const qortest::Display& live) {
        // The worker applies the step and redraws the live display on its own.
        if (GetParam().mode != 0) RunFrames(1);
        const qortest::Display fresh = qortest::MakeDisplay(kWidth, kHeight);
        const std::vector<int32_t> roots = BuildCopy(s, fresh.film);
        Present(live, fresh);
        std::string difference = CompareDisplays(live, fresh);
        for (const auto& [film, node] : s.nodes()) {
            const int32_t expected = node.kind == Kind::kDisplay ? -1 : node.parent;
            if (difference.empty() && Read(film, FILMPROP_PARENT) != expected) {
                difference = "Film " + std::to_string(film) + " is not where the scene has it";
            }
        }
        RemoveFilmChildren(fresh.film);
        for (int32_t root : roots) RemoveFilmChildren(root);
        RunFrames(1);
        QorDeleteDc(fresh.dc);
        return difference;
    }

    void RunScene(uint32_t seed) {
        Rng rng(seed);
        const qortest::Display live = qortest::MakeDisplay(kWidth, kHeight);
        Scene scene(live.film, rng, seed);
        const int32_t background = scene.Add(Kind::kBackground);
        SetPair(background, FILMPROP_SIZE, kWidth, kHeight);
        SetPair(background, FILMPROP_IMAGE_SIZE, kWidth, kHeight);
        const int32_t grey = QOR_RGB(60, 60, 60);
        CallFilmMethod(background, FILMMETHOD_FILL_PIXELS, &grey);
        SetInt(background, FILMPROP_PARENT, live.film);
        scene.Attach(background, live.film, FILMPROP_PARENT);
        // Groups first, so that the first leaves can go into them.
        for (Kind kind :
             {Kind::kGroup, Kind::kGroup, Kind::kAlpha, Kind::kText, Kind::kPlain, Kind::kAdjust}) {
            if (rng.Chance(80)) AddRandomFilm(scene, kind);
        }

        std::ostringstream history;
        history << "  the initial scene\n";
        bool same = Report(seed, "the initial scene", CheckAgainstFresh(scene, live), history);
        // Mostly one step per redraw, sometimes a few that the redraw takes
        // together.
        for (int step = 0; step < kStepsPerScene && same;) {
            const int batch = rng.Chance(75) ? 1 : rng.Range(2, 4);
            const StepKind* kind = nullptr;
            for (int i = 0; i < batch; ++i, ++step) {
                std::ostringstream log;
                do {
                    log.str("");
                    kind = &PickStepKind(rng);
                } while (!kind->run(scene, log));
                history << "  step " << step << ": " << kind->name << ": " << log.str() << "\n";
            }
            same = Report(seed, "step " + std::to_string(step - 1) + " (" + kind->name + ")",
                          CheckAgainstFresh(scene, live), history);
        }
        RemoveFilmChildren(-1);
        RunFrames(1);
        QorDeleteDc(live.dc);
    }

    // Reports a difference; true when there was none.
    bool Report(uint32_t seed, const std::string& when, const std::string& difference,
                const std::ostringstream& history) {
        if (difference.empty()) return true;
        ADD_FAILURE() << "seed " << seed << ", mode " << GetParam().mode << ", " << GetParam().threads
                      << " thread(s), after " << when << ": " << difference
                      << "\nreplay with QOR_DIFFERENTIAL_SEED=" << seed << "\n"
                      << history.str();
        return false;
    }
};

TEST_P(Differential, IncrementalRedrawMatchesAFreshComposition) {
    const uint32_t only = EnvNumber("QOR_DIFFERENTIAL_SEED", 0);
    if (only != 0) {
        RunScene(only);
        return;
    }
    const uint32_t scenes = EnvNumber("QOR_DIFFERENTIAL_SCENES", kDefaultScenes);
    for (uint32_t seed = 1; seed <= scenes; ++seed) RunScene(seed);
}

INSTANTIATE_TEST_SUITE_P(Modes, Differential,
                         ::testing::Values(Variant{0, 1}, Variant{1, 1}, Variant{0, 5}, Variant{1, 5}),
                         [](const auto& info) {
                             const std::string mode = info.param.mode == 0 ? "Immediate" : "AutoRedraw";
                             return info.param.threads == 1
                                        ? mode
                                        : mode + "Threads" + std::to_string(info.param.threads);
                         });

}  // namespace
