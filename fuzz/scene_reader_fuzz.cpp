// Arbitrary text as a scene script, read and checked as `qorplay --check`
// does: every input ends in a program or in errors that name its line, in
// bounded time and memory.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "parser.h"
#include "warnings.h"

namespace {

void Check(bool ok) {
    if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // Picture paths stay relative: an absolute one could name a file that
    // blocks when read (/proc/kmsg).
    if (text.find('/') != std::string_view::npos) return 0;
    const qorplay::ParseResult parsed = qorplay::ParseSceneText(text, "f.qor", {});
    Check(parsed.errors.size() <= qorplay::kMaxReportedErrors);
    for (const std::string& error : parsed.errors) Check(error.starts_with("f.qor:"));
    if (!parsed.ok()) return 0;
    for (const std::string& warning : qorplay::SceneWarnings(parsed.program))
        Check(warning.starts_with("f.qor:") && warning.find(": warning: ") != std::string::npos);
    return 0;
}
