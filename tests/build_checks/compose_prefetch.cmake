# The compose routines still ask for their rows ahead once compiled. The
# compiler drops, without a word, every call to a function that does nothing
# but prefetch; this looks at the machine code of the built library.
#   cmake -DOBJDUMP=... -DLIBRARY=... -P compose_prefetch.cmake
execute_process(COMMAND ${OBJDUMP} -d --no-show-raw-insn -C ${LIBRARY} OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} could not read ${LIBRARY}")
endif()
foreach(routine "qor::BlendCompose()" "qor::AdjustCopy()")
  string(FIND "${listing}" "<${routine}>:\n" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${routine} is not in ${LIBRARY}")
  endif()
  string(SUBSTRING "${listing}" ${at} -1 rest)
  string(FIND "${rest}" "\n\n" end)
  string(SUBSTRING "${rest}" 0 ${end} body)
  if(NOT body MATCHES "prefetch")
    message(FATAL_ERROR "${routine} asks for no rows ahead: its prefetches were compiled away")
  endif()
endforeach()
