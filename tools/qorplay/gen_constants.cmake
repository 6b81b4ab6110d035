# Writes the player's name table from the public headers: every object-like
# #define of a constant family becomes {"NAME", NAME}, so the compiler supplies
# the values and the table cannot drift from qor.h and ext.h.
# Usage: cmake "-DHEADERS=qor.h;ext.h" -DOUT=table.inc -P gen_constants.cmake
set(families QORSETTING QORPROP FILMTYPE PIXELFORMAT FILMPROP FILMMETHOD REDRAWFUNC ACTPROP ACTMETHOD
             ACTSTATE ACTOP FILMATTACH CMD QOREVENT QORERR QOREASE QORBLEND QORSCALE QORFLIP QORFILTER
             QORWRAP QORRUBY)
list(JOIN families "|" alternatives)
set(lines "")
foreach(header IN LISTS HEADERS)
  file(STRINGS "${header}" header_lines REGEX "^#define[ \t]+[A-Z]")
  list(APPEND lines ${header_lines})
endforeach()
set(body "// Generated from qor.h and ext.h by gen_constants.cmake; do not edit.\n")
foreach(line IN LISTS lines)
  # A space after the name: object-like macros only, never QOR_RGB(...).
  if(line MATCHES "^#define[ \t]+((${alternatives})_[A-Z0-9_]+)[ \t]")
    string(APPEND body "{\"${CMAKE_MATCH_1}\", static_cast<int64_t>(${CMAKE_MATCH_1})},\n")
  endif()
endforeach()
file(WRITE "${OUT}.tmp" "${body}")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
