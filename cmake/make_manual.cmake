# cmake -DCORVO=... -DIN=corvo.6.in -DOUT=corvo.6 -DVERSION=... -P make_manual.cmake
# The manual's COMMANDS section comes from the program's own registrations, so it lists every
# subcommand the build has.
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${CORVO} help --roff OUTPUT_VARIABLE commands RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "corvo help --roff failed: ${result}")
endif()
file(READ ${IN} page)
string(REPLACE "@COMMANDS@" "${commands}" page "${page}")
string(REPLACE "@VERSION@" "${VERSION}" page "${page}")
file(WRITE ${OUT} "${page}")
