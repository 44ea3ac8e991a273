# The libFuzzer target over icons read from hostile attribute bytes, and a
# bounded run of it as a test.
vx_add_fuzzer(pictor TARGET pictor_fuzz
	SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/IconFuzzer.cpp
	LIBS pictor vx_testing SECONDS 20)
