# The libFuzzer target over whole SVG documents, and a bounded run of it as
# a test.
vx_add_fuzzer(pictor_svg TARGET pictor_svg_fuzz
	SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/SVGFuzzer.cpp
	LIBS pictor vx_testing SECONDS 20)
