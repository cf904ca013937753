# Every subsystem folder is one static library made of the units in it;
# main.cpp, when present, is left out and belongs to the folder's executable;
# tst_*.cpp files (tests of the fakes in tests/fakes) are test executables.
function(calvor_add_library name)
  cmake_parse_arguments(ARG "" "" "LINK" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  list(FILTER sources EXCLUDE REGEX "/tst_[^/]*\\.cpp$")
  # A folder whose units are still to come yields an empty library, so that
  # the targets depending on it already link.
  set(placeholder ${CMAKE_CURRENT_BINARY_DIR}/${name}_placeholder.cpp)
  if(NOT EXISTS ${placeholder})
    file(WRITE ${placeholder} "// no units yet\n")
  endif()
  # AUTOMOC's Ninja rule only watches the headers it already knew, so a unit
  # that the glob brings in later would never be moc'ed: when the list of
  # units changes, drop its stamp so that moc runs again.
  string(SHA1 units "${sources}")
  set(units_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_units.sha1)
  set(known_units "")
  if(EXISTS ${units_file})
    file(READ ${units_file} known_units)
  endif()
  if(NOT known_units STREQUAL units)
    file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${name}_autogen/timestamp)
    file(WRITE ${units_file} ${units})
  endif()
  add_library(${name} STATIC ${sources} ${placeholder})
  target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINK})
  target_compile_definitions(${name} PUBLIC CALVOR_VERSION="${PROJECT_VERSION}")
endfunction()
