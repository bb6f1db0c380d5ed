# kem_module_resources(target file.rc): the win32 build compiles a module's
# dialog resources with the mingw resource compiler and links them into the
# module; the native build has no resources (its dialogs are models made
# from the same template lists). The resource file may include headers from
# the repository root, which is its include folder.
function(kem_module_resources target rc)
  if(NOT WIN32)
    return()
  endif()
  get_filename_component(name ${rc} NAME_WE)
  set(res ${CMAKE_CURRENT_BINARY_DIR}/${name}.res.obj)
  set(depfile ${CMAKE_CURRENT_BINARY_DIR}/${name}.res.d)
  add_custom_command(OUTPUT ${res}
    COMMAND ${CMAKE_RC_COMPILER} -I${CMAKE_SOURCE_DIR} --preprocessor-arg=-MD
            --preprocessor-arg=-MF${depfile} --preprocessor-arg=-MT${res}
            -O coff -i ${rc} -o ${res}
    DEPENDS ${rc}
    DEPFILE ${depfile}
    COMMENT "Compiling the resources of ${target}"
    VERBATIM)
  target_sources(${target} PRIVATE ${res})
  set_source_files_properties(${res} PROPERTIES EXTERNAL_OBJECT TRUE GENERATED TRUE)
endfunction()
