// Placeholder definitions, replaced piece by piece by the real ones. This
// file goes away once every piece below is built.
#include <type_traits>
#include "text/text_state.h"
#include "text/markup.h"

#pragma GCC diagnostic ignored "-Wunused-parameter"

void qor::InitTextState(TextState& text) {}
void qor::DestroyTextState(TextState& text) {}
void qor::RebuildFont(TextState& text) {}
void qor::SetTextFace(TextState& text, const char* face) {}
void qor::SetTextAttribute(TextState& text, int32_t kind, int32_t value) {}
void qor::AppendText(TextState& text, const char* s) {}
void qor::ClearText(TextState& text) {}
void qor::ResetTextStyle(TextState& text) {}
void qor::AdvanceText(Film* film, int32_t target) {}
qor::TextState& qor::DefaultTextStyle() { static std::remove_reference_t<qor::TextState&> x{}; return x; }
int32_t qor::MarkupStep(int32_t filmId) { return -1; }
int32_t qor::CountDisplayUnits(const char* s) { return -1; }
