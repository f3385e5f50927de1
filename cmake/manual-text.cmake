# Renders the manual page as plain text for the Windows zip:
#
#   cmake -DMANUAL=docs/mbrgrid.1 -DOUTPUT=mbrgrid.txt -DGROFF=/usr/bin/groff -P cmake/manual-text.cmake
#
# ASCII only, no bold or underlining by overstriking, CR LF line ends; the
# register W set, so that the page shows its Windows lines (the synopsis
# without the quotes a Unix shell needs).
execute_process(COMMAND ${GROFF} -man -Tascii -P-cbu -rW1 ${MANUAL}
                OUTPUT_VARIABLE text RESULT_VARIABLE status ERROR_VARIABLE errors)
if(NOT status EQUAL 0 OR NOT text)
  message(FATAL_ERROR "groff could not render ${MANUAL}: ${errors}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
