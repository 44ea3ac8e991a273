# A bounded fuzzing run (cmake -P): the fuzzer writes its seed messages,
# then runs for SECONDS seconds, or, with RUNS given, until it has run that
# many inputs (SECONDS then only bounds the whole run, so that a busy
# machine runs the same inputs, more slowly). Any crash, sanitizer report,
# leak, input that takes more than TIMEOUT seconds of wall-clock time (30
# unless given) or, with CPU_SECONDS given, more than that many seconds of
# CPU time (for targets that count it), or single allocation beyond
# MALLOC_LIMIT_MB (16 unless given; inputs are at most 64 KB) fails the run.
if(NOT TIMEOUT)
	set(TIMEOUT 30)
endif()
if(NOT MALLOC_LIMIT_MB)
	set(MALLOC_LIMIT_MB 16)
endif()
set(runs "")
if(RUNS)
	set(runs -runs=${RUNS})
endif()
set(cpu_limit "")
if(CPU_SECONDS)
	set(cpu_limit VX_FUZZ_CPU_SECONDS=${CPU_SECONDS})
endif()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/corpus ${WORK_DIR}/artifacts)
execute_process(COMMAND ${CMAKE_COMMAND} -E env
		VX_FUZZ_SEEDS=${WORK_DIR}/corpus ${cpu_limit}
		${FUZZER} ${runs} -max_total_time=${SECONDS} -timeout=${TIMEOUT}
		-max_len=65536 -rss_limit_mb=2048 -malloc_limit_mb=${MALLOC_LIMIT_MB}
		-artifact_prefix=${WORK_DIR}/artifacts/ ${WORK_DIR}/corpus
	RESULT_VARIABLE result)
if(NOT result EQUAL 0)
	message(FATAL_ERROR "the fuzzer found a failure (see ${WORK_DIR}/artifacts)")
endif()
