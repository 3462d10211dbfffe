# Shared helpers for the project's targets.

# carrowfold_dll(<target> <FILE NAME.DLL>): a DLL with the exact file name the programs load it by.
function(carrowfold_dll target file_name)
  get_filename_component(stem ${file_name} NAME_WE)
  get_filename_component(ext ${file_name} EXT)
  set_target_properties(${target} PROPERTIES PREFIX "" OUTPUT_NAME ${stem} SUFFIX ${ext})
endfunction()

# carrowfold_test(<name> SOURCES ... [LIBS ...] [DEPENDS ...] [ENGINE_LOCK] [DESKTOP] [COMPOSITOR] [APARTMENT_MAIN]
#                 [UNMANAGED_WINDOWS])
# One GoogleTest binary registered as one CTest test, run under Wine from the output folder.
# APARTMENT_MAIN: the binary's main thread is a single-threaded COM apartment, as the program's
# is (tests/support/ApartmentMain.cpp), for tests whose engine code reaches COM from its threads.
# ENGINE_LOCK: the test loads the engine library, whose named mutex makes a second process
# wait at load, so such tests never run at the same time.
# DESKTOP: the test shows windows on the display or moves its one mouse and keyboard, so no two such
# tests run at the same time; tests without windows run beside it.
# COMPOSITOR: the test reads translucent windows from the screen; it runs with a compositing
# manager on the display (tools/with-compositor) and alone, so that no other test's window
# covers what it reads.
# UNMANAGED_WINDOWS: Wine leaves the binary's windows to no window manager. The test display has
# none, and Wine waits up to two seconds for one each time it maps or unmaps a window it would
# leave to one (a captioned frame, a floating frame); unmanaged, Wine places the window and draws
# its caption itself. Set for the binary alone (the prefix's per-program settings), so that the
# program run on a desktop keeps its window manager.
# Each GoogleTest binary's results go to <build>/test-results/<test>.xml, named after its ctest
# test (copies of one binary in other folders stay apart); tools/test lists their skips from there.
function(carrowfold_test_results test)
  set_property(TEST ${test} APPEND PROPERTY ENVIRONMENT "GTEST_OUTPUT=xml:Z:${CMAKE_BINARY_DIR}/test-results/${test}.xml")
endfunction()

function(carrowfold_test name)
  cmake_parse_arguments(T "ENGINE_LOCK;DESKTOP;COMPOSITOR;APARTMENT_MAIN;UNMANAGED_WINDOWS" ""
                        "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  if(T_APARTMENT_MAIN)
    target_link_libraries(${name} PRIVATE test_apartment_main ${T_LIBS})
  else()
    target_link_libraries(${name} PRIVATE GTest::gtest GTest::gtest_main ${T_LIBS})
  endif()
  target_precompile_headers(${name} REUSE_FROM carrowfold_test_pch)
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  if(T_COMPOSITOR)
    add_test(NAME ${name}
      COMMAND ${CMAKE_SOURCE_DIR}/tools/with-compositor ${CMAKE_BINARY_DIR}/wine-run $<TARGET_FILE:${name}>
              --gtest_brief=1
      WORKING_DIRECTORY ${CARROWFOLD_BIN_DIR})
  else()
    add_test(NAME ${name} COMMAND ${name} --gtest_brief=1 WORKING_DIRECTORY ${CARROWFOLD_BIN_DIR})
  endif()
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
    ENVIRONMENT "CARROWFOLD_TEST_DATA=${CMAKE_SOURCE_DIR}/tests;CARROWFOLD_BUILD_DIR=${CMAKE_BINARY_DIR}")
  carrowfold_test_results(${name})
  if(T_COMPOSITOR)
    set_tests_properties(${name} PROPERTIES RUN_SERIAL TRUE)
  endif()
  if(T_ENGINE_LOCK)
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK brennock_engine)
  endif()
  if(T_DESKTOP)
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK desktop)
  endif()
  if(T_UNMANAGED_WINDOWS)
    set_property(GLOBAL APPEND PROPERTY CARROWFOLD_UNMANAGED_WINDOWS ${name})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED unmanaged_windows)
  endif()
  cmake_language(DEFER GET_CALL carrowfold_sessions pending)
  if(NOT pending)
    cmake_language(DEFER ID carrowfold_sessions CALL carrowfold_session_groups)
  endif()
endfunction()

# At the end of each folder: the locks of one Wine session (its display with mouse and keyboard,
# the engine's named mutex, the program's settings, the clipboard) become one session of ctest's
# resource "session" (tools/in-session starts them, wine-run enters the one given), so that tests
# holding them run side by side in different sessions instead of one after another. A test that
# runs alone (RUN_SERIAL) needs no session: it runs in session 0, where its display is the run's
# first. Run the suite through tools/test, which hands ctest the sessions; a bare ctest would not
# keep those tests apart.
function(carrowfold_session_groups)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    get_test_property(${test} RESOURCE_LOCK locks)
    if(NOT locks)
      continue()
    endif()
    set(session_locks desktop brennock_engine carrowfold_program clipboard)
    set(others ${locks})
    list(REMOVE_ITEM others ${session_locks})
    if(others STREQUAL locks)
      continue()
    endif()
    set_property(TEST ${test} PROPERTY RESOURCE_LOCK ${others})
    get_test_property(${test} RUN_SERIAL serial)
    if(NOT serial)
      set_property(TEST ${test} PROPERTY RESOURCE_GROUPS "session:1")
    endif()
  endforeach()
endfunction()

# Once every test is known: a fixture enters the UNMANAGED_WINDOWS binaries' setting in the build
# tree's prefixes (every session's) before they run.
function(carrowfold_unmanaged_windows_fixture)
  get_property(names GLOBAL PROPERTY CARROWFOLD_UNMANAGED_WINDOWS)
  if(NOT names)
    return()
  endif()
  set(reg "REGEDIT4\n")
  foreach(name ${names})
    string(APPEND reg "\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\${name}.exe\\X11 Driver]\n"
           "\"Managed\"=\"N\"\n")
  endforeach()
  file(WRITE ${CMAKE_BINARY_DIR}/unmanaged-windows.reg "${reg}")
  add_test(NAME unmanaged_windows_register
    COMMAND ${CMAKE_BINARY_DIR}/wine-run --all-sessions regedit /S unmanaged-windows.reg
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(unmanaged_windows_register PROPERTIES FIXTURES_SETUP unmanaged_windows)
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL carrowfold_unmanaged_windows_fixture)

# The program's pictures: drawn at build time by app/res/pictures/make_pictures.py into this folder
# (target carrowfold_pictures, made in app/), where the program's resource script finds them.
set(CARROWFOLD_PICTURES_DIR ${CMAKE_BINARY_DIR}/pictures)

# carrowfold_program_resources(<target> <resource script>): the target compiles the program's
# resource script (the program itself, tests and galleries that load its resources): it finds
# the pictures through its include path and is compiled again when they change (the scripts it includes
# are tracked for every script of the tree: root CMakeLists.txt).
function(carrowfold_program_resources target rc_file)
  add_dependencies(${target} carrowfold_pictures)
  target_include_directories(${target} PRIVATE $<$<COMPILE_LANGUAGE:RC>:${CARROWFOLD_PICTURES_DIR}>)
  set_source_files_properties(${rc_file} PROPERTIES OBJECT_DEPENDS
    "${CMAKE_SOURCE_DIR}/app/res/Carrowfold.ico;${CARROWFOLD_PICTURES_DIR}/pictures.stamp")
endfunction()

# carrowfold_targets_below(<dir> <out-var>): every target declared in <dir> and the folders below it.
function(carrowfold_targets_below dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    carrowfold_targets_below(${subdir} below)
    list(APPEND targets ${below})
  endforeach()
  set(${out} ${targets} PARENT_SCOPE)
endfunction()

# carrowfold_shared_fixture(<library> [OBJECT] SOURCES ...): test fixtures that many test binaries,
# benchmarks and galleries list among their sources, compiled once into one library (one per concern)
# with the test binaries' precompiled header and flags. At the end of the configuration
# (carrowfold_use_shared_fixtures) every target that lists one of these sources drops it and links the
# library instead, ahead of its own libraries, so that a binary keeps listing the fixtures it uses and
# a new binary is served without a change. A static library gives a binary only the objects it names;
# OBJECT: every object is linked whole, for a fixture that makes the binary's application object at
# load, which the binary need not name.
function(carrowfold_shared_fixture library)
  cmake_parse_arguments(F "OBJECT" "" "SOURCES" ${ARGN})
  if(F_OBJECT)
    add_library(${library} OBJECT ${F_SOURCES})
  else()
    add_library(${library} STATIC ${F_SOURCES})
  endif()
  target_link_libraries(${library} PRIVATE GTest::gtest)
  target_precompile_headers(${library} REUSE_FROM carrowfold_test_pch)
  foreach(source ${F_SOURCES})
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    set_property(GLOBAL PROPERTY "carrowfold_fixture:${source}" ${library})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY CARROWFOLD_SHARED_FIXTURES ${library})
endfunction()

# Every target that lists a shared fixture's source links its library instead. The
# libraries come first on its link line, the last declared first (a fixture library is declared after
# those it uses), and the target's own libraries after them resolve what the fixtures use.
function(carrowfold_use_shared_fixtures)
  get_property(fixtures GLOBAL PROPERTY CARROWFOLD_SHARED_FIXTURES)
  carrowfold_targets_below(${CMAKE_SOURCE_DIR} targets)
  foreach(target ${targets})
    if(target IN_LIST fixtures)
      continue()
    endif()
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    set(kept)
    set(used)
    foreach(source ${sources})
      set(path ${source})
      if(NOT path MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${source_dir} NORMALIZE)
        get_property(library GLOBAL PROPERTY "carrowfold_fixture:${path}")
      else()
        set(library)
      endif()
      if(library)
        list(APPEND used ${library})
      else()
        list(APPEND kept ${source})
      endif()
    endforeach()
    if(NOT used)
      continue()
    endif()
    set(ordered)
    foreach(library ${fixtures})
      if(library IN_LIST used)
        list(PREPEND ordered ${library})
      endif()
    endforeach()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept})
    get_target_property(libraries ${target} LINK_LIBRARIES)
    if(NOT libraries)
      set(libraries)
    endif()
    set_property(TARGET ${target} PROPERTY LINK_LIBRARIES ${ordered} ${libraries})
    if(NOT type STREQUAL "EXECUTABLE")
      get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
      if(NOT interface)
        set(interface)
      endif()
      set_property(TARGET ${target} PROPERTY INTERFACE_LINK_LIBRARIES ${ordered} ${interface})
    endif()
  endforeach()
endfunction()

# Unity builds: every target's C++ sources (the program's libraries, the test binaries and their
# fixtures, the benchmarks and the galleries) are compiled CARROWFOLD_UNITY_BATCH at a time, each batch
# one translation unit that includes them, so the headers they share (the platform's, the class
# library's, GoogleTest's, the standard library's) are parsed once a batch instead of once a source.
# The batches are written here rather than by CMake's UNITY_BUILD, whose files include the sources by
# absolute path: the compiler cache hashes a file's text, so a clone in another folder would miss every
# batch. These include them relative to the source tree's root (on every target's include path), which
# the cache sees the same from every clone. A source that cannot share a translation unit with others
# is marked SKIP_UNITY_BUILD_INCLUSION where its target is declared, with the reason. A batch is one
# file, so GCC's -Wsubobject-linkage (a class in a header deriving from one of an anonymous namespace,
# which another file including that header would see as a different class) is off for it: the sources
# it includes are not headers, and their test fixtures in anonymous namespaces are meant as they are.
# Off with -DCARROWFOLD_UNITY_BATCH=1 (each source alone, as every header must still compile on its own).
set(CARROWFOLD_UNITY_BATCH 8 CACHE STRING "C++ sources joined into one translation unit (1: none)")

function(carrowfold_unity_sources)
  carrowfold_targets_below(${CMAKE_SOURCE_DIR} targets)
  get_property(fixtures GLOBAL PROPERTY CARROWFOLD_SHARED_FIXTURES)
  foreach(target ${targets})
    # A shared fixture library stays one object a source: a binary links only the fixtures it names,
    # not what a batch would join to them.
    if(target IN_LIST fixtures)
      continue()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    cmake_path(RELATIVE_PATH source_dir BASE_DIRECTORY ${CMAKE_SOURCE_DIR} OUTPUT_VARIABLE in_tree)
    get_target_property(type ${target} TYPE)
    if(in_tree MATCHES "^\\.\\.(/|$)" OR NOT type MATCHES "^(EXECUTABLE|(STATIC|SHARED|MODULE|OBJECT)_LIBRARY)$")
      continue()
    endif()
    get_target_property(sources ${target} SOURCES)
    set(kept)
    set(joined)
    foreach(source ${sources})
      set(path ${source})
      set(join OFF)
      if(path MATCHES "\\.cpp$" AND NOT path MATCHES "^\\$<")
        cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY ${source_dir} NORMALIZE)
        cmake_path(IS_PREFIX CMAKE_SOURCE_DIR ${path} NORMALIZE join)
        if(join)
          get_source_file_property(skip ${path} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
          get_source_file_property(defines ${path} TARGET_DIRECTORY ${target} COMPILE_DEFINITIONS)
          get_source_file_property(options ${path} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
          if(skip OR defines OR options)
            set(join OFF)
          endif()
        endif()
      endif()
      if(join)
        cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${CMAKE_SOURCE_DIR})
        list(APPEND joined ${path})
      else()
        list(APPEND kept ${source})
      endif()
    endforeach()
    list(LENGTH joined count)
    if(count LESS 2 OR CARROWFOLD_UNITY_BATCH LESS 2)
      continue()
    endif()
    set(batch_dir ${CMAKE_BINARY_DIR}/unity/${target})
    set(index 0)
    set(text "")
    set(in_batch 0)
    set(left ${count})
    foreach(path ${joined})
      string(APPEND text "#include \"${path}\"\n")
      math(EXPR in_batch "${in_batch} + 1")
      math(EXPR left "${left} - 1")
      if(in_batch EQUAL CARROWFOLD_UNITY_BATCH OR left EQUAL 0)
        set(batch_file ${batch_dir}/unity_${index}.cpp)
        set(old "")
        if(EXISTS ${batch_file})
          file(READ ${batch_file} old)
        endif()
        if(NOT old STREQUAL text)
          file(WRITE ${batch_file} "${text}")
        endif()
        set_source_files_properties(${batch_file} TARGET_DIRECTORY ${target} PROPERTIES
          COMPILE_OPTIONS -Wno-subobject-linkage)
        list(APPEND kept ${batch_file})
        math(EXPR index "${index} + 1")
        set(text "")
        set(in_batch 0)
      endif()
    endforeach()
    set_property(TARGET ${target} PROPERTY SOURCES ${kept})
  endforeach()
endfunction()
