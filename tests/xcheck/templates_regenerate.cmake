# Writes the templates into OUT with DUMP and compares them with the shipped
# files in SHIPPED; then reads each shipped design with SIMDUMP and writes it
# again beside itself (so its data-file names stay relative alike): the
# same bytes.
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${DUMP} templates ${OUT} RESULT_VARIABLE written)
if(NOT written EQUAL 0)
  message(FATAL_ERROR "quenor_xcheck_dump templates failed (${written})")
endif()
foreach(name Quenor_templates.kav Quenor_templates_woofer.unt Quenor_user_templates.kav
             Quenor_scratch_pad.kav)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${SHIPPED}/${name}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "resources/${name} is not what `quenor_xcheck_dump templates` writes: "
                        "regenerate it (${OUT}/${name})")
  endif()
endforeach()

foreach(name Quenor_templates.kav Quenor_user_templates.kav Quenor_scratch_pad.kav)
  set(resaved ${OUT}/resaved_${name})
  execute_process(COMMAND ${SIMDUMP} ${OUT}/${name} --save ${resaved} RESULT_VARIABLE saved
                  OUTPUT_QUIET)
  if(NOT saved EQUAL 0)
    message(FATAL_ERROR "quenor-simdump could not read and save ${name} (${saved})")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${resaved}
                  RESULT_VARIABLE differs)
  if(NOT differs EQUAL 0)
    message(FATAL_ERROR "${name} read and saved again differs (${resaved})")
  endif()
endforeach()
