# Installs the build into PREFIX and plays a scene with the installed player
# from a directory of its own: it must find libqor.so and its built-in
# pictures beside itself, not in the build tree.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
                OUTPUT_QUIET RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(file bin/qorplay share/qor/assets/orb.png)
  if(NOT EXISTS ${PREFIX}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()

set(work ${PREFIX}/work)
file(WRITE ${work}/scene.qor "InitializeQOR
display screen 112 112
film orb FILMTYPE_WORD_ALPHA_IMAGE screen 0 0
picture orb png \"orb.png\"
wait 1 frames
")
execute_process(COMMAND ${PREFIX}/bin/qorplay --quiet --frames 2 --out ${work}/frames ${work}/scene.qor
                WORKING_DIRECTORY ${work} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0 OR NOT EXISTS ${work}/frames/frame_00001.png)
  message(FATAL_ERROR "the installed qorplay did not play (${status}): ${out}${err}")
endif()

execute_process(COMMAND ${PREFIX}/bin/qorplay --version RESULT_VARIABLE status OUTPUT_VARIABLE out)
if(NOT status EQUAL 0 OR NOT out MATCHES "^qorplay [0-9]+\\.[0-9]+\\.[0-9]+, libqor [0-9]+\\.[0-9]+\\.[0-9]+\n$")
  message(FATAL_ERROR "qorplay --version printed: ${out}")
endif()
