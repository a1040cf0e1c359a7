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

# corvane_add_tests([DIR]): adds the folder's test folder (tests/ unless
# named) when the build has tests; a build without them (./x run) needs none
# of the test packages.
macro(corvane_add_tests)
  set(_corvane_tests_dir tests)
  if(${ARGC} GREATER 0)
    set(_corvane_tests_dir ${ARGV0})
  endif()
  if(CORVANE_TESTS AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${_corvane_tests_dir}/CMakeLists.txt)
    add_subdirectory(${_corvane_tests_dir})
  endif()
endmacro()

# corvane_test(NAME n SOURCES ... LIBS ... [LABELS ...] [ENVIRONMENT ...])
# A GoogleTest program whose tests ctest lists one by one; nothing in a build
# without tests.
function(corvane_test)
  if(NOT CORVANE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  # The environment travels through the test launcher: the PROPERTIES list of
  # gtest_discover_tests cannot carry values that hold semicolons, nor an
  # empty one. Discovery runs through the same launcher.
  set_property(TARGET ${T_NAME} PROPERTY CROSSCOMPILING_EMULATOR
               ${CMAKE_COMMAND} -E env CORVANE_MODULE_DIR=${CORVANE_MODULE_DIR} ${T_ENVIRONMENT})
  set(props TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    list(JOIN T_LABELS "," label)
    list(APPEND props LABELS ${label})
  endif()
  gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 120 PROPERTIES ${props})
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

# corvane_resources(TARGET t FILES a.rc ... [INCLUDES dir ...])
# Compiles resource scripts with corvane-rc into C++ linked into t (a program
# or a shared library), so that t's instance handle reaches the resources. For
# a static library the resources go into whatever links it.
# Bitmap files are named relative to the script; #include looks beside the
# script, in the folder that calls this function, in INCLUDES and in the
# source root.
function(corvane_resources)
  cmake_parse_arguments(R "" "TARGET" "FILES;INCLUDES" ${ARGN})
  set(outputs "")
  foreach(rc IN LISTS R_FILES)
    get_filename_component(script ${rc} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    get_filename_component(stem ${rc} NAME_WE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/${R_TARGET}_${stem}_rc.cpp)
    set(include_args -I ${CMAKE_CURRENT_SOURCE_DIR})
    foreach(dir IN LISTS R_INCLUDES)
      get_filename_component(dir ${dir} ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
      list(APPEND include_args -I ${dir})
    endforeach()
    list(APPEND include_args -I ${CMAKE_SOURCE_DIR})
    add_custom_command(
      OUTPUT ${out}
      COMMAND corvane-rc ${include_args} -o ${out} --depfile ${out}.d ${script}
      DEPENDS corvane-rc ${script}
      DEPFILE ${out}.d
      COMMENT "Compiling resource script ${rc}"
      VERBATIM)
    list(APPEND outputs ${out})
  endforeach()
  get_target_property(kind ${R_TARGET} TYPE)
  if(kind STREQUAL "STATIC_LIBRARY")
    # An unreferenced object in an archive would be dropped by the linker, and
    # the resources belong to the program or module the archive ends up in:
    # each one that links the archive compiles the tables in itself.
    add_custom_target(${R_TARGET}_resources DEPENDS ${outputs})
    add_dependencies(${R_TARGET} ${R_TARGET}_resources)
    target_sources(${R_TARGET} INTERFACE ${outputs})
    target_link_libraries(${R_TARGET} PUBLIC win16_kernel)
  else()
    target_sources(${R_TARGET} PRIVATE ${outputs})
    target_link_libraries(${R_TARGET} PRIVATE win16_kernel)
  endif()
endfunction()
