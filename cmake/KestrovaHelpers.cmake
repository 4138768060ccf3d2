# kestrova_add_test(<name> SOURCES <files...> [LIBS <targets...>] [RESOURCE_LOCK <lock>] [DBUS_SESSION])
# One QtTest executable per call, registered with CTest under <name>. DBUS_SESSION runs it on a
# private session bus of its own (dbus-run-session), never on the user's.
function(kestrova_add_test name)
  cmake_parse_arguments(ARG "DBUS_SESSION" "RESOURCE_LOCK" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE kestrova_core Qt6::Test ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests/auto)
  target_compile_definitions(${name} PRIVATE
    KESTROVA_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    KESTROVA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  if(ARG_DBUS_SESSION)
    find_program(DBUS_RUN_SESSION dbus-run-session REQUIRED)
    add_test(NAME ${name} COMMAND ${DBUS_RUN_SESSION} -- $<TARGET_FILE:${name}>)
  else()
    add_test(NAME ${name} COMMAND ${name})
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  if(ARG_RESOURCE_LOCK)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK ${ARG_RESOURCE_LOCK})
  endif()
endfunction()

# Adds every immediate subdirectory of the current source directory that has a CMakeLists.txt.
function(kestrova_add_area_subdirectories)
  file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# kestrova_collect_targets(<out> <dir>): every target defined in <dir> and its subdirectories.
function(kestrova_collect_targets out dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdirectory IN LISTS subdirectories)
    kestrova_collect_targets(nested ${subdirectory})
    list(APPEND targets ${nested})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()
