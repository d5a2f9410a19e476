# kavro_test(<name> SOURCES <files...> LIBS <targets...> [QT])
# One test file (or a small group) is one CTest entry, linked against the
# library it exercises. QT marks a test that needs the offscreen platform.
function(kavro_test name)
  cmake_parse_arguments(KT "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${KT_SOURCES} ${KAVRO_LSAN_SOURCE})
  target_link_libraries(${name} PRIVATE ${KT_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  add_test(NAME ${name} COMMAND ${name})
  set(env "KAVRO_SOURCE_DIR=${PROJECT_SOURCE_DIR}" "KAVRO_RUNTIME_DIR=${KAVRO_RUNTIME_DIR}")
  if(KT_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen"
                    "FONTCONFIG_FILE=${KAVRO_RUNTIME_DIR}/fonts/fonts.conf")
  endif()
  # The sanitizers make the kill and power-cut loops of the case store some
  # five times slower: ten minutes would end them half-way.
  set(timeout 600)
  if(KAVRO_SANITIZE)
    set(timeout 3600)
  endif()
  set_tests_properties(${name} PROPERTIES ENVIRONMENT "${env}" TIMEOUT ${timeout})
endfunction()

# kavro_bench(<name> SOURCES <files...> LIBS <targets...>)
function(kavro_bench name)
  cmake_parse_arguments(KB "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${KB_SOURCES} ${KAVRO_LSAN_SOURCE})
  target_link_libraries(${name} PRIVATE ${KB_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()
