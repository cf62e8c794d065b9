# Helpers for the per-folder libraries and test programs.

# vt_library(name SOURCES ... DEPS ...): one static library per folder.
function(vt_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_DEPS})
endfunction()

# vt_test(folder SOURCES ... DEPS ...): one GoogleTest program per folder, labelled with it.
function(vt_test folder)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  set(exe test_${folder})
  add_executable(${exe} ${A_SOURCES})
  target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${exe} PRIVATE ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_test(NAME ${folder} COMMAND ${exe})
  set_tests_properties(${folder} PROPERTIES LABELS ${folder}
    ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;LIBGL_ALWAYS_SOFTWARE=1;LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/support/lsan.supp:print_suppressions=0")
endfunction()
