# A bounded fuzzing run (cmake -P): the fuzzer writes its seed messages,
# then runs for SECONDS seconds. Any crash, sanitizer report, leak or single
# allocation beyond 16 MB (inputs are at most 64 KB) fails the run.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/corpus ${WORK_DIR}/artifacts)
execute_process(COMMAND ${CMAKE_COMMAND} -E env
		VX_FUZZ_SEEDS=${WORK_DIR}/corpus
		${FUZZER} -max_total_time=${SECONDS} -timeout=30 -max_len=65536
		-rss_limit_mb=2048 -malloc_limit_mb=16
		-artifact_prefix=${WORK_DIR}/artifacts/ ${WORK_DIR}/corpus
	RESULT_VARIABLE result)
if(NOT result EQUAL 0)
	message(FATAL_ERROR "the fuzzer found a failure (see ${WORK_DIR}/artifacts)")
endif()
