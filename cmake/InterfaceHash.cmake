# cmake -DINPUT=preprocessed.ii -DOUTPUT=header.h -DNAME=MACRO -P InterfaceHash.cmake
#
# Writes a header defining NAME as the SHA-256 of INPUT (a header as the
# compiler saw it). The header is rewritten only when the hash changes, so an
# unchanged interface rebuilds nothing.
file(SHA256 "${INPUT}" hash)
set(text "// Generated from the interface as the compiler sees it; do not edit.\n#pragma once\n#define ${NAME} \"${hash}\"\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
  if(old STREQUAL text)
    return()
  endif()
endif()
file(WRITE "${OUTPUT}" "${text}")
