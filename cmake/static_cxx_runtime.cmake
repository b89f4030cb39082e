# The programs link the C++ library, the GCC support library and RE2 into themselves
# (FBROWSE_STATIC_CXX_RUNTIME, on by default): a pager is small and short-lived, and the shared
# C++ library alone maps a megabyte and runs its stream and locale set-up at every start, where
# the program needs a few of its functions. The C library and terminfo stay shared.
#
# A program's memory is mostly the pages it touches, and the kernel maps the file's pages around
# each one it faults in, so where the code runs matters as much as how much there is. The link
# line keeps what runs together: the program's own code first, then the members of the C++
# library it calls, then RE2 (used only by a pattern search), then the rest of the C++ library
# RE2 pulls in (streams and locales for its error messages), which never runs. Sections are
# collected (--gc-sections) and the relative relocations packed (DT_RELR), so that the dynamic
# loader reads a page of them instead of twenty.
#
# The sanitizer runtimes load the shared C++ library themselves, and two copies of it in one
# process are unsafe, so builds with sanitizers set FBROWSE_STATIC_CXX_RUNTIME off.
include_guard(GLOBAL)
include(CheckLinkerFlag)

option(FBROWSE_STATIC_CXX_RUNTIME "Link the C++ runtime and RE2 into the programs" ON)

if(FBROWSE_STATIC_CXX_RUNTIME)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=libstdc++.a
                  OUTPUT_VARIABLE FBROWSE_CXX_ARCHIVE OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${FBROWSE_CXX_ARCHIVE}" OR NOT EXISTS "${FBROWSE_CXX_ARCHIVE}")
    message(FATAL_ERROR "FBROWSE_STATIC_CXX_RUNTIME: the compiler has no libstdc++.a; "
                        "configure with -DFBROWSE_STATIC_CXX_RUNTIME=OFF")
  endif()
  check_linker_flag(CXX "LINKER:-z,pack-relative-relocs" FBROWSE_LINKER_PACKS_RELOCATIONS)
endif()

# Links `target` (a program) with the C++ runtime in itself. ARCHIVES are the static libraries
# that go after the C++ library's first members (RE2's), in that order; HOT_TEXT a linker script
# that puts the functions it names side by side at the front of the code (src/hot_text.ld, from
# scripts/hot_text.sh), where the linker takes one.
function(fbrowse_link_cxx_runtime_statically target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "HOT_TEXT" "ARCHIVES")
  if(NOT FBROWSE_STATIC_CXX_RUNTIME)
    return()
  endif()
  if(arg_HOT_TEXT)
    check_linker_flag(CXX "LINKER:-T,${arg_HOT_TEXT}" FBROWSE_LINKER_TAKES_HOT_TEXT)
    if(FBROWSE_LINKER_TAKES_HOT_TEXT)
      target_link_options(${target} PRIVATE "LINKER:-T,${arg_HOT_TEXT}")
      set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${arg_HOT_TEXT})
    endif()
  endif()
  set_property(TARGET ${target} PROPERTY FBROWSE_STATIC_CXX_RUNTIME ON)
  target_link_options(${target} PRIVATE -static-libstdc++ -static-libgcc LINKER:--gc-sections
                      LINKER:--as-needed)
  if(FBROWSE_LINKER_PACKS_RELOCATIONS)
    target_link_options(${target} PRIVATE LINKER:-z,pack-relative-relocs)
  endif()
  # The C++ library once here, for the calls of everything before it; the compiler driver names
  # it again at the end for those of the archives after it.
  target_link_libraries(${target} PRIVATE ${FBROWSE_CXX_ARCHIVE} ${arg_ARCHIVES})
endfunction()
