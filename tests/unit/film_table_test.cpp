// The Film table behind AddFilm and the removals: slots, display rows,
// construction values and the order and reach of removal.
#include <pthread.h>

#include <atomic>
#include <climits>
#include <thread>
#include <vector>

#include "engine/command_queue.h"
#include "engine/engine_state.h"
#include "film/film_tree.h"
#include "film/invalidation.h"
#include "film_engine_fixture.h"
#include "render/compose.h"

namespace {

using qortest::FilmEngineTest;

// Adds and removes Films through the engine's calls, then reads slots, display rows and counters
// directly to see what was left behind. One fixture starts from an empty table. Another builds a
// small forest whose detach hooks append ids to a shared vector, so that the order of destruction
// can be compared. A third raises the table size to test depth. Links between Films are changed
// under the drain lock, and the last test runs adding and removing on two threads at once.
bool IsZero(const qor::Rect& r) { return r.left == 0 && r.top == 0 && r.right == 0 && r.bottom == 0; }

class FilmTable : public FilmEngineTest {};

TEST_F(FilmTable, NewFilmHasItsConstructionValues) {
    const int32_t id = AddFilm(FILMTYPE_WORD_TEXT);
    ASSERT_EQ(id, 0);
    const Film& f = *Slot(id);
    EXPECT_EQ(f.inUse, 1);
    EXPECT_EQ(f.id, id);
    EXPECT_EQ(f.type, FILMTYPE_WORD_TEXT);
    EXPECT_EQ(f.displaySlot, -1);
    EXPECT_EQ(f.effectActive, 0);
    EXPECT_EQ(f.drawFunc, &qor::NormalRedraw);
    EXPECT_EQ(f.effectDetachFunc, nullptr);
    EXPECT_EQ(f.composeBeginFunc, &qor::PrepareCompose);
    EXPECT_EQ(f.composeResetFunc, &qor::ResetCompose);
    EXPECT_EQ(f.composeRectFunc, &qor::BlendCompose);
    EXPECT_EQ(f.parent, nullptr);
    EXPECT_EQ(f.firstChild, nullptr);
    EXPECT_EQ(f.nextSibling, nullptr);
    EXPECT_EQ(f.childCount, 0);
    EXPECT_EQ(f.updatesEnabled, 1);
    EXPECT_EQ(f.needsRedraw, 0);
    EXPECT_EQ(f.childrenNeedRedraw, 0);
    EXPECT_TRUE(IsZero(f.rect));
    EXPECT_TRUE(IsZero(f.updateRect));
    EXPECT_EQ(qor::RegionCount(f.dirtyRegion), 0);
    EXPECT_EQ(f.opacity, 256);
    EXPECT_EQ(f.effectLevel, 0);
    EXPECT_EQ(f.colorAdjust.brightness, 128);
    EXPECT_EQ(f.colorAdjust.saturation, 128);
    // OR-ing the three values gives 0 exactly when each of them is 0.
    EXPECT_EQ(f.effectParam1 | f.effectParam2 | f.effectParam3, 0);
    EXPECT_EQ(f.image.pixelFormat, PIXELFORMAT_DEFAULT);
    // An image that borrows nothing has its source pointers on its own buffers. This is the home
    // state that links return to when the Film they name is removed.
    EXPECT_EQ(f.image.sourcePixels, &f.image.pixels);
    EXPECT_EQ(f.image.sourceAlpha, &f.image.alpha);
    EXPECT_EQ(f.image.sourceMask, &f.image.mask);
    EXPECT_EQ(f.image.pixels.bits, nullptr);
    EXPECT_EQ(f.image.alpha.bits, nullptr);
    EXPECT_EQ(f.image.mask.bits, nullptr);
    EXPECT_EQ(E().filmCount, 1);
}

TEST_F(FilmTable, FindFilmStoresWhyItFoundNothing) {
    // Leaves slot 0 emptied, slot 1 live and slot 2 never filled, so the cases can tell an id
    // outside the table from one whose slot is empty.
    ASSERT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), 0);
    ASSERT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), 1);
    ASSERT_EQ(RemoveFilm(0), 0);
    struct Case {
        int32_t id;
        int32_t code;  // 0: found
    };
    for (const Case& c :
         {Case{-1, QORERR_FILM_RANGE}, Case{INT_MIN, QORERR_FILM_RANGE}, Case{maxFilms, QORERR_FILM_RANGE},
          Case{0, QORERR_FILM_INVALID}, Case{2, QORERR_FILM_INVALID}, Case{1, 0}}) {
        // Cleared before each lookup, so a code left by one case cannot satisfy the next, and a
        // successful lookup is seen to leave it at 0.
        qor::SetLastError(0);
        Film* f = qor::FindFilm(c.id);
        EXPECT_EQ(f != nullptr, c.code == 0) << c.id;
        EXPECT_EQ(E().lastError, c.code) << c.id;
    }
    // A Film under construction or destruction is not live.
    Slot(1)->inUse = 0;
    // The slot still holds its record here, so the lookup has to test inUse and not just whether
    // the slot is filled.
    EXPECT_EQ(qor::FindFilm(1), nullptr);
    EXPECT_EQ(E().lastError, QORERR_FILM_INVALID);
    Slot(1)->inUse = 1;
}

TEST_F(FilmTable, DisplaysTakeRowsThatKeepTheirStateAcrossOwners) {
    // The image Film gets no display row, so the display Film takes row 0 although its id is 1.
    const int32_t image = AddFilm(FILMTYPE_WORD_IMAGE);
    const int32_t display = AddFilm(FILMTYPE_WORD_DISPLAY);
    EXPECT_EQ(Slot(image)->displaySlot, -1);
    ASSERT_EQ(Slot(display)->displaySlot, 0);
    EXPECT_EQ(E().displayFilm[0], Slot(display));
    EXPECT_EQ(E().displayCount, 1);

    // Marks three fields of row 0. The removal clears targetDC with the owner, while highlightRect
    // and presentPending belong to the row and reach the next owner unchanged.
    E().targetDC[0] = 77;
    E().highlightRect[0] = {1, 2, 3, 4};
    E().presentPending[0] = 1;
    ASSERT_EQ(RemoveFilm(display), 0);
    EXPECT_EQ(E().displayFilm[0], nullptr);
    EXPECT_EQ(E().targetDC[0], 0);
    EXPECT_EQ(E().displayCount, 0);
    EXPECT_EQ(E().filmCount, 1);

    const int32_t next = AddFilm(FILMTYPE_WORD_DISPLAY);
    ASSERT_EQ(Slot(next)->displaySlot, 0);
    EXPECT_EQ(E().highlightRect[0].left, 1);
    EXPECT_EQ(E().highlightRect[0].bottom, 4);
    EXPECT_EQ(E().presentPending[0], 1);

    EXPECT_EQ(Slot(AddFilm(FILMTYPE_WORD_DISPLAY))->displaySlot, 1);
    qor::SetLastError(0);
    // One image and two displays are live at this point. The refused add must leave both counts as
    // they were, and it reports through -1 alone, since lastError stays 0.
    const int32_t slotsBefore = LiveSlots();
    EXPECT_EQ(AddFilm(FILMTYPE_WORD_DISPLAY), -1);  // both rows taken
    EXPECT_EQ(E().lastError, 0);
    EXPECT_EQ(LiveSlots(), slotsBefore);
    EXPECT_EQ(E().filmCount, slotsBefore);
    EXPECT_EQ(E().displayCount, 2);
}

// Records the order in which Films are destroyed, through the detach entry
// that destruction calls first.
std::vector<int32_t> destroyed;
// Copies the id while the record still exists, because the slot is empty once the removal is over.
void RecordDestroyed(Film* film) { destroyed.push_back(film->id); }

// Ids follow the order of creation, so b, c, d, g and e are 0 to 4. The detach hook on each of
// them makes its destruction visible.
class FilmRemoval : public FilmEngineTest {
  protected:
    // B holds C and D, C holds G; E stands alone.
    int32_t b = -1, c = -1, d = -1, g = -1, e = -1;
    void SetUp() override {
        FilmEngineTest::SetUp();
        for (int32_t* id : {&b, &c, &d, &g, &e}) {
            *id = AddFilm(FILMTYPE_WORD_IMAGE);
            // Presents the Film as one with a running effect, whose detach entry is the recorder.
            Slot(*id)->effectActive = 1;
            Slot(*id)->effectDetachFunc = RecordDestroyed;
        }
        // Held to the end of SetUp, because the attach calls below change links that a drain may
        // also walk.
        auto lock = qor::HoldDrainLock();
        qor::AttachFilm(Slot(c), Slot(b), FILMATTACH_LAST_CHILD);
        qor::AttachFilm(Slot(d), Slot(b), FILMATTACH_LAST_CHILD);
        qor::AttachFilm(Slot(g), Slot(c), FILMATTACH_LAST_CHILD);
        // The vector is shared by all tests in the process and may still hold ids from an earlier
        // one.
        destroyed.clear();
    }
};

TEST_F(FilmRemoval, RemoveFilmChildrenGoesDepthFirstAndStopsTheActions) {
    const int32_t action = AddAction();
    ASSERT_GE(action, 0);
    // The long wait keeps the action playing through the removal, so the stopped state seen later
    // comes from losing its target and not from reaching its end.
    int32_t words[] = {ACTOP_WAIT, 100000};
    ASSERT_EQ(SetActProp(action, ACTPROP_TARGET, &g), 0);
    for (int32_t& w : words) CallActMethod(action, ACTMETHOD_APPEND_WORD, &w);
    CallActMethod(action, ACTMETHOD_PLAY, nullptr);
    int32_t state = 0;
    ASSERT_EQ(GetActProp(action, ACTPROP_STATE, &state), 0);
    ASSERT_EQ(state, ACTSTATE_PLAYING);

    // Children go before their parent, in list order: c is entered first, so its child g is
    // destroyed, then c, then d, and b itself last. The action's target g is two levels below the
    // Film named in the call.
    ASSERT_EQ(RemoveFilmChildren(b), 0);
    EXPECT_EQ(destroyed, (std::vector<int32_t>{g, c, d, b}));
    EXPECT_EQ(LiveSlots(), 1);
    EXPECT_NE(qor::FindFilm(e), nullptr);
    ASSERT_EQ(GetActProp(action, ACTPROP_STATE, &state), 0);
    EXPECT_EQ(state, ACTSTATE_STOPPED);
}

TEST_F(FilmRemoval, RemoveFilmChildrenOfAllRemovesFilmsOutsideTreesToo) {
    // This Film has no recorder, so six Films are removed but five ids are recorded.
    ASSERT_GE(AddFilm(FILMTYPE_WORD_DISPLAY), 0);
    // An id of -1 stands for the whole table, not for one tree.
    ASSERT_EQ(RemoveFilmChildren(-1), 0);
    EXPECT_EQ(LiveSlots(), 0);
    EXPECT_EQ(E().filmCount, 0);
    EXPECT_EQ(E().displayCount, 0);
    EXPECT_EQ(E().displayFilm[0], nullptr);
    EXPECT_EQ(destroyed.size(), 5u);
    EXPECT_EQ(E().lastError, QORERR_FILM_INVALID);  // the empty slots were probed
    EXPECT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), 0);
}

TEST_F(FilmRemoval, EveryLinkNamingTheRemovedFilmGoesBackHome) {
    // The links are written straight into the records, so the flag that goes with them has to be
    // set by hand before the removal.
    qor::FilmImage& linker = Slot(e)->image;
    qor::FilmImage& other = Slot(d)->image;
    linker.sourcePixels = &Slot(c)->image.pixels;
    linker.sourceAlpha = &Slot(c)->image.alpha;
    linker.sourceMask = &Slot(c)->image.mask;
    other.sourceMask = &Slot(c)->image.mask;
    other.sourcePixels = &Slot(g)->image.pixels;  // names a Film that stays
    qor::Engine().anySourceLinks = true;          // as the link writes record
    // RemoveFilm takes c alone. Its child g stays live, which is why the link from d to g's pixels
    // must survive while the four links to c are reset.
    ASSERT_EQ(RemoveFilm(c), 0);
    EXPECT_EQ(linker.sourcePixels, &linker.pixels);
    EXPECT_EQ(linker.sourceAlpha, &linker.alpha);
    EXPECT_EQ(linker.sourceMask, &linker.mask);
    EXPECT_EQ(other.sourceMask, &other.mask);
    EXPECT_EQ(other.sourcePixels, &Slot(g)->image.pixels);
}

// A tree as deep as the table must not exhaust the draining thread's stack.
class DeepTree : public FilmEngineTest {
  protected:
    // The constructor runs before SetUp, so the size is in place when the fixture sets up.
    DeepTree() { maxFilms = 4000; }
};

TEST_F(DeepTree, RemovingAChainAsDeepAsTheTableNeedsNoDeepStack) {
    for (int32_t i = 0; i < maxFilms; ++i) ASSERT_EQ(AddFilm(FILMTYPE_WORD_IMAGE), i);
    {
        // Hangs each Film under the one before it, giving a single chain of 4000 levels. The
        // braces release the lock before the removal starts on another thread.
        auto lock = qor::HoldDrainLock();
        for (int32_t i = 1; i < maxFilms; ++i) qor::AttachFilm(Slot(i), Slot(i - 1), FILMATTACH_LAST_CHILD);
    }
    // A 128 KiB stack holds a few thousand nested calls at most.
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 131072 bytes shared among 4000 levels is about 32 bytes each, too little for one nested call
    // per Film. A removal that recursed would overflow here.
    pthread_attr_setstacksize(&attr, 128 * 1024);
    pthread_t thread;
    ASSERT_EQ(pthread_create(
                  &thread, &attr,
                  [](void*) -> void* {
                      // Film 0 is the root of the chain, so this one call has to reach all the
                      // others.
                      RemoveFilmChildren(0);
                      return nullptr;
                  },
                  nullptr),
              0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(LiveSlots(), 0);
    EXPECT_EQ(E().filmCount, 0);
}

TEST_F(FilmTable, AddFilmWaitsOutADrainOnAnotherThread) {
    // One thread claims slots while another removes them, draining each time.
    constexpr int kRounds = 300;
    std::atomic<bool> stop{false};
    std::thread remover([&] {
        while (!stop) {
            // Many of these ids name empty slots at any moment, so the results are ignored.
            for (int32_t id = 0; id < maxFilms; ++id) RemoveFilm(id);
        }
    });
    int added = 0;
    // Adds 1 for each id returned. A full table gives -1, which is allowed and not counted.
    for (int i = 0; i < kRounds; ++i) added += AddFilm(FILMTYPE_WORD_IMAGE) >= 0;
    stop = true;
    remover.join();
    // Even if the remover never got to run, an empty table would accept maxFilms adds before
    // refusing, provided that kRounds is at least that many.
    EXPECT_GE(added, maxFilms);
    auto lock = qor::HoldDrainLock();
    EXPECT_EQ(E().filmCount, LiveSlots());
    // After all the reuse, each surviving record must still carry the number of the slot it sits
    // in.
    for (int32_t id = 0; id < maxFilms; ++id) {
        if (Slot(id) != nullptr) {
            EXPECT_EQ(Slot(id)->id, id);
        }
    }
}

}  // namespace
