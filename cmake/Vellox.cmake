# Shared build rules: one INTERFACE target with the common flags, one static library per area,
# one test executable per area.

add_library(vellox_flags INTERFACE)
target_compile_features(vellox_flags INTERFACE cxx_std_20)
target_compile_options(vellox_flags INTERFACE
    -Wall -Wextra -Wno-missing-field-initializers -Wnon-virtual-dtor -Woverloaded-virtual -Wshadow)
# CI turns warnings into errors (scripts/test passes VELLOX_WERROR=ON when CI=true).
option(VELLOX_WERROR "Treat compiler warnings as errors" OFF)
if(VELLOX_WERROR)
    target_compile_options(vellox_flags INTERFACE -Werror)
endif()
target_compile_definitions(vellox_flags INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_USE_QSTRINGBUILDER
    QT_NO_FOREACH
    QT_DISABLE_DEPRECATED_BEFORE=0x060400)
target_include_directories(vellox_flags INTERFACE ${CMAKE_SOURCE_DIR}/src)

# The .cpp files of a folder are compiled a few at a time (vellox_batch_sources below).
option(VELLOX_BATCHED_BUILD "Compile the .cpp files of a folder a few at a time" ON)
set(VELLOX_BATCH_SIZE 8 CACHE STRING "The most .cpp files compiled together")
if(VELLOX_BATCHED_BUILD)
    # This warning is for a class in a header whose base lives in an anonymous namespace; a test
    # fixture in an included .cpp is still defined once.
    target_compile_options(vellox_flags INTERFACE -Wno-subobject-linkage)
endif()

# Debug information stays in .dwo files beside the objects, so the linker does not copy it into every
# executable; gdb reads it from there for backtraces. It is DWARF 4, whose split units binutils' dwp
# packs into one file per program for the debugging package (it cannot pack DWARF 5's).
target_compile_options(vellox_flags INTERFACE $<$<CONFIG:Debug,RelWithDebInfo>:-gsplit-dwarf> $<$<CONFIG:Debug,RelWithDebInfo>:-gdwarf-4>)
# The mold linker, when installed (scripts/install-deps installs it), links the test executables in a
# fraction of the default linker's time.
find_program(VELLOX_MOLD mold)
if(VELLOX_MOLD)
    add_link_options(-fuse-ld=mold)
endif()

# The source tree's path is never compiled in, so that a clone in another folder still hits ccache:
# executables find it at run time in this marker at the top of the build tree (see BuildTree), and
# the resources the build stages beside it.
set(VELLOX_BUILD_RESOURCES_DIR ${CMAKE_BINARY_DIR}/resources)
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/vellox-build-tree CONTENT "@CMAKE_SOURCE_DIR@\n" @ONLY)

# Precompiled headers are off unless asked for. Measured on cold builds, the shared headers (each
# loaded by every compile) made files slower to compile than including what each file uses, and they
# hid missing includes; CI builds without them, so a file that does not include what it uses fails.
option(VELLOX_PRECOMPILED_HEADERS "Build with the shared precompiled headers" OFF)
set(VELLOX_PCH_CORE
    <QtCore/QString> <QtCore/QStringList> <QtCore/QByteArray> <QtCore/QList> <QtCore/QHash> <QtCore/QMap>
    <QtCore/QObject> <QtCore/QDateTime> <QtCore/QJsonDocument> <QtCore/QJsonObject> <QtCore/QJsonArray>
    <QtCore/QFile> <QtCore/QDir> <QtCore/QFileInfo> <QtCore/QRegularExpression> <QtCore/QVariant>
    <memory> <optional> <functional> <vector> <chrono>)
set(VELLOX_PCH_WIDGETS ${VELLOX_PCH_CORE} <QtWidgets/QWidget> <QtWidgets/QLabel> <QtWidgets/QLayout>)
set(VELLOX_PCH_TESTS ${VELLOX_PCH_CORE} <gtest/gtest.h>)

# With precompiled headers on: one header per kind of target, built once and reused by every target
# of that kind (REUSE_FROM): core and painting libraries, widget libraries, tests. A donor carries the
# flags of its kind so that GCC accepts its header for every user.
if(VELLOX_PRECOMPILED_HEADERS)
    file(WRITE ${CMAKE_BINARY_DIR}/generated/PrecompiledHeaderAnchor.cpp "// Gives the header donors a source.\n")
endif()
function(vellox_add_pch_donor kind)
    if(NOT VELLOX_PRECOMPILED_HEADERS)
        return()
    endif()
    cmake_parse_arguments(ARG "" "" "HEADERS;LIBS" ${ARGN})
    add_library(vellox_pch_${kind} OBJECT ${CMAKE_BINARY_DIR}/generated/PrecompiledHeaderAnchor.cpp)
    target_link_libraries(vellox_pch_${kind} PRIVATE vellox_flags ${ARG_LIBS})
    target_precompile_headers(vellox_pch_${kind} PRIVATE ${ARG_HEADERS})
    set_target_properties(vellox_pch_${kind} PROPERTIES AUTOMOC OFF)
endfunction()
# Gives <target> the precompiled header of <kind> (core, widgets or tests) when they are on.
function(vellox_use_pch target kind)
    if(VELLOX_PRECOMPILED_HEADERS)
        target_precompile_headers(${target} REUSE_FROM vellox_pch_${kind})
    endif()
endfunction()
vellox_add_pch_donor(core HEADERS ${VELLOX_PCH_CORE} LIBS Qt6::Core)
vellox_add_pch_donor(widgets HEADERS ${VELLOX_PCH_WIDGETS} LIBS Qt6::Widgets)
if(VELLOX_BUILD_TESTS)
    vellox_add_pch_donor(tests HEADERS ${VELLOX_PCH_TESTS} LIBS Qt6::Core vellox_qttest GTest::gtest)
endif()

# Qt Test without the absolute source and build paths that Qt6::Test defines on every compile line
# (for QFINDTESTDATA, which the tests do not use): those would keep a clone's build out of ccache.
add_library(vellox_qttest INTERFACE)
target_include_directories(vellox_qttest SYSTEM INTERFACE $<TARGET_PROPERTY:Qt6::Test,INTERFACE_INCLUDE_DIRECTORIES>)
target_compile_definitions(vellox_qttest INTERFACE QT_TESTLIB_LIB)
target_link_libraries(vellox_qttest INTERFACE $<LINK_ONLY:Qt6::Test> Qt6::Core)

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

# Folders own their sources: a target registered for a folder gets every .cpp/.h below it,
# recursively, except the sub-folders that another target of the same CMakeLists registers, so a
# file in a new sub-folder can never be left out of the build. The sources are handed out once the
# registering CMakeLists has been read, so a nested folder may be registered before or after its
# parent.
function(vellox_claim_folder target dir)
    set_property(DIRECTORY APPEND PROPERTY VELLOX_CLAIMED_TARGETS ${target})
    set_property(DIRECTORY APPEND PROPERTY VELLOX_CLAIMED_DIRS ${dir})
    get_property(deferred DIRECTORY PROPERTY VELLOX_CLAIMS_DEFERRED)
    if(NOT deferred)
        set_property(DIRECTORY PROPERTY VELLOX_CLAIMS_DEFERRED TRUE)
        cmake_language(DEFER CALL vellox_assign_claimed_sources)
    endif()
endfunction()

# The .cpp/.h files below <dir> (relative to the current source folder), recursively.
function(vellox_glob_folder out dir)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.h)
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

function(vellox_assign_claimed_sources)
    get_property(targets DIRECTORY PROPERTY VELLOX_CLAIMED_TARGETS)
    get_property(dirs DIRECTORY PROPERTY VELLOX_CLAIMED_DIRS)
    list(LENGTH targets count)
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
        list(GET targets ${i} target)
        list(GET dirs ${i} dir)
        vellox_glob_folder(found ${dir})
        set(sources "")
        foreach(file ${found})
            file(RELATIVE_PATH relative ${CMAKE_CURRENT_SOURCE_DIR} ${file})
            set(owned TRUE)
            foreach(other ${dirs})
                string(FIND "${relative}" "${other}/" at)
                string(FIND "${other}/" "${dir}/" nested)
                if(at EQUAL 0 AND nested EQUAL 0 AND NOT other STREQUAL dir)
                    set(owned FALSE)
                endif()
            endforeach()
            if(owned)
                list(APPEND sources ${file})
            endif()
        endforeach()
        if(NOT sources)
            message(FATAL_ERROR "${target}: every file below ${dir}/ belongs to a nested folder's target")
        endif()
        target_sources(${target} PRIVATE ${sources})
        vellox_refresh_automoc(${target} "${sources}")
        vellox_batch_sources(${target} "${sources}")
    endforeach()
endfunction()

# Batched compiles: the .cpp files of one folder are compiled together, a few at a time, through a
# generated file that includes them. Parsing the Qt and test headers once per batch instead of once
# per file is most of a cold build's time. The generated files name the sources by a path relative to
# themselves, so that they read the same in every clone and the compiler cache still hits across
# clones (CMake's own unity builds write absolute paths). Files of one batch share a translation unit:
# helpers in anonymous namespaces must have names of their own within the folder.
function(vellox_batch_sources target sources)
    if(NOT VELLOX_BATCHED_BUILD)
        return()
    endif()
    set(batch_dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_batches)
    set(written "")
    set(batch "")
    set(batch_folder "")
    set(number 0)
    # The globbed sources come sorted, so the files of one folder are next to each other.
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    # A file given definitions, options or include folders of its own stays alone: they apply to
    # its own compile, never to a batch that includes it.
    foreach(file ${sources})
        foreach(property COMPILE_DEFINITIONS COMPILE_OPTIONS INCLUDE_DIRECTORIES)
            get_source_file_property(value "${file}" ${property})
            if(value)
                list(REMOVE_ITEM sources "${file}")
                break()
            endif()
        endforeach()
    endforeach()
    # A file that another target of this folder also compiles stays alone: whether a file is only
    # included is a property of the file, not of one target.
    get_property(neighbours DIRECTORY PROPERTY BUILDSYSTEM_TARGETS)
    foreach(other ${neighbours})
        if(other STREQUAL target)
            continue()
        endif()
        get_target_property(other_sources ${other} SOURCES)
        foreach(shared ${other_sources})
            get_filename_component(shared "${shared}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
            list(REMOVE_ITEM sources "${shared}")
        endforeach()
    endforeach()
    list(APPEND sources "<end>")
    foreach(file ${sources})
        get_filename_component(folder "${file}" DIRECTORY)
        list(LENGTH batch size)
        if(batch AND (NOT folder STREQUAL batch_folder OR size GREATER_EQUAL VELLOX_BATCH_SIZE))
            if(size GREATER 1)
                set(content "// Generated by CMake: these files are compiled together.\n")
                foreach(member ${batch})
                    file(RELATIVE_PATH relative ${batch_dir} ${member})
                    string(APPEND content "#include \"${relative}\"\n")
                endforeach()
                set(output ${batch_dir}/batch_${number}.cpp)
                # Rewritten only when its list changes, so that an unchanged batch is not recompiled.
                file(CONFIGURE OUTPUT ${output} CONTENT "${content}")
                set_source_files_properties(${batch} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
                target_sources(${target} PRIVATE ${output})
                list(APPEND written ${output})
                math(EXPR number "${number} + 1")
            endif()
            set(batch "")
        endif()
        set(batch_folder "${folder}")
        list(APPEND batch ${file})
    endforeach()
    # Batches of files that were removed or regrouped are not left behind.
    file(GLOB stale ${batch_dir}/batch_*.cpp)
    foreach(old ${stale})
        if(NOT old IN_LIST written)
            file(REMOVE ${old})
        endif()
    endforeach()
endfunction()

# vellox_add_area(<target> DIR <src dir> [UI | PAINTING] LIBS <libs...>)
# Sources are every .cpp/.h below DIR, recursively, less the folders of nested areas, so that areas
# grow without editing lists. UI areas (src/ui) may link Qt Widgets; PAINTING areas may link Qt Gui
# to draw pictures and PDFs; every other area links neither (checked when src/ has been read).
function(vellox_add_area target)
    cmake_parse_arguments(ARG "UI;PAINTING" "DIR" "LIBS" ${ARGN})
    set(kind core)
    if(ARG_UI)
        set(kind ui)
    elseif(ARG_PAINTING)
        set(kind painting)
    endif()
    get_property(areas GLOBAL PROPERTY VELLOX_AREAS)
    if(NOT areas)
        cmake_language(DEFER CALL vellox_check_area_qt_links)
    endif()
    set_property(GLOBAL APPEND PROPERTY VELLOX_AREAS ${target})
    vellox_glob_folder(sources ${ARG_DIR})
    if(NOT sources)
        # An area with no code yet: a link-only stand-in so that later areas can name it already.
        add_library(${target} INTERFACE)
        set_property(TARGET ${target} PROPERTY VELLOX_AREA_KIND ${kind})
        target_link_libraries(${target} INTERFACE vellox_flags ${ARG_LIBS})
        return()
    endif()
    add_library(${target} STATIC)
    set_property(TARGET ${target} PROPERTY VELLOX_AREA_KIND ${kind})
    vellox_claim_folder(${target} ${ARG_DIR})
    target_link_libraries(${target} PUBLIC vellox_flags ${ARG_LIBS})
    if(ARG_UI)
        vellox_use_pch(${target} widgets)
    else()
        vellox_use_pch(${target} core)
    endif()
endfunction()

# vellox_add_tests(<area> [WIDGETS] LIBS <libs...>)
# Every .cpp below tests/<area> (less the folders of nested test areas) becomes part of one
# executable, tests_<area>.
function(vellox_add_tests area)
    cmake_parse_arguments(ARG "WIDGETS" "" "LIBS" ${ARGN})
    string(REPLACE "/" "_" name "${area}")
    vellox_glob_folder(sources ${area})
    if(NOT sources)
        return()
    endif()
    add_executable(tests_${name})
    vellox_claim_folder(tests_${name} ${area})
    if(ARG_WIDGETS)
        target_link_libraries(tests_${name} PRIVATE vellox_test_main_widgets)
    else()
        target_link_libraries(tests_${name} PRIVATE vellox_test_main_core)
    endif()
    target_link_libraries(tests_${name} PRIVATE vellox_testsupport ${ARG_LIBS})
    vellox_use_pch(tests_${name} tests)
    gtest_discover_tests(tests_${name}
        DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;VELLOX_UNIT_TEST=1" TIMEOUT 300)
endfunction()

# The layers of the libraries and their check.
include(${CMAKE_CURRENT_LIST_DIR}/VelloxLayers.cmake)

# Layering: only UI areas link Qt Widgets, and only UI and PAINTING areas link Qt Gui, directly or
# through another library. Runs once src/ has been read, so every link is known.
function(vellox_check_area_qt_links)
    get_property(areas GLOBAL PROPERTY VELLOX_AREAS)
    foreach(area ${areas})
        get_target_property(kind ${area} VELLOX_AREA_KIND)
        set(forbidden Qt6::Widgets)
        if(kind STREQUAL "core")
            list(APPEND forbidden Qt6::Gui)
        elseif(kind STREQUAL "ui")
            set(forbidden "")
        endif()
        vellox_link_closure(closure ${area})
        foreach(module ${forbidden})
            if(module IN_LIST closure)
                message(FATAL_ERROR "${area} is a ${kind} area but links ${module}; "
                    "only src/ui areas link Qt Widgets, and only UI and PAINTING areas link Qt Gui.")
            endif()
        endforeach()
    endforeach()
endfunction()
