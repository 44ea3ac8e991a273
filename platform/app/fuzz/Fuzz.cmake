# The libFuzzer target over BMessage::Unflatten, and a bounded run of it
# as a test. libFuzzer needs clang: with clang as the compiler the target
# is built here; otherwise a test first builds it in a clang build tree of
# its own inside this one (fuzz-clang-app/), then another runs it.
set(app_fuzz_dir ${CMAKE_CURRENT_SOURCE_DIR}/fuzz)

if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
	add_executable(message_fuzz ${app_fuzz_dir}/UnflattenFuzzer.cpp)
	target_compile_options(message_fuzz PRIVATE -fsanitize=fuzzer)
	target_link_options(message_fuzz PRIVATE -fsanitize=fuzzer)
	target_link_libraries(message_fuzz PRIVATE vx_app)
	set(app_fuzzer $<TARGET_FILE:message_fuzz>)
else()
	find_program(VX_CLANG clang)
	find_program(VX_CLANGXX clang++)
	if(NOT VX_CLANG OR NOT VX_CLANGXX)
		message(STATUS "app: no clang, the fuzz target is not built")
		return()
	endif()
	set(app_clang_tree ${CMAKE_BINARY_DIR}/fuzz-clang-app)
	set(app_fuzzer ${app_clang_tree}/bin/message_fuzz)
	add_test(NAME app_fuzz_build
		COMMAND ${CMAKE_COMMAND}
			-DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DBINARY_DIR=${app_clang_tree}
			-DCLANG=${VX_CLANG} -DCLANGXX=${VX_CLANGXX}
			-DTARGET=message_fuzz -P ${app_fuzz_dir}/FuzzBuild.cmake)
	set_tests_properties(app_fuzz_build PROPERTIES
		TIMEOUT 1500 FIXTURES_SETUP app_fuzzer)
endif()

add_test(NAME app_fuzz_run
	COMMAND ${CMAKE_COMMAND}
		-DFUZZER=${app_fuzzer} -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/fuzz-run
		-DSECONDS=20 -P ${app_fuzz_dir}/FuzzRun.cmake)
set_tests_properties(app_fuzz_run PROPERTIES
	TIMEOUT 300 FIXTURES_REQUIRED app_fuzzer
	ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/platform/testing/lsan.supp")
