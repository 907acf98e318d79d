# Every target's moc run through cmake/moc.sh.in, which leaves out the
# compiler's own include folders (the C++ library): the same code is made in
# some half the time. Call kv_light_moc() at the end of the top CMakeLists.txt,
# when every target is made.
function(kv_targets_of dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(s IN LISTS subdirs)
    kv_targets_of(${s} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

function(kv_light_moc)
  get_target_property(KV_MOC Qt6::moc LOCATION)
  if(NOT KV_MOC)
    return()
  endif()
  set(KV_MOC_SKIP)
  foreach(d IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    string(APPEND KV_MOC_SKIP " \"${d}\"")
  endforeach()
  set(wrapper ${CMAKE_BINARY_DIR}/moc.sh)
  configure_file(${CMAKE_SOURCE_DIR}/cmake/moc.sh.in ${wrapper} @ONLY
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE)
  kv_targets_of(${CMAKE_SOURCE_DIR} targets)
  foreach(t IN LISTS targets)
    get_target_property(automoc ${t} AUTOMOC)
    if(automoc)
      set_target_properties(${t} PROPERTIES AUTOMOC_EXECUTABLE ${wrapper})
    endif()
  endforeach()
endfunction()
