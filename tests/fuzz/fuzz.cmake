# The fuzz targets and their replay tests. Every target runs sessions in-process through
# the harness (harness.cpp): a session ends by the throw that finish makes (SessionEnd),
# which the harness catches; kestu-eph's entry is renamed so that the harness can call it,
# and the per-step routines are wrapped by the linker so that every run has a step
# budget. The replays link the ordinary library; the libFuzzer targets a copy of it built
# with the fuzzer's instrumentation.
#
# KESTU_TESTS adds, for each target, an executable <target>_replay built with the
# ordinary compiler and a test FuzzReplay.<target> that replays the target's seeds and
# regression inputs. KESTU_FUZZ (clang only) adds the libFuzzer targets fuzz_<target>.

set(KESTU_FUZZ_TARGETS site limits templates mosaic star orbit dialogue chart eph night profile)
set(KESTU_FUZZ_DIR ${CMAKE_SOURCE_DIR}/tests/fuzz)
file(GLOB KESTU_EPH_QUERY_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/eph/*.cpp)
set(KESTU_FUZZ_WRAP "-Wl,--wrap=_Z6updatev,--wrap=_Z5rstarP7catstar")
# The readers of the observers' own files, pure functions driven directly.
list(APPEND KESTU_FUZZ_TARGETS mpc horizon places import)

# The library and harness for one kind of build; flags are the extra compile options.
# The query files register themselves from static objects, so they are linked as objects
# (an archive would leave them out).
function(kestu_fuzz_library name)
  add_library(${name} OBJECT ${KESTU_LIB_SOURCES} ${KESTU_EPH_QUERY_SOURCES}
              ${KESTU_FUZZ_DIR}/harness.cpp)
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${ARGN})
  target_compile_definitions(${name} PRIVATE main=kestu_eph_main KESTU_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
endfunction()

if(KESTU_TESTS)
  # The replays use the ordinary library's objects: only the query tool's files (whose
  # main is renamed) and the harness are compiled for them.
  add_library(kestufuzz_replay OBJECT ${KESTU_EPH_QUERY_SOURCES} ${KESTU_FUZZ_DIR}/harness.cpp)
  target_include_directories(kestufuzz_replay PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(kestufuzz_replay PRIVATE main=kestu_eph_main KESTU_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  target_link_libraries(kestufuzz_replay PUBLIC kestulib)
  foreach(t ${KESTU_FUZZ_TARGETS})
    add_executable(${t}_replay ${KESTU_FUZZ_DIR}/fuzz_${t}.cpp ${KESTU_FUZZ_DIR}/replay_main.cpp)
    target_link_libraries(${t}_replay PRIVATE kestufuzz_replay ${KESTU_FUZZ_WRAP})
    add_test(NAME FuzzReplay.${t}
             COMMAND ${t}_replay ${KESTU_FUZZ_DIR}/seeds/${t} ${KESTU_FUZZ_DIR}/regressions/${t})
    set_tests_properties(FuzzReplay.${t} PROPERTIES TIMEOUT 300)
  endforeach()
endif()

if(KESTU_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "KESTU_FUZZ needs clang++ (libFuzzer): configure with -DCMAKE_CXX_COMPILER=clang++")
  endif()
  set(KESTU_FUZZ_SAN -fsanitize=address,undefined,float-cast-overflow -fno-sanitize-recover=all
                     -fno-omit-frame-pointer)
  kestu_fuzz_library(kestufuzz -fsanitize=fuzzer-no-link ${KESTU_FUZZ_SAN})
  foreach(t ${KESTU_FUZZ_TARGETS})
    add_executable(fuzz_${t} ${KESTU_FUZZ_DIR}/fuzz_${t}.cpp)
    target_compile_options(fuzz_${t} PRIVATE -fsanitize=fuzzer ${KESTU_FUZZ_SAN})
    target_link_options(fuzz_${t} PRIVATE -fsanitize=fuzzer,address,undefined,float-cast-overflow)
    target_link_libraries(fuzz_${t} PRIVATE kestufuzz ${KESTU_FUZZ_WRAP})
  endforeach()
endif()
