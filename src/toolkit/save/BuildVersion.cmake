# The build's version asset, written at configure time: the project's version, the cloud build
# number from WRECKWAY_CLOUD_BUILD_NUMBER when it is set, and, when the source is a git
# checkout, its branch and commit ("local" and "unknown" otherwise). Sets
# WRECKWAY_BUILD_VERSION_SOURCE to the generated source.
set(WRECKWAY_VERSION_MAJOR ${PROJECT_VERSION_MAJOR})
set(WRECKWAY_VERSION_MINOR ${PROJECT_VERSION_MINOR})
set(WRECKWAY_VERSION_BUILD ${PROJECT_VERSION_PATCH})
if(WRECKWAY_VERSION_BUILD STREQUAL "")
  set(WRECKWAY_VERSION_BUILD 0)
endif()

set(WRECKWAY_CLOUD_BUILD_NUMBER 0)
if(DEFINED ENV{WRECKWAY_CLOUD_BUILD_NUMBER} AND "$ENV{WRECKWAY_CLOUD_BUILD_NUMBER}" MATCHES "^[0-9]+$")
  string(LENGTH "$ENV{WRECKWAY_CLOUD_BUILD_NUMBER}" digits)
  if(digits LESS 10)
    set(WRECKWAY_CLOUD_BUILD_NUMBER $ENV{WRECKWAY_CLOUD_BUILD_NUMBER})
  endif()
endif()

set(WRECKWAY_SOURCE_BRANCH "local")
set(WRECKWAY_SOURCE_COMMIT "unknown")
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --abbrev-ref HEAD
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} RESULT_VARIABLE branch_result
    OUTPUT_VARIABLE branch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-parse --short=12 HEAD
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} RESULT_VARIABLE commit_result
    OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(branch_result EQUAL 0 AND commit_result EQUAL 0 AND NOT branch STREQUAL "" AND NOT commit STREQUAL "")
    # Only characters that need no escaping in the generated JSON text.
    string(REGEX REPLACE "[^A-Za-z0-9._/-]" "_" WRECKWAY_SOURCE_BRANCH "${branch}")
    string(REGEX REPLACE "[^0-9a-f]" "" WRECKWAY_SOURCE_COMMIT "${commit}")
    if(WRECKWAY_SOURCE_COMMIT STREQUAL "")
      set(WRECKWAY_SOURCE_COMMIT "unknown")
    endif()
  endif()
endif()

set(WRECKWAY_BUILD_VERSION_SOURCE ${CMAKE_CURRENT_BINARY_DIR}/generated/BuildVersion.cpp)
configure_file(${CMAKE_CURRENT_LIST_DIR}/BuildVersion.cpp.in ${WRECKWAY_BUILD_VERSION_SOURCE} @ONLY)
message(STATUS "Version asset: ${WRECKWAY_VERSION_MAJOR}.${WRECKWAY_VERSION_MINOR}.${WRECKWAY_VERSION_BUILD} "
  "${WRECKWAY_SOURCE_BRANCH} ${WRECKWAY_SOURCE_COMMIT}")
