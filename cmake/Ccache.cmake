# Use ccache when it is installed. The base directory is the source root so that a fresh clone in
# another folder still hits the cache; precompiled headers need the sloppiness settings below.
find_program(VELLOX_CCACHE ccache)
if(VELLOX_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
        ${VELLOX_CCACHE})
endif()
