# Shared helpers for the Testavia build.

# The headers most of the application's sources include, precompiled once per
# build (src/CMakeLists.txt: tav_pch, reused by every module library and
# `app`; the tests' own on top of them, tests/CMakeLists.txt). A header
# belongs here when many sources include it and it takes long to parse.
set(TAV_PCH_HEADERS
  <algorithm> <functional> <memory> <optional> <utility> <vector>
  <QByteArray> <QDateTime> <QDir> <QFile> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject>
  <QList> <QObject> <QPointer> <QString> <QStringList> <QUrl> <QVariant>
  <QQmlEngine> <QQuickItem> <QQuickWindow> <QtQml/qqmlregistration.h>
  <QCoroTask> <QCoroSignal>
  <nlohmann/json.hpp>)

# The labels whose tests also run in the sanitizer build (`ctest --preset asan`
# runs the label `sanitize`): code that reads outside input, crosses into the
# native core or manages memory and lifetimes by hand. The pages' tests drive
# Qt Quick and run in the normal build only; the sanitizer build compiles the
# test executables of this list alone.
set(TAV_SANITIZE_LABELS
  assets attachments auth bindings bindings-real business-export catalogue core customer-surface
  emulator event-stream export host identifiers inbox-data inheritor keystore l10n onboarding onboarding-controller
  prefs repository schema-i18n search secure-http session updater walkthrough-store)

# tav_add_gtest(<name> LABELS <label>... SOURCES <file>... [LIBS <lib>...] [ENV <k=v>...])
# Registers the GoogleTest test <name> with ctest; its cases run from
# <build>/bin/tests.
#
# A test on the shared test main (LIBS with tav_test_support or
# tav_signed_in_support) is compiled as the object library <name>, with the
# test support's precompiled header, and linked with the other tests of its
# folder into one executable, tav_tests_<folder>: one link and one type
# scan per folder. ctest runs that executable as <name> with
# TAV_TEST_SOURCES naming <name>'s sources, and the test main keeps the cases
# those files define (and GTEST_FILTER's), so each test runs the cases it ran
# alone. Settings made afterwards on the target <name>
# (target_compile_definitions, target_sources, add_dependencies, ...) and
# on the test <name> apply as before. Any other test (its own main, or
# GTest::gtest_main) stays an executable of its own; so does a test with a
# source file of the same name as one already in the folder's executable.
function(tav_add_gtest name)
  cmake_parse_arguments(T "" "" "LABELS;SOURCES;LIBS;ENV" ${ARGN})
  find_package(GTest REQUIRED)
  # Whether the sanitizer build runs it: one of its labels is listed.
  set(_labels ${T_LABELS})
  set(_unlisted ${T_LABELS})
  list(REMOVE_ITEM _unlisted ${TAV_SANITIZE_LABELS})
  set(_sanitize FALSE)
  if(NOT _unlisted STREQUAL T_LABELS)
    set(_sanitize TRUE)
    list(APPEND _labels sanitize)
  endif()

  # The folder's executable; in the sanitizer build the tests it does not
  # run go in a second one, built only on request.
  get_filename_component(_group "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  if(TESTAVIA_SANITIZE AND NOT _sanitize)
    string(APPEND _group "_unsanitized")
  endif()
  set(_names)
  foreach(_source IN LISTS T_SOURCES)
    if(_source MATCHES "\\.(cpp|cc|cxx)$")
      get_filename_component(_base "${_source}" NAME)
      list(APPEND _names "${_base}")
    endif()
  endforeach()
  get_property(_taken GLOBAL PROPERTY TAV_TEST_GROUP_SOURCES_${_group})
  set(_unclaimed ${_names})
  list(REMOVE_ITEM _unclaimed ${_taken})

  if(("tav_test_support" IN_LIST T_LIBS OR "tav_signed_in_support" IN_LIST T_LIBS)
     AND NOT "GTest::gtest_main" IN_LIST T_LIBS AND _unclaimed STREQUAL _names)
    set(_exe "tav_tests_${_group}")
    add_library(${name} OBJECT ${T_SOURCES})
    target_precompile_headers(${name} REUSE_FROM tav_test_support)
    # moc only for the tests that declare a type of their own.
    set(_moc OFF)
    foreach(_source IN LISTS T_SOURCES)
      get_filename_component(_path "${_source}" ABSOLUTE)
      file(STRINGS "${_path}" _hits REGEX "Q_OBJECT|Q_GADGET|Q_NAMESPACE")
      if(_hits)
        set(_moc ON)
      endif()
    endforeach()
    set_target_properties(${name} PROPERTIES AUTOMOC ${_moc} AUTOUIC OFF)
    if(NOT TARGET ${_exe})
      add_executable(${_exe})
      set_target_properties(${_exe} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin/tests" AUTOMOC OFF AUTOUIC OFF)
      if(TESTAVIA_SANITIZE AND NOT _sanitize)
        set_target_properties(${_exe} PROPERTIES EXCLUDE_FROM_ALL ON)
      endif()
    endif()
    target_link_libraries(${_exe} PRIVATE ${name})
    set_property(GLOBAL APPEND PROPERTY TAV_TEST_GROUP_SOURCES_${_group} ${_names})
    set(_env "TAV_TEST_SOURCES=$<JOIN:$<FILTER:$<TARGET_PROPERTY:${name},SOURCES>,INCLUDE,\\.(cpp|cc|cxx)$>,:>;")
  else()
    set(_exe ${name})
    add_executable(${name} ${T_SOURCES})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin/tests")
    set(_env)
  endif()
  target_link_libraries(${name} PRIVATE GTest::gtest GTest::gmock ${T_LIBS})
  if(TESTAVIA_SANITIZE AND NOT _sanitize)
    set_target_properties(${name} PROPERTIES EXCLUDE_FROM_ALL ON)
  endif()
  set_property(GLOBAL PROPERTY TAV_TEST_EXECUTABLE_${name} ${_exe})
  add_test(NAME ${name} COMMAND ${_exe})
  set_tests_properties(${name} PROPERTIES LABELS "${_labels}"
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_QUICK_BACKEND=software;${_env}${T_ENV}")
endfunction()

# qmlcachegen through cmake/qmlcachegen_stable.sh.in, which makes what it
# writes the same at every run (see there): `tav_stable_qmlcachegen(target)`
# before the target's QML files are added. Where there is no POSIX shell, or
# Qt uses its other compiler, qmlcachegen runs as it is.
function(tav_stable_qmlcachegen target)
  if(CMAKE_HOST_WIN32 OR TARGET Qt6::qmlsc)
    return()
  endif()
  get_target_property(_real Qt6::qmlcachegen IMPORTED_LOCATION)
  if(NOT _real)
    get_target_property(_real Qt6::qmlcachegen IMPORTED_LOCATION_NONE)
  endif()
  if(NOT _real)
    return()
  endif()
  set(TAV_QMLCACHEGEN_REAL "${_real}")
  set(_wrapper "${CMAKE_BINARY_DIR}/tools/qmlcachegen_stable.sh")
  # Written again only when it changes.
  configure_file("${PROJECT_SOURCE_DIR}/cmake/qmlcachegen_stable.sh.in" "${_wrapper}" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  set_target_properties(${target} PROPERTIES QT_QMLCACHEGEN_EXECUTABLE "${_wrapper}")
endfunction()
