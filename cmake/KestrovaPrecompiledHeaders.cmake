# Precompiled headers for the few heavy headers nearly every source parses: the standard library
# containers, the Qt core types, QCoro's task and nlohmann's JSON. The core library builds it;
# the widgets library and every executable that links either library reuse it rather than
# building their own (a second header cost more to build than the widget headers it saved).
# Keep the list short and stable: a change rebuilds everything.
option(KESTROVA_PRECOMPILE_HEADERS "Precompile the common standard, Qt, QCoro and JSON headers" ON)
# Only GCC is measured and set up here (clang builds, such as the fuzzers, go without).
if(NOT KESTROVA_PRECOMPILE_HEADERS OR NOT CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  return()
endif()

set(kestrova_core_pch
  <algorithm> <functional> <map> <memory> <optional> <stdexcept> <string> <string_view> <utility>
  <vector>
  <QByteArray> <QHash> <QList> <QObject> <QString> <QStringList> <QVariant>
  <QCoro/QCoroTask> <nlohmann/json.hpp>)
target_precompile_headers(kestrova_core PRIVATE ${kestrova_core_pch})
target_precompile_headers(kestrova_ui REUSE_FROM kestrova_core)

# A header that no longer fits the compile flags is skipped silently; say so instead.
target_compile_options(kestrova_core PUBLIC -Winvalid-pch)

# Every executable that links one of the two libraries reuses the header.
kestrova_collect_targets(all_targets ${PROJECT_SOURCE_DIR})
foreach(target IN LISTS all_targets)
  get_target_property(type ${target} TYPE)
  get_target_property(libraries ${target} LINK_LIBRARIES)
  if(NOT type STREQUAL "EXECUTABLE" OR NOT libraries)
    continue()
  endif()
  if(kestrova_ui IN_LIST libraries OR kestrova_core IN_LIST libraries)
    target_precompile_headers(${target} REUSE_FROM kestrova_core)
  endif()
endforeach()
