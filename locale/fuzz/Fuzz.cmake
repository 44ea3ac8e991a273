# The libFuzzer target over dictionary files, and a bounded run of it as a
# test. Under clang the library is instrumented for the target's coverage.
if(VORNIX_FUZZ OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
	target_compile_options(tongues PRIVATE -fsanitize=fuzzer-no-link)
endif()
vx_add_fuzzer(locale TARGET dictionary_fuzz
	SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/DictionaryFuzzer.cpp
	LIBS tongues INCLUDES ${CMAKE_CURRENT_SOURCE_DIR}/source SECONDS 20)
