# korvex3_point_test(TEST TARGET DEFINITION VALUE): once tests/ has made the test program TEST,
# it is compiled with DEFINITION="VALUE" (where a built file is) and built after TARGET.
# Tools are added before tests/, so the call waits for the end of the top directory.
function(korvex3_point_test test target definition value)
  # A deferred call reads its variables when it runs: the values go in as bracket arguments.
  cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL korvex3_point_test_now \
    [[${test}]] [[${target}]] [[${definition}]] [[${value}]])")
endfunction()

function(korvex3_point_test_now test target definition value)
  if(TARGET ${test})
    target_compile_definitions(${test} PRIVATE ${definition}="${value}")
    add_dependencies(${test} ${target})
  endif()
endfunction()
