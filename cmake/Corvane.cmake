# Shared build helpers for every folder of the project.

# Warnings for all targets; clean builds are the rule.
add_compile_options(-Wall -Wextra -Wpedantic -Wno-unused-parameter)

if(CORVANE_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                      -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
elseif(CORVANE_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

# True when DIR is one of the folders chosen with CORVANE_SUBDIRS (or all).
function(corvane_dir_selected dir out)
  if(CORVANE_SUBDIRS STREQUAL "")
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  foreach(prefix IN LISTS CORVANE_SUBDIRS)
    string(FIND "${dir}" "${prefix}" pos)
    if(pos EQUAL 0)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# corvane_test(NAME n SOURCES ... LIBS ... [LABELS ...] [ENVIRONMENT ...])
# A GoogleTest program whose tests ctest lists one by one.
function(corvane_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  gtest_discover_tests(${T_NAME}
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT ${T_TIMEOUT} LABELS "${T_LABELS}"
               ENVIRONMENT "CORVANE_MODULE_DIR=${CORVANE_MODULE_DIR};${T_ENVIRONMENT}")
endfunction()

# corvane_bench(NAME n SOURCES ... LIBS ...)
function(corvane_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${B_NAME} ${B_SOURCES})
  target_link_libraries(${B_NAME} PRIVATE ${B_LIBS} benchmark::benchmark)
  set_target_properties(${B_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# corvane_module(NAME target DOSNAME "VBROWSE.DLL" SOURCES ... LIBS ...)
# A library that programs load by its DOS name through LoadLibrary. The file
# is named after the DOS name in lower case (vbrowse.so) in the module folder.
function(corvane_module)
  cmake_parse_arguments(M "" "NAME;DOSNAME" "SOURCES;LIBS" ${ARGN})
  add_library(${M_NAME} SHARED ${M_SOURCES})
  target_link_libraries(${M_NAME} PRIVATE ${M_LIBS})
  string(TOLOWER "${M_DOSNAME}" lower)
  get_filename_component(base "${lower}" NAME_WE)
  set_target_properties(${M_NAME} PROPERTIES PREFIX "" OUTPUT_NAME "${base}"
                        LIBRARY_OUTPUT_DIRECTORY ${CORVANE_MODULE_DIR})
endfunction()
