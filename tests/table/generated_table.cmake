# Makes the address table afresh from the checked pairs and compares it with the shipped one.
execute_process(COMMAND "${PYTHON}" "${GENERATOR}" "${CSV}" "${MADE}" RESULT_VARIABLE made)
if(NOT made EQUAL 0)
  message(FATAL_ERROR "the generator failed: ${made}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E compare_files "${MADE}" "${SHIPPED}"
                RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
  message(FATAL_ERROR "${SHIPPED} is not what the generator makes (${MADE}); run "
                      "tools/make_nec100_dat.py and commit its output")
endif()
