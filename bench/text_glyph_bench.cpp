// The cost of a character: a cached hiragana, a kanji rasterised each time,
// making a font, counting a text's display units, and whole characters
// typed into a text Film at cell sizes up to the largest the markup sets,
// plain and with an outline and a shadow.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/font.h"
#include "platform/gdi.h"
#include "qor/ext.h"
#include "qor/host.h"
#include "qor/qor.h"
#include "render/pixel_buffer.h"
#include "text/glyph.h"
#include "text/markup.h"
#include "text/text_state.h"

namespace {

void RenderRepeatedly(benchmark::State& state, int32_t code) {
    qor::TextState text;
    qor::InitTextState(text);
    PixelBuffer cell{};
    qor::Allocate(cell, text.fontHeight, text.fontHeight, 1);
    const qor::platform::Handle dc = qor::platform::CreateCompatibleDC();
    const qor::platform::Handle previous = qor::platform::SelectObject(dc, text.font);
    qor::Rect box{};
    for (auto _ : state) benchmark::DoNotOptimize(qor::RenderGlyph(text, dc, code, cell, box));
    qor::platform::SelectObject(dc, previous);
    qor::platform::DeleteDC(dc);
    qor::Release(cell);
    qor::DestroyTextState(text);
}

void BM_RenderCachedHiragana(benchmark::State& state) { RenderRepeatedly(state, 0x82A0); }
void BM_RenderKanji(benchmark::State& state) { RenderRepeatedly(state, 0x93FA); }

void BM_CreateFont(benchmark::State& state) {
    for (auto _ : state) {
        const qor::platform::Handle font = qor::platform::CreateFontA(
            24, 0, 0, 0, 400, 0, 0, 0, qor::platform::SHIFTJIS_CHARSET, 4, 0, 0, 0x10, qor::kDefaultFaceName);
        qor::platform::DeleteObject(font);
    }
}

void BM_CountDisplayUnits(benchmark::State& state) {
    std::string text;
    while (text.size() < 4096) text += "C0032\x82\xb1\x82\xf1\x82\xc9\x82\xbf\x82\xcdO\nDFF0000\x93\xfa";
    for (auto _ : state) benchmark::DoNotOptimize(qor::CountDisplayUnits(text.c_str()));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}

// A text Film of 512 x 512 typing characters at a cell of state.range(0)
// pixels ('F' sets it, 0xFFF at most): a cached hiragana repeated, or
// distinct kanji, each drawn whole through the engine's exports; with an
// outline of `outline` pixels and a shadow when it is not 0.
void TypeCharacters(benchmark::State& state, bool kanji, int32_t outline = 0) {
    constexpr int kCharacters = 16;
    QorUseManualClock(1);
    if (InitializeQOR() != 0) {
        state.SkipWithError("the engine does not start");
        return;
    }
    const int32_t film = AddFilm(FILMTYPE_WORD_TEXT);
    const int32_t size[2] = {512, 512};
    SetFilmProp(film, FILMPROP_SIZE, size);
    SetFilmProp(film, FILMPROP_IMAGE_SIZE, size);
    if (outline != 0) {
        const int32_t shadow[2] = {2, 2};
        SetFilmProp(film, FILMPROP_TEXT_OUTLINE_WIDTH, &outline);
        SetFilmProp(film, FILMPROP_TEXT_SHADOW_OFFSET, shadow);
    }
    char height[8];
    std::snprintf(height, sizeof height, "F%03X", static_cast<unsigned>(state.range(0)));
    std::string text = height;
    for (int i = 0; i < kCharacters; ++i)
        text += kanji ? std::string{'\x88', static_cast<char>(0x9F + i)} : "\x82\xa0";
    const int32_t all = 1 << 20;
    for (auto _ : state) {
        SetFilmProp(film, FILMPROP_TEXT, nullptr);
        SetFilmProp(film, FILMPROP_TEXT, text.c_str());
        SetFilmProp(film, FILMPROP_TEXT_COUNT, &all);
    }
    state.SetItemsProcessed(state.iterations() * kCharacters);
    TerminateQOR();
    QorUseManualClock(0);
}

// Up to the rasterised cell's bound and beyond it, to the markup's largest.
void CellSizes(benchmark::internal::Benchmark* b) {
    for (int cell : {24, 256, 512, 1024, 4095}) b->Arg(cell);
    b->Unit(benchmark::kMillisecond);
}

void BM_TypeRepeatedHiragana(benchmark::State& state) { TypeCharacters(state, false); }
void BM_TypeDistinctKanji(benchmark::State& state) { TypeCharacters(state, true); }

// Outlines of 1 and 4 pixels with a shadow, at the usual cells.
void OutlinedCells(benchmark::internal::Benchmark* b) {
    for (int cell : {24, 48, 256})
        for (int outline : {1, 4}) b->Args({cell, outline});
    b->Unit(benchmark::kMicrosecond);
}

void BM_TypeOutlinedHiragana(benchmark::State& state) {
    TypeCharacters(state, false, static_cast<int32_t>(state.range(1)));
}
void BM_TypeOutlinedKanji(benchmark::State& state) {
    TypeCharacters(state, true, static_cast<int32_t>(state.range(1)));
}

BENCHMARK(BM_RenderCachedHiragana);
BENCHMARK(BM_RenderKanji);
BENCHMARK(BM_CreateFont);
BENCHMARK(BM_CountDisplayUnits);
BENCHMARK(BM_TypeRepeatedHiragana)->Apply(CellSizes);
BENCHMARK(BM_TypeDistinctKanji)->Apply(CellSizes);
BENCHMARK(BM_TypeOutlinedHiragana)->Apply(OutlinedCells);
BENCHMARK(BM_TypeOutlinedKanji)->Apply(OutlinedCells);

}  // namespace
