# Each library's public include folder holds only its own headers, staged in the build tree at their
# source paths (build/include/<target>/<folder>/*.h, links to the sources). A library therefore sees
# its own headers and those of what it links, and an include against the grain fails to build.
# scripts/check-layers checks the includes against the same DEPS before a build, and the README's Layout
# table against them.
set(CORVO_INCLUDE_ROOT ${PROJECT_BINARY_DIR}/include)
include(${CMAKE_CURRENT_LIST_DIR}/CorvoKernels.cmake)

# In a sanitizer build, where instrumented code compiles slowly, every library and program reads the
# common standard headers from one precompiled copy. The plain build keeps parsing them, so a file that
# leaves out an include it needs still fails there. A precompiled header is only taken with the flags it
# was made with, and the Qt code needs -fPIC: in these builds everything takes it.
if(CORVO_ASAN OR CORVO_TSAN)
  add_compile_options(-fPIC)
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/standard_pch.cpp CONTENT "// the precompiled header's owner\n")
  add_library(corvo_standard_pch OBJECT ${PROJECT_BINARY_DIR}/standard_pch.cpp)
  target_precompile_headers(corvo_standard_pch PRIVATE <algorithm> <atomic> <chrono> <cmath> <cstdint> <cstdio>
                            <cstdlib> <cstring> <functional> <map> <memory> <mutex> <string> <thread> <vector>)
endif()
function(corvo_standard_pch target)
  if(TARGET corvo_standard_pch)
    target_precompile_headers(${target} REUSE_FROM corvo_standard_pch)
  endif()
endfunction()

# corvo_stage_headers(TARGET SCOPE): the calling folder's headers (not its subfolders': those with a
# CMakeLists of their own are separate libraries) become TARGET's include folder.
function(corvo_stage_headers target scope)
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set(stage ${CORVO_INCLUDE_ROOT}/${target})
  file(REMOVE_RECURSE ${stage})
  file(MAKE_DIRECTORY ${stage}/${folder})
  file(GLOB headers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  foreach(header ${headers})
    get_filename_component(leaf ${header} NAME)
    file(CREATE_LINK ${header} ${stage}/${folder}/${leaf} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${scope} ${stage})
endfunction()

# corvo_library(NAME [DEPS ...]): a static library from every .cpp in the calling folder (subfolders
# that have their own CMakeLists are separate libraries). A new folder only needs this one line.
function(corvo_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${name} STATIC ${sources})
    corvo_standard_pch(${name})
    corvo_stage_headers(${name} PUBLIC)
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
    corvo_kernel_copies(${name} "${sources}" "${ARG_DEPS}")
  else()
    add_library(${name} INTERFACE)
    corvo_stage_headers(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# corvo_program(NAME [DEPS ...]): an executable from every .cpp in the calling folder, seeing its own
# headers and those of what it links.
function(corvo_program name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  corvo_standard_pch(${name})
  corvo_stage_headers(${name} PRIVATE)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# corvo_gzip(IN OUT): a rule making OUT, IN compressed as Debian keeps manuals and changelogs: gzip -9n,
# the best compression without a name or time in the header, so the bytes repeat from build to build.
function(corvo_gzip in out)
  add_custom_command(OUTPUT ${out} COMMAND sh -c "gzip -9n < \"$1\" > \"$2\"" sh ${in} ${out} DEPENDS ${in} VERBATIM)
endfunction()

# The tests' own helpers ("tests/support/…", "tests/<folder>/…") are not part of any library.
add_library(corvo_test_support INTERFACE)
file(MAKE_DIRECTORY ${CORVO_INCLUDE_ROOT}/corvo_test_support)
file(CREATE_LINK ${PROJECT_SOURCE_DIR}/tests ${CORVO_INCLUDE_ROOT}/corvo_test_support/tests SYMBOLIC)
target_include_directories(corvo_test_support INTERFACE ${CORVO_INCLUDE_ROOT}/corvo_test_support)

# The test programs' own code is compiled unoptimised: the libraries under test keep the build's
# flags, and the test files, most of a clean build, compile in a third of the time while the tests run
# as fast as before. (At -O1 GCC 12 also warns falsely of bounds inside std::string.)
set(CORVO_TEST_CODE_OPTIONS -O0)

# corvo_test(NAME [DEPS ...]): one GoogleTest program from every .cpp in the calling folder.
function(corvo_test name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} corvo_test_support GTest::gtest GTest::gtest_main Threads::Threads)
  target_compile_definitions(${name} PRIVATE
    CORVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    CORVO_BINARY_DIR="${PROJECT_BINARY_DIR}")
  # The GoogleTest header is parsed once per build tree (tests/CMakeLists.txt); a precompiled header is
  # only taken with the flags it was made with, and the Qt tests need -fPIC, so every test takes it.
  target_compile_options(${name} PRIVATE -fPIC ${CORVO_TEST_CODE_OPTIONS})
  target_precompile_headers(${name} REUSE_FROM corvo_test_pch)
  # A test folder's files are compiled as one: the standard and GoogleTest headers and the test
  # macros' templates once per program, not once per file.
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 0)
  # the files of a unity source count as headers, whose anonymous-namespace fixtures GCC warns of
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} DISCOVERY_TIMEOUT 60)
endfunction()
