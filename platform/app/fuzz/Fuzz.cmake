# The libFuzzer target over BMessage::Unflatten, and a bounded run of it
# as a test.
vx_add_fuzzer(app TARGET message_fuzz
	SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/UnflattenFuzzer.cpp
	LIBS vx_app SECONDS 20
	INCLUDES ${CMAKE_SOURCE_DIR}/platform/testing/include)
