# Build step: checks the cached Chart.js archive against the pinned digest and unpacks the two
# files the application uses (the bundled script and its licence).
# Arguments: ARCHIVE, SHA512 (hexadecimal), OUTPUT_DIR.
if(NOT EXISTS "${ARCHIVE}")
  message(FATAL_ERROR "Chart.js archive ${ARCHIVE} is missing: run tools/install-deps.sh")
endif()
file(SHA512 "${ARCHIVE}" actual)
if(NOT actual STREQUAL SHA512)
  message(FATAL_ERROR "Chart.js archive ${ARCHIVE} was altered (SHA-512 ${actual}, expected "
                      "${SHA512}): delete it and run tools/install-deps.sh again")
endif()
set(unpacked "${OUTPUT_DIR}/unpacked")
file(REMOVE_RECURSE "${unpacked}")
file(ARCHIVE_EXTRACT INPUT "${ARCHIVE}" DESTINATION "${unpacked}"
     PATTERNS package/dist/Chart.bundle.js package/LICENSE.md)
foreach(part package/dist/Chart.bundle.js package/LICENSE.md)
  if(NOT EXISTS "${unpacked}/${part}")
    message(FATAL_ERROR "Chart.js archive ${ARCHIVE} lacks ${part}")
  endif()
endforeach()
file(COPY_FILE "${unpacked}/package/dist/Chart.bundle.js" "${OUTPUT_DIR}/Chart.js")
file(COPY_FILE "${unpacked}/package/LICENSE.md" "${OUTPUT_DIR}/chartjs.txt")
file(REMOVE_RECURSE "${unpacked}")
