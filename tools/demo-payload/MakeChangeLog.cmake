# Writes the change log as the installer carries it: code page 1251, CR LF line ends.
#   cmake -DSOURCE=<utf-8 text> -DOUTPUT=<file> -P MakeChangeLog.cmake
file(READ "${SOURCE}" text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE "${OUTPUT}.utf8" "${text}")
execute_process(COMMAND iconv -f UTF-8 -t CP1251 "${OUTPUT}.utf8"
                OUTPUT_FILE "${OUTPUT}" RESULT_VARIABLE failed)
file(REMOVE "${OUTPUT}.utf8")
if(failed)
  message(FATAL_ERROR "iconv could not write the change log in code page 1251")
endif()
