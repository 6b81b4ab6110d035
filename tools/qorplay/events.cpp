/*
 * Turns an engine message into one line of text. The code is looked up by its constant name first,
 * because only a known code tells whether its subject and value are Films, Actions or plain
 * numbers; Part then words each of them, with a name from the caller's namer where there is one.
 * An unknown code falls back to bare numbers.
 */
#include "events.h"

#include <cstdio>

#include "constants.h"
#include "layouts.h"
#include "qor/qor.h"

namespace qorplay {

namespace {

std::string Part(EventPart part, int64_t id, const SubjectNamer& names) {
    if (part == EventPart::Number) return std::to_string(id);
    const bool action = part == EventPart::Action;
    const std::string name = names ? names(action, id) : "";
    return std::string(action ? "action " : "film ") + (name.empty() ? "" : name + " ") + "(" +
           std::to_string(id) + ")";
}

}  // namespace

std::string DescribeMessage(const QorMessage& m, const SubjectNamer& names) {
    const int64_t code = QOR_EVENT_CODE(m.wParam);
    const int64_t subject = QOR_EVENT_SUBJECT(m.wParam);
    const char* name = ConstantName("QOREVENT_", code);
    std::string text = name ? name : "event " + std::to_string(code);
    text += ' ';
    text += name ? Part(EventSubject(code), subject, names) : "subject " + std::to_string(subject);
    const EventPart value = name ? EventValue(code) : EventPart::Number;
    // Markup notifications carry the 8 hex digits written after their code.
    if (name && value == EventPart::Number && EventSubject(code) == EventPart::Film) {
        char hex[16];
        // The cast keeps the low 32 bits, so a value of -1 reads "0xFFFFFFFF (-1)".
        std::snprintf(hex, sizeof hex, "0x%08X", static_cast<uint32_t>(m.lParam));
        text += ", value " + std::string(hex) + " (" + std::to_string(m.lParam) + ")";
    } else {
        text += ", value " + Part(value, m.lParam, names);
    }
    return text;
}

std::string DescribeError(int32_t code) {
    const char* name = ConstantName("QORERR_", code);
    return std::to_string(code) + (name ? std::string(" ") + name : "");
}

}  // namespace qorplay
