# Stages the resources a build tree runs on (cmake -DSOURCE=<resources> -DDEST=<build>/resources
# -DPYTHON=<interpreter> -P StageResources.cmake).
#
# Every entry of the source resources is linked into DEST, except the document engine's package,
# which is copied and compiled to bytecode there: the bridge runs the engine with
# PYTHONDONTWRITEBYTECODE, so without shipped bytecode every run would compile the engine's modules
# again. Nothing is written into the source tree.
cmake_minimum_required(VERSION 3.25)
foreach(var SOURCE DEST PYTHON)
    if(NOT ${var})
        message(FATAL_ERROR "StageResources.cmake needs -D${var}=...")
    endif()
endforeach()

set(engine_rel Python/document_engine)

# Links every entry of `from` into `to`, but `skip`; links whose entry went are removed.
function(link_entries from to skip)
    file(MAKE_DIRECTORY ${to})
    file(GLOB wanted RELATIVE ${from} ${from}/*)
    file(GLOB present RELATIVE ${to} LIST_DIRECTORIES true ${to}/*)
    foreach(name ${present})
        if(IS_SYMLINK ${to}/${name} AND NOT name IN_LIST wanted)
            file(REMOVE ${to}/${name})
        endif()
    endforeach()
    foreach(name ${wanted})
        if(name STREQUAL skip)
            continue()
        endif()
        if(NOT IS_SYMLINK ${to}/${name})
            file(REMOVE_RECURSE ${to}/${name})
            file(CREATE_LINK ${from}/${name} ${to}/${name} SYMBOLIC)
        endif()
    endforeach()
endfunction()

link_entries(${SOURCE} ${DEST} Python)
link_entries(${SOURCE}/Python ${DEST}/Python document_engine)

# The package afresh: its modules only (no bytecode a developer's own runs left in the source tree).
file(REMOVE_RECURSE ${DEST}/${engine_rel})
file(GLOB modules ${SOURCE}/${engine_rel}/*.py)
file(COPY ${modules} DESTINATION ${DEST}/${engine_rel})
# Hash-checked bytecode: used only while it matches its module's text, whatever the file times say.
execute_process(
    COMMAND ${PYTHON} -I -m compileall -q --invalidation-mode checked-hash ${DEST}/${engine_rel}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "Could not compile the document engine's modules (${PYTHON}: ${status})")
endif()
