# How a folder of src/ becomes a target.

# The sources of the current folder and of its subfolder for the system that is being built.
function(verdiq_glob_sources out)
  file(GLOB sources CONFIGURE_DEPENDS *.cpp ${VERDIQ_SYSTEM}/*.cpp)
  set(${out} ${sources} PARENT_SCOPE)
endfunction()

# verdiq_add_room(NAME ROOM...): the static library verdiq_NAME, which uses the given rooms.
function(verdiq_add_room name)
  verdiq_glob_sources(sources)
  add_library(verdiq_${name} STATIC ${sources})
  target_include_directories(verdiq_${name} PUBLIC ${PROJECT_SOURCE_DIR}/include
                                                   ${PROJECT_SOURCE_DIR}/src)
  list(TRANSFORM ARGN PREPEND verdiq_)
  target_link_libraries(verdiq_${name} PUBLIC ${ARGN})
endfunction()

# verdiq_export_only(TARGET SYMBOL...): the shared library exports these functions and no more.
function(verdiq_export_only target)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target})
  if(WIN32)
    list(JOIN ARGN "\n  " symbols)
    file(CONFIGURE OUTPUT ${list_file}.def CONTENT "EXPORTS\n  ${symbols}\n")
    target_sources(${target} PRIVATE ${list_file}.def)
  else()
    file(CONFIGURE OUTPUT ${list_file}.map CONTENT "{ global: ${ARGN}; local: *; };\n")
    target_link_options(${target} PRIVATE LINKER:--version-script=${list_file}.map)
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${list_file}.map)
  endif()
endfunction()
