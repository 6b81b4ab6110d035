# Writes the player's name table from the public header: every object-like
# #define of a constant family becomes {"NAME", NAME}, so the compiler supplies
# the values and the table cannot drift from qor.h.
# Usage: cmake -DHEADER=qor.h -DOUT=table.inc -P gen_constants.cmake
set(families QORSETTING QORPROP FILMTYPE PIXELFORMAT FILMPROP FILMMETHOD REDRAWFUNC ACTPROP ACTMETHOD
             ACTSTATE ACTOP FILMATTACH CMD QOREVENT QORERR)
list(JOIN families "|" alternatives)
file(STRINGS "${HEADER}" lines REGEX "^#define[ \t]+[A-Z]")
set(body "// Generated from qor.h by gen_constants.cmake; do not edit.\n")
foreach(line IN LISTS lines)
  # A space after the name: object-like macros only, never QOR_RGB(...).
  if(line MATCHES "^#define[ \t]+((${alternatives})_[A-Z0-9_]+)[ \t]")
    string(APPEND body "{\"${CMAKE_MATCH_1}\", static_cast<int64_t>(${CMAKE_MATCH_1})},\n")
  endif()
endforeach()
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
