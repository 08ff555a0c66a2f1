# Helpers shared by every folder's CMakeLists.txt.

set(QV_WARNINGS -Wall -Wextra -Winvalid-pch)

# Precompiled Qt headers: each target builds its own, small enough to stay cheap.
set(QV_PCH_CORE <QtCore/QString> <QtCore/QByteArray> <QtCore/QList> <QtCore/QHash>
    <QtCore/QVariant> <QtCore/QIODevice> <memory> <vector> <functional> <stdexcept>)

# The precompiled header that every static library (or every test) reuses: one of ~150 MB per
# build folder instead of one per target, made once. Targets whose flags differ (shared
# libraries: position-independent code) make their own.
function(qv_pch_owner owner extra_headers deps)
  if(TARGET ${owner})
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/${owner}.cpp)
  if(NOT EXISTS ${source})
    file(WRITE ${source} "// Only the precompiled header of this target is used.\n")
  endif()
  add_library(${owner} OBJECT ${source})
  target_compile_options(${owner} PRIVATE ${QV_WARNINGS})
  if(extra_headers)
    target_compile_definitions(${owner} PRIVATE
        QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  endif()
  target_link_libraries(${owner} PRIVATE ${deps})
  target_precompile_headers(${owner} PRIVATE ${QV_PCH_CORE} ${extra_headers})
endfunction()

# Adds every direct sub-folder of the current source folder that has a CMakeLists.txt.
function(qv_add_subfolders)
  file(GLOB children RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# qv_library(<target> [SHARED] [FAST] [SOURCES files...] DEPS libs... [PRIVATE_DEPS libs...])
# Without SOURCES, every .cpp/.h below the current folder (sub-folders with their own
# CMakeLists.txt excluded) is part of the target. FAST builds a library that the whole
# calculation runs through with -O2 (and a precompiled header made with the same flag); the
# rest stays at the quicker -O1.
function(qv_library target)
  cmake_parse_arguments(A "SHARED;FAST" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB_RECURSE A_SOURCES CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    # Sub-folders that are targets of their own keep their files.
    file(GLOB_RECURSE nested RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
    foreach(sub ${nested})
      get_filename_component(subdir ${sub} DIRECTORY)
      list(FILTER A_SOURCES EXCLUDE REGEX "^${CMAKE_CURRENT_SOURCE_DIR}/${subdir}/")
    endforeach()
  endif()
  if(A_SHARED)
    add_library(${target} SHARED ${A_SOURCES})
  else()
    add_library(${target} STATIC ${A_SOURCES})
  endif()
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_compile_options(${target} PRIVATE ${QV_WARNINGS})
  target_link_libraries(${target} PUBLIC ${A_DEPS} PRIVATE ${A_PRIVATE_DEPS})
  if(A_SHARED)
    target_precompile_headers(${target} PRIVATE ${QV_PCH_CORE})
  elseif(A_FAST)
    qv_pch_owner(qv_pch_fast_library "" Qt6::Core)
    target_compile_options(qv_pch_fast_library PRIVATE $<$<CONFIG:Release>:-O2>)
    target_compile_options(${target} PRIVATE $<$<CONFIG:Release>:-O2>)
    target_precompile_headers(${target} REUSE_FROM qv_pch_fast_library)
  else()
    qv_pch_owner(qv_pch_library "" Qt6::Core)
    target_precompile_headers(${target} REUSE_FROM qv_pch_library)
  endif()
endfunction()

# qv_test(<target> SOURCES files... DEPS libs...): one GoogleTest program registered with CTest.
# Tests find their data through QV_SOURCE_DIR / QV_BINARY_DIR and run windows offscreen; the
# window tests' main refuses every message box and dialog that no test answers.
function(qv_test target)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT A_SOURCES)
    file(GLOB_RECURSE A_SOURCES CONFIGURE_DEPENDS
         ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  add_executable(${target} ${A_SOURCES})
  target_compile_options(${target} PRIVATE ${QV_WARNINGS})
  target_compile_definitions(${target} PRIVATE
      QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock)
  # Tests with windows name qv_test_main_gui among their DEPS; every other test gets the
  # console main.
  if(NOT "qv_test_main_gui" IN_LIST A_DEPS)
    target_link_libraries(${target} PRIVATE qv_test_main)
  endif()
  qv_pch_owner(qv_pch_test "<gtest/gtest.h>" "Qt6::Core;GTest::gtest;GTest::gmock")
  target_precompile_headers(${target} REUSE_FROM qv_pch_test)
  include(GoogleTest)
  gtest_discover_tests(${target}
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# qv_bench(<target> SOURCES files... DEPS libs...): one Google Benchmark program.
function(qv_bench target)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${target} ${A_SOURCES})
  target_compile_options(${target} PRIVATE ${QV_WARNINGS})
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PRIVATE ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
