// Placeholder definitions, replaced piece by piece by the real ones. This
// file goes away once every piece below is built.
#include <type_traits>
#include "render/compose.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

int32_t qor::NormalRedraw(Film* film) { return -1; }
int32_t qor::ResetCompose() { return -1; }
void qor::PrepareCompose(Film* parent, Film* child) {}
void qor::BlendCompose() {}
