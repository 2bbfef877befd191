# The definitions check must see a planted climb: an object of core/ that
# calls a function only dsp/ defines. Also that it passes the same pair
# turned the right way up.
set(dir ${WORK_DIR}/planted)
file(REMOVE_RECURSE ${dir})
file(MAKE_DIRECTORY ${dir}/check.dir/core ${dir}/check.dir/dsp)
file(WRITE ${dir}/caller.cpp "int Above(); int Below() { return Above(); }\n")
file(WRITE ${dir}/callee.cpp "int Above() { return 1; }\n")
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

function(check caller_folder callee_folder expect_failure)
  set(caller ${dir}/check.dir/${caller_folder}/caller.cpp.o)
  set(callee ${dir}/check.dir/${callee_folder}/callee.cpp.o)
  file(REMOVE ${dir}/check.dir/core/caller.cpp.o ${dir}/check.dir/core/callee.cpp.o
       ${dir}/check.dir/dsp/caller.cpp.o ${dir}/check.dir/dsp/callee.cpp.o)
  execute_process(COMMAND ${CXX} -c ${dir}/caller.cpp -o ${caller} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${CXX} -c ${dir}/callee.cpp -o ${callee} COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND ${PYTHON} ${CMAKE_CURRENT_LIST_DIR}/check_link_layers.py
                          "${layers}" "${loudspeaker_rooms}" "${caller};${callee}"
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out)
  if(expect_failure AND rc EQUAL 0)
    message(FATAL_ERROR "a call from core/ to dsp/ passed the check:\n${out}")
  elseif(NOT expect_failure AND NOT rc EQUAL 0)
    message(FATAL_ERROR "a call from dsp/ to core/ failed the check:\n${out}")
  endif()
endfunction()

check(core dsp TRUE)
check(dsp core FALSE)
message(STATUS "the definitions check sees a planted climb")
