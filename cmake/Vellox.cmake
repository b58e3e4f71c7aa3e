# Shared build rules: one INTERFACE target with the common flags, one static library per area,
# one test executable per area.

add_library(vellox_flags INTERFACE)
target_compile_features(vellox_flags INTERFACE cxx_std_20)
target_compile_options(vellox_flags INTERFACE -Wall -Wextra -Wno-missing-field-initializers)
target_compile_definitions(vellox_flags INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_USE_QSTRINGBUILDER
    QT_NO_FOREACH
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)
target_include_directories(vellox_flags INTERFACE ${CMAKE_SOURCE_DIR}/src)

# Source-tree paths live in a generated header, never on a compile line, so that a clone in another
# folder still hits ccache. Only tests, benchmarks and AppPaths' build-tree fallback include it.
set(VELLOX_BUILD_RESOURCES_DIR ${CMAKE_BINARY_DIR}/resources)
configure_file(${CMAKE_SOURCE_DIR}/cmake/templates/SourcePaths.h.in
    ${CMAKE_BINARY_DIR}/generated/vellox/SourcePaths.h @ONLY)
add_library(vellox_source_paths INTERFACE)
target_include_directories(vellox_source_paths INTERFACE ${CMAKE_BINARY_DIR}/generated)

set(VELLOX_PCH_CORE
    <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray> <QtCore/QList> <QtCore/QHash> <QtCore/QMap>
    <QtCore/QObject> <QtCore/QDateTime> <QtCore/QJsonDocument> <QtCore/QJsonObject> <QtCore/QJsonArray>
    <QtCore/QFile> <QtCore/QDir> <QtCore/QFileInfo> <QtCore/QRegularExpression> <QtCore/QVariant>
    <memory> <optional> <functional> <vector> <chrono>)
set(VELLOX_PCH_WIDGETS ${VELLOX_PCH_CORE} <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QLayout>)

# Automoc does not notice a header that a glob adds to an existing build tree; forget its stamp
# whenever the list of files changes so that it scans again.
function(vellox_refresh_automoc target sources)
    set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}.sources)
    set(old "")
    if(EXISTS ${list_file})
        file(READ ${list_file} old)
    endif()
    if(NOT old STREQUAL "${sources}")
        file(WRITE ${list_file} "${sources}")
        file(REMOVE ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/timestamp)
    endif()
endfunction()

# vellox_add_area(<target> DIR <src dir> [UI] [ONLY <names...> | EXCLUDE <names...>] LIBS <libs...>)
# Sources are every .cpp/.h under DIR (non-recursive), so that areas grow without editing lists.
# ONLY keeps just the named classes (file names without extension); EXCLUDE leaves them out, so one
# folder can hold a lower-level library and the area built on it.
function(vellox_add_area target)
    cmake_parse_arguments(ARG "UI" "DIR" "LIBS;ONLY;EXCLUDE" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.h)
    if(ARG_ONLY OR ARG_EXCLUDE)
        set(kept "")
        foreach(file ${sources})
            get_filename_component(stem ${file} NAME_WE)
            if(ARG_ONLY)
                if(stem IN_LIST ARG_ONLY)
                    list(APPEND kept ${file})
                endif()
            elseif(NOT stem IN_LIST ARG_EXCLUDE)
                list(APPEND kept ${file})
            endif()
        endforeach()
        set(sources ${kept})
    endif()
    if(NOT sources)
        # An area with no code yet: a link-only stand-in so that later areas can name it already.
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE vellox_flags ${ARG_LIBS})
        return()
    endif()
    add_library(${target} STATIC ${sources})
    vellox_refresh_automoc(${target} "${sources}")
    target_link_libraries(${target} PUBLIC vellox_flags ${ARG_LIBS})
    if(ARG_UI)
        target_precompile_headers(${target} PRIVATE ${VELLOX_PCH_WIDGETS})
    else()
        target_precompile_headers(${target} PRIVATE ${VELLOX_PCH_CORE})
    endif()
endfunction()

# vellox_add_tests(<area> [WIDGETS] LIBS <libs...>)
# Every .cpp under tests/<area> becomes part of one executable, tests_<area>.
function(vellox_add_tests area)
    cmake_parse_arguments(ARG "WIDGETS" "" "LIBS" ${ARGN})
    string(REPLACE "/" "_" name "${area}")
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${area}/*.h)
    if(NOT sources)
        return()
    endif()
    add_executable(tests_${name} ${sources})
    vellox_refresh_automoc(tests_${name} "${sources}")
    if(ARG_WIDGETS)
        target_link_libraries(tests_${name} PRIVATE vellox_test_main_widgets)
    else()
        target_link_libraries(tests_${name} PRIVATE vellox_test_main_core)
    endif()
    target_link_libraries(tests_${name} PRIVATE vellox_testsupport ${ARG_LIBS})
    target_precompile_headers(tests_${name} PRIVATE ${VELLOX_PCH_CORE} <gtest/gtest.h>)
    gtest_discover_tests(tests_${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELLOX_UNIT_TEST=1" TIMEOUT 300)
endfunction()
