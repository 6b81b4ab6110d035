// Notifications in words: names of the codes, subjects and values.
#pragma once

#include <functional>
#include <string>

#include "qor/host.h"

namespace qorplay {

// Names a Film (action = false) or an Action by id; "" when it has none.
using SubjectNamer = std::function<std::string(bool action, int64_t id)>;

// "QOREVENT_TEXT_STOPPED film box (3), value action typer (2)".
std::string DescribeMessage(const QorMessage& m, const SubjectNamer& names);

// "-21 QORERR_PARAM".
std::string DescribeError(int32_t code);

}  // namespace qorplay
