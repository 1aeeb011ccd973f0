# Writes the version header: the version numbers handed in, and the build number, which is the
# count of commits in the source tree's git history. Where that count cannot be known (outside a
# repository, without git, or in a shallow clone, whose history is cut and would count 1 or a
# few) the build number is 0: no build number, rather than a wrong one.
# Runs at every build; the header is rewritten only when its text changes, so a new commit
# rebuilds what includes it and nothing else.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DMAJOR=1 -DMINOR=0 -DBUG=0 -DSTAGE=3 -P VersionHeader.cmake
set(build 0)
find_package(Git QUIET)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --is-shallow-repository
                  OUTPUT_VARIABLE shallow RESULT_VARIABLE failed
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(NOT failed AND shallow STREQUAL "false")
    execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-list --count HEAD
                    OUTPUT_VARIABLE count RESULT_VARIABLE failed
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
    if(NOT failed AND count MATCHES "^[0-9]+$")
      set(build ${count})
    endif()
  endif()
endif()

set(text "// Generated at build time by cmake/VersionHeader.cmake.
#pragma once
#define VETRANO_VERSION_MAJOR ${MAJOR}
#define VETRANO_VERSION_MINOR ${MINOR}
#define VETRANO_VERSION_BUG ${BUG}
#define VETRANO_VERSION_STAGE ${STAGE}
#define VETRANO_VERSION_BUILD ${build}
")
set(old "")
if(EXISTS ${OUTPUT})
  file(READ ${OUTPUT} old)
endif()
if(NOT old STREQUAL text)
  file(WRITE ${OUTPUT} "${text}")
endif()
