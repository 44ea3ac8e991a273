# The libFuzzer target over whole SVG documents, and a bounded run of it as
# a test: no input may take 10 s or one allocation over 64 MB.
vx_add_fuzzer(pictor_svg TARGET pictor_svg_fuzz
	SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/SVGFuzzer.cpp
	LIBS pictor vx_testing SECONDS 20 TIMEOUT 10 MALLOC_LIMIT_MB 64)
