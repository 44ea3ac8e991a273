# The libFuzzer target over whole SVG documents, and a bounded run of it as
# a test: 60,000 inputs (about 20 s on an idle core; at most 240 s on a
# busy machine), none of which may take 10 s of CPU time or one allocation
# over 64 MB (an input that hangs without using CPU time is caught after
# 120 s).
vx_add_fuzzer(pictor_svg TARGET pictor_svg_fuzz
	SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/SVGFuzzer.cpp
	LIBS pictor vx_testing RUNS 60000 SECONDS 240 CPU_SECONDS 10 TIMEOUT 120
	MALLOC_LIMIT_MB 64)
