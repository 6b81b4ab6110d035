// The cost of a character: a cached hiragana, a kanji rasterised each time,
// making a font, and counting a text's display units.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/font.h"
#include "platform/gdi.h"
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

BENCHMARK(BM_RenderCachedHiragana);
BENCHMARK(BM_RenderKanji);
BENCHMARK(BM_CreateFont);
BENCHMARK(BM_CountDisplayUnits);

}  // namespace
