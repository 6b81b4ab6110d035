// The host's view of the engine's diagnostic record and of the library itself.
#include "engine/engine_state.h"
#include "engine/error_codes.h"
#include "qor/host.h"

namespace {

struct ErrorText {
    int32_t code;
    const char* name;
    const char* description;
};

#define QOR_ERROR_TEXT_ROW(constant, description) {constant, #constant, description},
// The # operator turns each listed constant into its own name string, so code and name come from
// the same token and cannot drift apart.
constexpr ErrorText kErrorTexts[] = {QOR_ERROR_CODES(QOR_ERROR_TEXT_ROW)};
#undef QOR_ERROR_TEXT_ROW
constexpr ErrorText kUnknownError = {0, "QORERR_UNKNOWN", "unknown error code"};

// Scans the table in order and takes the first match. A code without a row yields kUnknownError,
// so QorErrorName has a string for every input.
const ErrorText& FindErrorText(int32_t code) {
    for (const ErrorText& text : kErrorTexts)
        if (text.code == code) return text;
    return kUnknownError;
}

}  // namespace

// The load does not clear the code: asking twice gives the same answer until another code is
// stored.
extern "C" QOR_API int32_t QorLastError(void) noexcept { return qor::Engine().lastError.load(); }

extern "C" QOR_API const char* QorErrorName(int32_t code) noexcept { return FindErrorText(code).name; }

extern "C" QOR_API const char* QorErrorDescription(int32_t code) noexcept {
    return FindErrorText(code).description;
}

extern "C" QOR_API int32_t QorVersion(void) noexcept { return QOR_VERSION; }
