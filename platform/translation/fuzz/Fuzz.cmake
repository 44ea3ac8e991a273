# The libFuzzer target over GetBitmap, and a bounded run of it as a test
# whose seeds are images of every format.
vx_add_fuzzer(translation TARGET translation_fuzz
	SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/GetBitmapFuzzer.cpp
	LIBS vx_translation
	INCLUDES ${CMAKE_CURRENT_SOURCE_DIR}/src SECONDS 30
	RUN ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/FuzzRun.cmake)
