# The layering test: every #include under src/ follows the CMake link graph. A folder may include
# its own headers and those of the libraries its library links (directly or through them); a
# backend library's headers only where that library is linked directly (SDL2 by the platform,
# Bullet by physics, OpenGL by render, ...); operating-system headers only in engine/platform.
# The graph itself must run one way: app -> game -> toolkit -> engine, engine core and data below
# the backends, and no cycle. The rules are read from the targets here, at configure time, so the
# test and the build cannot disagree.

# Source folders and the library each belongs to.
set(layering_folders)
foreach(module core data physics render platform anim audio ui)
  if(TARGET engine_${module})
    list(APPEND layering_folders engine/${module})
    set(layering_target_engine/${module} engine_${module})
  endif()
endforeach()
# The engine's own root (its registration entry point) belongs to the library of every module.
list(APPEND layering_folders engine toolkit game app)
set(layering_target_engine engine)
set(layering_target_toolkit toolkit)
set(layering_target_game game)
set(layering_target_app wreckway)

# Backend libraries and the headers that are theirs.
set(layering_backends SDL2::SDL2 PkgConfig::BULLET PkgConfig::EPOXY PkgConfig::STB OpenAL::OpenAL
  PkgConfig::SNDFILE Freetype::Freetype)
set(layering_headers_SDL2::SDL2 "SDL2?/.*|SDL(_[a-z0-9_]+)?\\.h")
set(layering_headers_PkgConfig::BULLET "bt[A-Z][A-Za-z0-9]*\\.h|Bullet[A-Za-z]*/.*|LinearMath/.*")
set(layering_headers_PkgConfig::EPOXY "epoxy/.*|GL/.*|GLES[0-9]*/.*|EGL/.*|OpenGL/.*")
set(layering_headers_PkgConfig::STB "stb_[a-z_]+\\.h")
set(layering_headers_OpenAL::OpenAL "AL/.*")
set(layering_headers_PkgConfig::SNDFILE "sndfile\\.hh?")
set(layering_headers_Freetype::Freetype "ft2build\\.h|freetype/.*")

# The direct links of a target, genexes of the kind $<TARGET_NAME_IF_EXISTS:x> read as x.
function(layering_direct_links target out)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(links ${target} INTERFACE_LINK_LIBRARIES)
  else()
    get_target_property(links ${target} LINK_LIBRARIES)
  endif()
  if(NOT links)
    set(links)
  endif()
  list(TRANSFORM links REPLACE "^\\$<TARGET_NAME_IF_EXISTS:(.+)>$" "\\1")
  set(${out} ${links} PARENT_SCOPE)
endfunction()

# The folders a target reaches through its links, every depth.
function(layering_reach target out)
  set(reached)
  set(queue ${target})
  set(seen)
  while(queue)
    list(POP_FRONT queue current)
    if(current IN_LIST seen OR NOT TARGET ${current})
      continue()
    endif()
    list(APPEND seen ${current})
    layering_direct_links(${current} links)
    foreach(link IN LISTS links)
      foreach(folder IN LISTS layering_folders)
        if(link STREQUAL "${layering_target_${folder}}")
          list(APPEND reached ${folder})
        endif()
      endforeach()
      list(APPEND queue ${link})
    endforeach()
  endwhile()
  list(REMOVE_DUPLICATES reached)
  set(${out} ${reached} PARENT_SCOPE)
endfunction()

set(rules "# Written by tests/layering/Layering.cmake.\n")
string(APPEND rules "set(FOLDERS \"${layering_folders}\")\n")
set(all_backend_headers)
foreach(backend IN LISTS layering_backends)
  list(APPEND all_backend_headers "${layering_headers_${backend}}")
endforeach()
list(JOIN all_backend_headers "|" all_backend_headers)
string(APPEND rules "set(BACKEND_HEADERS [==[${all_backend_headers}]==])\n")
foreach(folder IN LISTS layering_folders)
  string(MAKE_C_IDENTIFIER ${folder} key)
  layering_reach(${layering_target_${folder}} reach)
  layering_direct_links(${layering_target_${folder}} direct)
  set(headers)
  foreach(backend IN LISTS layering_backends)
    if(backend IN_LIST direct)
      list(APPEND headers "${layering_headers_${backend}}")
    endif()
  endforeach()
  list(JOIN headers "|" headers)
  string(APPEND rules "set(REACH_${key} \"${reach}\")\nset(HEADERS_${key} [==[${headers}]==])\n")
endforeach()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/layering-rules.cmake "${rules}")

add_test(NAME layering_includes
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src
    -DRULES=${CMAKE_CURRENT_BINARY_DIR}/layering-rules.cmake
    -P ${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake)

# Every declared type is registered by a registration function.
add_test(NAME type_registration
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${PROJECT_SOURCE_DIR}/src -P ${CMAKE_CURRENT_LIST_DIR}/CheckRegistration.cmake)
