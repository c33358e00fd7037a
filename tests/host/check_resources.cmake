# Compiles the host's resource script with the MinGW-w64 resource compiler,
# reads the compiled resources back as a script and checks what Windows and the
# updater read from them: icon group 101, the numeric and text versions of
# PRODUCT_VERSION, the company, the language and code page, and the manifest.
#   cmake -DWINDRES=... -DRC=... -DOUT=... -DPRODUCT_VERSION=1.0.9+9 -DCOMPANY=... -P check_resources.cmake

execute_process(COMMAND "${WINDRES}" -i "${RC}" -O res -o "${OUT}/testavia_app.res"
  RESULT_VARIABLE compiled ERROR_VARIABLE errors)
if(NOT compiled EQUAL 0)
  message(FATAL_ERROR "windres could not compile ${RC}:\n${errors}")
endif()
execute_process(COMMAND "${WINDRES}" -i "${OUT}/testavia_app.res" -O rc -o "${OUT}/testavia_app.decompiled.rc"
  RESULT_VARIABLE decompiled ERROR_VARIABLE errors)
if(NOT decompiled EQUAL 0)
  message(FATAL_ERROR "windres could not read back the compiled resources:\n${errors}")
endif()
file(READ "${OUT}/testavia_app.decompiled.rc" script)

string(REGEX MATCH "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\+([0-9]+)$" _ "${PRODUCT_VERSION}")
set(numeric "${CMAKE_MATCH_1}, ${CMAKE_MATCH_2}, ${CMAKE_MATCH_3}, ${CMAKE_MATCH_4}")

set(expected
  "101 14 /* RT_GROUP_ICON */"
  "Has 7 elements"
  "FILEVERSION ${numeric}\n"
  "PRODUCTVERSION ${numeric}\n"
  "BLOCK \"040904e4\""
  "VALUE \"ProductVersion\", \"${PRODUCT_VERSION}\""
  "VALUE \"FileVersion\", \"${PRODUCT_VERSION}\""
  "VALUE \"ProductName\", \"testavia_app\""
  "VALUE \"FileDescription\", \"testavia_app\""
  "VALUE \"InternalName\", \"testavia_app\""
  "VALUE \"OriginalFilename\", \"testavia_app.exe\""
  "VALUE \"CompanyName\", \"${COMPANY}\""
  "VALUE \"Translation\", 0x409, 1252"
  "1 24 /* RT_MANIFEST */"
  "level=\"\"asInvoker\"\""
  ">PerMonitorV2<"
  "supportedOS Id=\"\"{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}\"\"")
set(missing "")
foreach(text IN LISTS expected)
  string(FIND "${script}" "${text}" at)
  if(at EQUAL -1)
    string(APPEND missing "\n  ${text}")
  endif()
endforeach()
if(missing)
  message(FATAL_ERROR "the compiled resources lack:${missing}\n(read back in ${OUT}/testavia_app.decompiled.rc)")
endif()
message(STATUS "resources of ${PRODUCT_VERSION} (${numeric}) for ${COMPANY}: icon group 101, version block, manifest")
