# Helpers shared by every subsystem's CMakeLists.
#
# A subsystem is one static library made of every .cpp in its folder (new files are
# picked up by the glob, so adding a source never means editing a list).  Sources in
# a `ui/` subfolder form a second library, <name>_ui, which alone may link Widgets.

# Precompiled headers.  The standard library, Qt, GoogleTest and Qt Test headers are most
# of what every translation unit compiles; each kind of target reuses one precompiled
# copy of them from a small donor library built with the same flags.  CI builds the
# project twice on small machines, so this is most of its time saved.
option(SPINHALL_PCH "Use precompiled headers" ON)
set(SPINHALL_PCH_CORE
  <algorithm> <array> <atomic> <cstdint> <cstring> <functional> <memory> <optional>
  <string> <vector>
  <QByteArray> <QColor> <QDir> <QFile> <QFileInfo> <QImage> <QList> <QObject>
  <QPainter> <QString> <QStringList>)
set(SPINHALL_PCH_UI ${SPINHALL_PCH_CORE} <QDialog> <QMouseEvent> <QWidget>)

set(pch_stub ${CMAKE_BINARY_DIR}/spinhall_pch_stub.cpp)
if(NOT EXISTS ${pch_stub})
  file(WRITE ${pch_stub} "// The donor of a shared precompiled header: nothing of its own.\n")
endif()

# spinhall_pch(<kind> <link libraries...> HEADERS <headers...>): the donor of one kind.
function(spinhall_pch kind)
  cmake_parse_arguments(ARG "" "" "LIBS;HEADERS" ${ARGN})
  if(NOT SPINHALL_PCH)
    return()
  endif()
  add_library(spinhall_pch_${kind} OBJECT ${pch_stub})
  set_target_properties(spinhall_pch_${kind} PROPERTIES AUTOMOC OFF)
  target_link_libraries(spinhall_pch_${kind} PRIVATE ${ARG_LIBS} Threads::Threads)
  target_precompile_headers(spinhall_pch_${kind} PRIVATE ${ARG_HEADERS})
endfunction()

# Makes a target use the precompiled headers of a donor kind.
function(spinhall_use_pch target kind)
  if(SPINHALL_PCH AND TARGET spinhall_pch_${kind})
    target_precompile_headers(${target} REUSE_FROM spinhall_pch_${kind})
  endif()
endfunction()

spinhall_pch(core LIBS Qt6::Core Qt6::Gui HEADERS ${SPINHALL_PCH_CORE})
spinhall_pch(ui LIBS Qt6::Widgets HEADERS ${SPINHALL_PCH_UI})

function(spinhall_subsystem name)
  cmake_parse_arguments(ARG "" "" "DEPS;UI_DEPS" ${ARGN})
  file(GLOB core_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(core_sources)
    add_library(spinhall_${name} STATIC ${core_sources})
    set(scope PUBLIC)
  else()
    # Nothing built here yet: an interface library keeps the dependency graph whole.
    add_library(spinhall_${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(spinhall_${name} ${scope} ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(spinhall_${name} ${scope} Qt6::Core Qt6::Gui Threads::Threads ${ARG_DEPS})
  if(core_sources)
    spinhall_use_pch(spinhall_${name} core)
  endif()
  file(GLOB ui_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  if(ui_sources)
    add_library(spinhall_${name}_ui STATIC ${ui_sources})
    target_link_libraries(spinhall_${name}_ui PUBLIC spinhall_${name} Qt6::Widgets ${ARG_UI_DEPS})
    spinhall_use_pch(spinhall_${name}_ui ui)
  endif()
endfunction()

# One GoogleTest executable per subsystem: every *_test.cpp in the folder.
# Widget tests live in the folder's ui/ subfolder: each *_test.cpp there is a Qt Test
# executable of its own, run on the offscreen platform.
function(spinhall_tests name)
  cmake_parse_arguments(ARG "" "DIR" "LIBS;UI_LIBS" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${name})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*_test.cpp)
  if(sources)
    add_executable(${name}_tests ${sources})
    target_link_libraries(${name}_tests PRIVATE spinhall_testsupport GTest::gtest_main GTest::gmock ${ARG_LIBS})
    spinhall_use_pch(${name}_tests gtest)
    gtest_discover_tests(${name}_tests
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SPINHALL_AUDIO=null"
      DISCOVERY_TIMEOUT 60)
  endif()
  file(GLOB ui_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/ui/*_test.cpp)
  foreach(src ${ui_sources})
    get_filename_component(base ${src} NAME_WE)
    add_executable(${name}_${base} ${src})
    target_link_libraries(${name}_${base} PRIVATE spinhall_testsupport Qt6::Test Qt6::Widgets ${ARG_UI_LIBS})
    spinhall_use_pch(${name}_${base} qtest)
    add_test(NAME ${name}.${base} COMMAND ${name}_${base})
    set_tests_properties(${name}.${base} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SPINHALL_AUDIO=null")
  endforeach()
endfunction()
