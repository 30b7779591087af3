# Build step: checks the cached Chart.js archive against the pinned digest and unpacks the two
# files the application uses (the bundled script and its licence); then the licence of moment.js,
# which the bundle carries, from moment's own archive, checked the same way.
# Arguments: ARCHIVE, SHA512 (hexadecimal), OUTPUT_DIR, MOMENT_ARCHIVE, MOMENT_SHA512.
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

if(NOT EXISTS "${MOMENT_ARCHIVE}")
  message(FATAL_ERROR "moment archive ${MOMENT_ARCHIVE} is missing: run tools/install-deps.sh")
endif()
file(SHA512 "${MOMENT_ARCHIVE}" actual)
if(NOT actual STREQUAL MOMENT_SHA512)
  message(FATAL_ERROR "moment archive ${MOMENT_ARCHIVE} was altered (SHA-512 ${actual}, expected "
                      "${MOMENT_SHA512}): delete it and run tools/install-deps.sh again")
endif()
file(ARCHIVE_EXTRACT INPUT "${MOMENT_ARCHIVE}" DESTINATION "${unpacked}" PATTERNS package/LICENSE)
if(NOT EXISTS "${unpacked}/package/LICENSE")
  message(FATAL_ERROR "moment archive ${MOMENT_ARCHIVE} lacks package/LICENSE")
endif()
file(COPY_FILE "${unpacked}/package/LICENSE" "${OUTPUT_DIR}/momentjs.txt")
file(REMOVE_RECURSE "${unpacked}")
