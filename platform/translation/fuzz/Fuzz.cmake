# The libFuzzer target over GetBitmap, and a bounded run of it as a test.
# libFuzzer needs clang: with clang as the compiler the target is built
# here; otherwise a test first builds it in a clang build tree of its own
# inside this one (fuzz-clang-translation/), then another runs it.
set(fuzz_dir ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
	add_executable(translation_fuzz ${fuzz_dir}/GetBitmapFuzzer.cpp)
	target_compile_options(translation_fuzz PRIVATE -fsanitize=fuzzer)
	target_link_options(translation_fuzz PRIVATE -fsanitize=fuzzer)
	target_link_libraries(translation_fuzz PRIVATE vx_translation)
	target_include_directories(translation_fuzz PRIVATE
		${CMAKE_CURRENT_SOURCE_DIR}/src)
	set(fuzzer $<TARGET_FILE:translation_fuzz>)
else()
	find_program(VX_CLANG clang)
	find_program(VX_CLANGXX clang++)
	if(NOT VX_CLANG OR NOT VX_CLANGXX)
		message(STATUS "translation: no clang, the fuzz target is not built")
		return()
	endif()
	set(clang_tree ${CMAKE_BINARY_DIR}/fuzz-clang-translation)
	set(fuzzer ${clang_tree}/bin/translation_fuzz)
	add_test(NAME translation_fuzz_build
		COMMAND ${CMAKE_COMMAND}
			-DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DBINARY_DIR=${clang_tree}
			-DCLANG=${VX_CLANG} -DCLANGXX=${VX_CLANGXX}
			-P ${fuzz_dir}/FuzzBuild.cmake)
	set_tests_properties(translation_fuzz_build PROPERTIES
		TIMEOUT 1500 FIXTURES_SETUP translation_fuzzer)
endif()

add_test(NAME translation_fuzz_run
	COMMAND ${CMAKE_COMMAND}
		-DFUZZER=${fuzzer} -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/fuzz-run
		-DSECONDS=30 -P ${fuzz_dir}/FuzzRun.cmake)
set_tests_properties(translation_fuzz_run PROPERTIES
	TIMEOUT 300 FIXTURES_REQUIRED translation_fuzzer
	ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/platform/testing/lsan.supp")
