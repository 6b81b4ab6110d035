// Entry points the interface reserves: they do nothing, running or not.
#include "qor/qor.h"

extern "C" QOR_API int32_t AddActionScript(int32_t) noexcept { return -1; }
extern "C" QOR_API int32_t ClearActionTable(int32_t) noexcept { return -1; }
extern "C" QOR_API int32_t EndCommonActionTable(void) noexcept { return -1; }
