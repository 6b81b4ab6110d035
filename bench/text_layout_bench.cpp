// The cost of laying text out: a paragraph typed plain, wrapped by the
// line-breaking rules, and with ruby groups; and the host's UTF-8 converter.
#include <benchmark/benchmark.h>

#include <string>

#include "qor/ext.h"
#include "qor/host.h"
#include "qor/qor.h"

namespace {

// Japanese prose with brackets, punctuation and small kana, and a ruby
// group every sentence when `ruby` is set.
std::string Paragraph(bool ruby) {
    std::string utf8;
    for (int i = 0; i < 12; ++i) {
        utf8 += ruby ? "「{U}東京{V}とうきょう{W}" : "「東京";
        utf8 += "の空は、今日も青い。」と彼女はちょっと言った。";
    }
    const int32_t n = QorUtf8ToMarkup(utf8.c_str(), 0, nullptr, 0, nullptr);
    std::string markup(static_cast<size_t>(n) + 1, '\0');
    QorUtf8ToMarkup(utf8.c_str(), 0, markup.data(), n + 1, nullptr);
    markup.resize(static_cast<size_t>(n));
    return markup;
}

// The whole paragraph drawn at once into a 480-pixel-wide text Film.
void TypeParagraph(benchmark::State& state, int32_t wrap, bool ruby) {
    QorUseManualClock(1);
    if (InitializeQOR() != 0) {
        state.SkipWithError("the engine does not start");
        return;
    }
    const int32_t film = AddFilm(FILMTYPE_WORD_TEXT);
    const int32_t size[2] = {480, 1200};
    SetFilmProp(film, FILMPROP_SIZE, size);
    SetFilmProp(film, FILMPROP_IMAGE_SIZE, size);
    SetFilmProp(film, FILMPROP_TEXT_WRAP, &wrap);
    const int32_t rubyCodes = ruby ? 1 : 0;
    SetFilmProp(film, FILMPROP_TEXT_RUBY, &rubyCodes);
    const std::string text = Paragraph(ruby);
    const int32_t all = 1 << 20;
    int32_t characters = 0;
    for (auto _ : state) {
        SetFilmProp(film, FILMPROP_TEXT, nullptr);
        SetFilmProp(film, FILMPROP_TEXT, text.c_str());
        SetFilmProp(film, FILMPROP_TEXT_COUNT, &all);
        GetFilmProp(film, FILMPROP_TEXT_TOTAL, &characters);
    }
    state.SetItemsProcessed(state.iterations() * characters);
    TerminateQOR();
    QorUseManualClock(0);
}

void BM_TypePlain(benchmark::State& state) { TypeParagraph(state, QORWRAP_NONE, false); }
void BM_TypeWrapped(benchmark::State& state) { TypeParagraph(state, QORWRAP_HANGING, false); }
void BM_TypeWrappedWithRuby(benchmark::State& state) { TypeParagraph(state, QORWRAP_HANGING, true); }

void BM_Utf8ToMarkup(benchmark::State& state) {
    std::string utf8;
    while (utf8.size() < 4096) utf8 += "{C0030}Hello, world! こんにちは、ＱＯＲの世界へ。{O}\n";
    for (auto _ : state) benchmark::DoNotOptimize(QorUtf8ToMarkup(utf8.c_str(), 0, nullptr, 0, nullptr));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * utf8.size()));
}

BENCHMARK(BM_TypePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeWrapped)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeWrappedWithRuby)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Utf8ToMarkup);

}  // namespace
