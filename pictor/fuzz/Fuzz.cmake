# The libFuzzer target over icons read from hostile attribute bytes, and a
# bounded run of it as a test: no input may take 10 s or one allocation
# over 64 MB.
vx_add_fuzzer(pictor TARGET pictor_fuzz
	SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/IconFuzzer.cpp
	LIBS pictor vx_testing SECONDS 20 TIMEOUT 10 MALLOC_LIMIT_MB 64)
