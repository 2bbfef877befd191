# Fails when a model source includes a Qt header or when the model test
# binary links a Qt library. Which folder may include which is
# check_include_layers.cmake's job.
file(GLOB_RECURSE sources ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
foreach(f IN LISTS sources)
  file(STRINGS ${f} hits REGEX "#[ \t]*include[ \t]*<(Q[A-Za-z]|qt)")
  if(hits)
    message(FATAL_ERROR "${f} includes a Qt header: ${hits}")
  endif()
endforeach()
execute_process(COMMAND ldd ${BINARY} OUTPUT_VARIABLE libs RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${BINARY}")
endif()
if(libs MATCHES "libQt6")
  message(FATAL_ERROR "${BINARY} links Qt:\n${libs}")
endif()
message(STATUS "model layer is headless")
