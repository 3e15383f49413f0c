# What keeps a full build short on a small machine: a faster linker where the compiler can use one,
# and precompiled headers of the Qt, standard and GoogleTest headers that most sources parse.
# -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them (e.g. to check that every file
# includes what it uses); -DLUMETRA_FAST_LINKER=OFF links with the compiler's default linker.

option(LUMETRA_FAST_LINKER "Link with lld when the compiler can use it" ON)
if(LUMETRA_FAST_LINKER)
    include(CheckLinkerFlag)
    check_linker_flag(CXX -fuse-ld=lld LUMETRA_HAS_LLD)
    if(LUMETRA_HAS_LLD)
        add_link_options(-fuse-ld=lld)
    else()
        message(STATUS "lld not found: linking with the default linker (scripts/setup installs lld)")
    endif()
endif()

# ccache caches compilations that use a precompiled header only with these sloppiness settings.
if(CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache" AND NOT CMAKE_CXX_COMPILER_LAUNCHER MATCHES "SLOPPINESS")
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env CCACHE_SLOPPINESS=pch_defines,time_macros
        ${CMAKE_CXX_COMPILER_LAUNCHER})
endif()

# The headers nearly every source of the core parses, directly or through our own headers.
set(LUMETRA_PCH_CORE_HEADERS
    <algorithm> <cmath> <functional> <memory> <string> <vector>
    <QByteArray> <QDir> <QFile> <QFileInfo> <QImage> <QObject> <QPainter> <QString> <QStringList>)
# ... and those of the windows.
set(LUMETRA_PCH_WIDGETS_HEADERS ${LUMETRA_PCH_CORE_HEADERS}
    <QApplication> <QCheckBox> <QComboBox> <QDialog> <QLabel> <QLineEdit> <QMouseEvent> <QSpinBox>
    <QTimer> <QWidget>)

# Sets the optimisation and debugging levels of the RelWithDebInfo build (the one the tests run)
# for the targets of the calling folder and its subfolders; a macro, so that it sets the caller's
# variable. A precompiled header is shared only between targets of one folder's flags.
macro(lumetra_relwithdebinfo_flags optimisation debug_info)
    string(REGEX REPLACE "(^| )-O[0-9sgz]?( |$)" " ${optimisation} " CMAKE_CXX_FLAGS_RELWITHDEBINFO
        "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
    string(REGEX REPLACE "(^| )-g[0-9]?( |$)" " ${debug_info} " CMAKE_CXX_FLAGS_RELWITHDEBINFO
        "${CMAKE_CXX_FLAGS_RELWITHDEBINFO}")
endmacro()

# Adds a target that builds a precompiled header of the given headers with no macros but those of
# the given libraries, for targets to share with target_precompile_headers(<target> REUSE_FROM
# <name>). GCC refuses a precompiled header built with a macro its user lacks (it then parses the
# headers again), so the header is built with the fewest macros; its users must match its flags.
function(lumetra_add_precompiled_headers name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "LINK;HEADERS")
    add_library(${name} STATIC ${PROJECT_SOURCE_DIR}/cmake/PrecompiledHeaders.cpp)
    target_link_libraries(${name} PRIVATE ${arg_LINK})
    target_precompile_headers(${name} PRIVATE ${arg_HEADERS})
endfunction()

# A precompiled header must be used with the optimisation it was built with (GCC can crash or worse
# otherwise), so the sources of a target that set their own -O level parse their headers instead.
function(lumetra_skip_pch_for_own_optimisation target)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
        get_source_file_property(options ${source} TARGET_DIRECTORY ${target} COMPILE_OPTIONS)
        if(options MATCHES "(^|;)-O")
            set_source_files_properties(${source} TARGET_DIRECTORY ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        endif()
    endforeach()
endfunction()
