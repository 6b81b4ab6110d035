#pragma once
// Every last-error code of qor.h with its description, in one list: the names
// and descriptions that the host services hand out all come from here.
#include "qor/qor.h"

#define QOR_ERROR_CODES(X)                                                                          \
    X(QORERR_NONE, "no error")                                                                      \
    X(QORERR_FILM_INVALID, "no live Film in that slot, or a display-only property on another Film") \
    X(QORERR_FILM_RANGE, "Film id out of range, or the Film table is full")                         \
    X(QORERR_ACTION_RANGE, "Action id out of range")                                                \
    X(QORERR_SCRIPT, "unrecognised script opcode; the Action stopped")                              \
    X(QORERR_ACTION_INVALID, "Action slot not in use")                                              \
    X(QORERR_PARAM, "unrecognised id, or a read or write that the id does not allow")
