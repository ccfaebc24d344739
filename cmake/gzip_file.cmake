# gzip -9n of IN into OUT, with GZIP the program: a build step that needs no shell.
execute_process(COMMAND "${GZIP}" -9n -c "${IN}" OUTPUT_FILE "${OUT}" RESULT_VARIABLE failed)
if(failed)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "gzip of ${IN} failed")
endif()
