# GoogleTest for both builds and one helper to declare a test program.
#
#   add_gtest(<name> SOURCES <files...> [LIBS <targets...>] [GUI] [PRODUCT_KEY] [NO_MAIN])
#
# PRODUCT_KEY: the test changes the product's registry key, which every test
# program shares, so such tests never run at the same time. GUI tests hold the
# same lock (the wizard reads and writes that key) and the desktop's.
#
# The native build links Debian's libgtest; the Windows build compiles GoogleTest
# from the sources Debian installs under /usr/src/googletest. Windows tests run
# under Wine inside the "wine" fixture, which starts the prefix (and, for GUI
# tests, a headless desktop) once for the whole CTest run.
if(WIN32)
  set(gtest_force_shared_crt OFF CACHE BOOL "" FORCE)
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  add_library(project_gtest INTERFACE)
  target_link_libraries(project_gtest INTERFACE gtest gmock)
  add_library(project_gtest_main INTERFACE)
  target_link_libraries(project_gtest_main INTERFACE gtest_main gmock)

  set(WINE_PREFIX_DIR ${CMAKE_BINARY_DIR}/wineprefix)
  add_test(NAME wine.start COMMAND env WINEPREFIX=${WINE_PREFIX_DIR}
           ${PROJECT_SOURCE_DIR}/tools/wine-prefix start)
  add_test(NAME wine.stop COMMAND env WINEPREFIX=${WINE_PREFIX_DIR}
           ${PROJECT_SOURCE_DIR}/tools/wine-prefix stop)
  set_tests_properties(wine.start PROPERTIES FIXTURES_SETUP wine TIMEOUT 180)
  set_tests_properties(wine.stop PROPERTIES FIXTURES_CLEANUP wine)
else()
  find_package(GTest REQUIRED)
  add_library(project_gtest INTERFACE)
  target_link_libraries(project_gtest INTERFACE GTest::gtest GTest::gmock)
  add_library(project_gtest_main INTERFACE)
  target_link_libraries(project_gtest_main INTERFACE GTest::gtest_main GTest::gmock)
endif()

# Marks a test (any add_test) as one that runs under Wine.
function(wine_test_properties name)
  if(WIN32)
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine)
  endif()
endfunction()

# The shared fixture archives, beside the checkout; a checkout elsewhere (a worktree) points
# here to them: -DSHARED_FIXTURES=<folder>.
set(SHARED_FIXTURES "${PROJECT_SOURCE_DIR}/../shared/fixtures" CACHE PATH "Folder of the shared test fixtures")

function(add_gtest name)
  cmake_parse_arguments(T "GUI;NO_MAIN;PRODUCT_KEY" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_NO_MAIN)
    target_link_libraries(${name} PRIVATE ${T_LIBS} project_gtest)
  else()
    target_link_libraries(${name} PRIVATE ${T_LIBS} project_gtest_main)
  endif()
  target_compile_definitions(${name} PRIVATE
    PROJECT_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    SHARED_FIXTURES_DIR="${SHARED_FIXTURES}")
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  wine_test_properties(${name})
  if(T_GUI)
    set_tests_properties(${name} PROPERTIES LABELS gui RESOURCE_LOCK "desktop;product_key")
  elseif(T_PRODUCT_KEY)
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK product_key)
  endif()
endfunction()
