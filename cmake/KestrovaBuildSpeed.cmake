# What keeps a cold build short on a two-core machine. Included last: it walks every target.

# The two libraries compile their sources in batches: the Qt, standard and JSON headers are parsed
# and their templates instantiated once a batch instead of once a file. Helpers in anonymous
# namespaces therefore need names that are unique within their library.
# Each library makes two batches of equal size: fewer batches instantiate the shared templates
# fewer times (two instead of four took a seventh off the processor time of a cold build), and
# two of a size keep both cores of a small machine busy to the end.
# -DKESTROVA_UNITY_BUILD=OFF compiles file by file (quicker rebuilds after a one-file change).
option(KESTROVA_UNITY_BUILD "Compile the libraries' sources in batches" ON)
set(KESTROVA_UNITY_BATCHES 2 CACHE STRING "Batches per library")
foreach(library kestrova_core kestrova_ui)
  get_target_property(sources ${library} SOURCES)
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  list(LENGTH sources count)
  math(EXPR batch_size "(${count} + ${KESTROVA_UNITY_BATCHES} - 1) / ${KESTROVA_UNITY_BATCHES}")
  set_target_properties(${library} PROPERTIES
    UNITY_BUILD ${KESTROVA_UNITY_BUILD}
    UNITY_BUILD_BATCH_SIZE ${batch_size})
endforeach()
# A batch includes its sources, so GCC takes their anonymous-namespace types kept in coroutine
# frames for types of a header.
if(KESTROVA_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(kestrova_core PRIVATE -Wno-subobject-linkage)
  target_compile_options(kestrova_ui PRIVATE -Wno-subobject-linkage)
endif()

# moc through a filter that leaves out the compiler's own include directories (see the script).
set(fast_moc)
if(CMAKE_HOST_UNIX AND TARGET Qt6::moc)
  get_target_property(real_moc Qt6::moc IMPORTED_LOCATION)
  set(patterns)
  foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
    list(APPEND patterns "-I${dir}")
  endforeach()
  if(real_moc AND patterns)
    set(KESTROVA_REAL_MOC ${real_moc})
    list(JOIN patterns "|" KESTROVA_IMPLICIT_INCLUDE_PATTERNS)
    set(fast_moc ${CMAKE_BINARY_DIR}/moc-without-system-includes.sh)
    configure_file(${CMAKE_CURRENT_LIST_DIR}/moc-without-system-includes.sh.in ${fast_moc} @ONLY
      FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
      WORLD_READ WORLD_EXECUTE)
  endif()
endif()

# A target's objects and its moc step need only the headers of the libraries it links (none of
# them is generated), not the built libraries: the widgets library compiles while the core one is
# still building.
kestrova_collect_targets(all_targets ${PROJECT_SOURCE_DIR})
foreach(target IN LISTS all_targets)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "UTILITY" OR type STREQUAL "INTERFACE_LIBRARY")
    continue()
  endif()
  set_target_properties(${target} PROPERTIES OPTIMIZE_DEPENDENCIES ON AUTOGEN_ORIGIN_DEPENDS OFF)
  get_target_property(automoc ${target} AUTOMOC)
  if(automoc AND fast_moc)
    set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${fast_moc})
  endif()
endforeach()
