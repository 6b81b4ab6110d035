#pragma once
// A running engine on the manual clock for the Film unit tests, which reach
// the table and the records behind the exports.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/engine_state.h"
#include "film/film.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace qortest {

class FilmEngineTest : public ::testing::Test {
  protected:
    int32_t maxFilms = 8;
    int32_t maxDisplays = 2;

    void SetUp() override {
        ASSERT_EQ(QorUseManualClock(1), 0);
        ASSERT_EQ(SetQORSetting(QORSETTING_MAX_FILMS, &maxFilms), 0);
        ASSERT_EQ(SetQORSetting(QORSETTING_MAX_DISPLAYS, &maxDisplays), 0);
        ASSERT_EQ(InitializeQOR(), 0);
    }
    void TearDown() override {
        TerminateQOR();
        QorUseManualClock(0);
    }

    static qor::EngineState& E() { return qor::Engine(); }
    static Film* Slot(int32_t id) { return E().filmTable[id]; }
    static int32_t LiveSlots() {
        int32_t n = 0;
        for (int32_t i = 0; i < E().maxFilms; ++i) n += E().filmTable[i] != nullptr;
        return n;
    }
};

}  // namespace qortest
