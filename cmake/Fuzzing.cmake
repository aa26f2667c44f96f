# libFuzzer targets.
#
# pl_add_fuzzer(NAME SOURCES ... LIBS ... [SECONDS n] [CORPUS dirs]
#               [ARGS options]): a libFuzzer target that CTest runs for a
# short while over its corpus folders (the first one receives the new
# inputs), with libFuzzer's options ARGS (-max_len, -dict, ...).
#
# libFuzzer steers by the coverage of the code it runs, so a fuzz target must
# not link the libraries the programs use: those are built without coverage
# and the fuzzer would see only its own harness. Each project library in LIBS,
# and every project library it links in turn, is replaced by a copy of itself
# compiled with -fsanitize=fuzzer-no-link (`<library>_cov`, made once and
# shared by all fuzz targets). Libraries from outside the project (FreeType,
# GraphicsMagick, ...) are linked as Debian built them.
#
# The copies are made when the top folder has been read, so that they take
# every source, option and link that the libraries are given anywhere. The
# outside libraries they link must then be seen from the top folder: packages
# found with find_package are made global here; pkg_check_modules needs
# IMPORTED_TARGET GLOBAL where a fuzzed library uses it.

set(PL_FUZZ_COPY_SUFFIX _cov)
if(PL_FUZZ)
  set(CMAKE_FIND_PACKAGE_TARGETS_GLOBAL ON)
endif()

function(pl_add_fuzzer name)
  if(NOT PL_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "SECONDS;CORPUS" "SOURCES;LIBS;ARGS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 20)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_property(TARGET ${name} PROPERTY PL_FUZZ_LIBS ${F_LIBS})
  set_property(GLOBAL APPEND PROPERTY PL_FUZZ_TARGETS ${name})
  get_property(scheduled GLOBAL PROPERTY PL_FUZZ_LINK_SCHEDULED)
  if(NOT scheduled)
    set_property(GLOBAL PROPERTY PL_FUZZ_LINK_SCHEDULED TRUE)
    cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL _pl_link_fuzzers)
  endif()
  set(corpus_args)
  if(F_CORPUS)
    set(corpus_args ${F_CORPUS})
  endif()
  add_test(NAME ${name} COMMAND ${name} -max_total_time=${F_SECONDS} -rss_limit_mb=2048 ${F_ARGS} ${corpus_args})
  set_tests_properties(${name} PROPERTIES LABELS fuzz)
endfunction()

# True when `target` is a library built by this project (not imported).
function(_pl_is_project_library out target)
  set(result FALSE)
  if(TARGET "${target}")
    get_target_property(imported ${target} IMPORTED)
    get_target_property(aliased ${target} ALIASED_TARGET)
    get_target_property(type ${target} TYPE)
    if(NOT imported AND NOT aliased AND type MATCHES "^(STATIC_LIBRARY|INTERFACE_LIBRARY)$")
      set(result TRUE)
    endif()
  endif()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# A link list (generator expressions included) with every project library
# named in it replaced by its instrumented copy, making the copies it needs.
function(_pl_map_link_list out value)
  # The names in the list: split at list separators and generator expression
  # punctuation ($<LINK_ONLY:a>, $<LINK_GROUP:RESCAN,a;b>).
  string(REGEX REPLACE "\\$<[A-Za-z_]+:" ";" names "${value}")
  string(REGEX REPLACE "[,>]" ";" names "${names}")
  list(REMOVE_DUPLICATES names)
  foreach(lib IN LISTS names)
    if(lib MATCHES "::" AND NOT TARGET "${lib}")
      message(FATAL_ERROR "pl_add_fuzzer: ${lib} is linked by a fuzzed library but is not seen "
                          "from the top folder; import it as a global target")
    endif()
    _pl_is_project_library(is_ours "${lib}")
    if(NOT is_ours)
      continue()
    endif()
    _pl_fuzz_copy(copy ${lib})
    # Replace whole names only; repeat, since neighbouring names share the
    # separator that one match consumes.
    set(before "")
    while(NOT before STREQUAL value)
      set(before "${value}")
      string(REGEX REPLACE "(^|[;,>]|<[A-Za-z_]+:)${lib}($|[;,>])" "\\1${copy}\\2" value "${value}")
    endwhile()
  endforeach()
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

# Makes (once) the instrumented copy of project library `lib`; gives its name.
function(_pl_fuzz_copy out lib)
  set(copy ${lib}${PL_FUZZ_COPY_SUFFIX})
  set(${out} ${copy} PARENT_SCOPE)
  if(TARGET ${copy})
    return()
  endif()
  get_target_property(type ${lib} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    add_library(${copy} INTERFACE)
  else()
    get_target_property(source_dir ${lib} SOURCE_DIR)
    get_target_property(binary_dir ${lib} BINARY_DIR)
    get_target_property(sources ${lib} SOURCES)
    set(abs_sources)
    foreach(src IN LISTS sources)
      if(NOT IS_ABSOLUTE "${src}" AND NOT src MATCHES "^\\$<")
        if(EXISTS "${source_dir}/${src}")
          set(src "${source_dir}/${src}")
        else()
          set(src "${binary_dir}/${src}")
        endif()
      endif()
      list(APPEND abs_sources "${src}")
    endforeach()
    add_library(${copy} STATIC EXCLUDE_FROM_ALL ${abs_sources})
    # The original's own settings replace those of the folder the copy is
    # made in.
    foreach(prop COMPILE_OPTIONS COMPILE_DEFINITIONS INCLUDE_DIRECTORIES COMPILE_FEATURES
                 LINK_OPTIONS LINK_DIRECTORIES)
      get_target_property(v ${lib} ${prop})
      if(v)
        set_property(TARGET ${copy} PROPERTY ${prop} "${v}")
      else()
        set_property(TARGET ${copy} PROPERTY ${prop} "")
      endif()
    endforeach()
    target_compile_options(${copy} PRIVATE -fsanitize=fuzzer-no-link)
    get_target_property(links ${lib} LINK_LIBRARIES)
    if(links)
      _pl_map_link_list(links "${links}")
      set_property(TARGET ${copy} PROPERTY LINK_LIBRARIES "${links}")
    endif()
  endif()
  foreach(prop INTERFACE_COMPILE_OPTIONS INTERFACE_COMPILE_DEFINITIONS INTERFACE_INCLUDE_DIRECTORIES
               INTERFACE_SYSTEM_INCLUDE_DIRECTORIES INTERFACE_COMPILE_FEATURES
               INTERFACE_LINK_OPTIONS INTERFACE_LINK_DIRECTORIES)
    get_target_property(v ${lib} ${prop})
    if(v)
      set_property(TARGET ${copy} PROPERTY ${prop} "${v}")
    endif()
  endforeach()
  get_target_property(links ${lib} INTERFACE_LINK_LIBRARIES)
  if(links)
    _pl_map_link_list(links "${links}")
    set_property(TARGET ${copy} PROPERTY INTERFACE_LINK_LIBRARIES "${links}")
  endif()
endfunction()

# Links each fuzz target to the copies of its libraries.
function(_pl_link_fuzzers)
  get_property(fuzzers GLOBAL PROPERTY PL_FUZZ_TARGETS)
  foreach(fuzzer IN LISTS fuzzers)
    get_target_property(libs ${fuzzer} PL_FUZZ_LIBS)
    if(libs)
      _pl_map_link_list(libs "${libs}")
      target_link_libraries(${fuzzer} PRIVATE ${libs})
    endif()
  endforeach()
endfunction()
