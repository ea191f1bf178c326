# add_delay_import(<target> <dll> <def file>)
# An interface target that imports <dll> by delay-load: the library is loaded
# at the first call of one of its functions (those the .def file lists), not
# when the program starts. Libraries that are not among the system's known
# DLLs are imported so, because a load-time import would be looked for in the
# program's folder before the program can restrict the search.
function(add_delay_import target dll def)
  set(library ${CMAKE_CURRENT_BINARY_DIR}/lib${target}.a)
  add_custom_command(OUTPUT ${library}
    COMMAND ${CMAKE_DLLTOOL} -k --dllname ${dll} --input-def ${def} --output-delaylib ${library}
    DEPENDS ${def} VERBATIM)
  add_custom_target(${target}_library DEPENDS ${library})
  add_library(${target} INTERFACE)
  add_dependencies(${target} ${target}_library)
  target_link_libraries(${target} INTERFACE ${library} delayimp)
endfunction()
