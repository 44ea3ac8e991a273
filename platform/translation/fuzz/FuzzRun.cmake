# A bounded fuzzing run (cmake -P): seeds of every format are made afresh
# with ImageMagick, then the fuzzer runs for SECONDS seconds. Any crash,
# sanitizer report or leak fails the run.
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/corpus ${WORK_DIR}/artifacts)
set(seeds
	"seed.png|-type|palette"
	"alpha.png|-alpha|set"
	"seed.jpg|-interlace|JPEG"
	"seed.gif|-interlace|GIF"
	"seed.bmp|-type|palette|-compress|RLE"
	"plain.bmp|-define|bmp:subtype=RGB565")
foreach(seed ${seeds})
	string(REPLACE "|" ";" parts "${seed}")
	list(POP_FRONT parts name)
	execute_process(COMMAND convert -size 12x9 -seed 5 plasma:fractal ${parts}
			${WORK_DIR}/corpus/${name}
		RESULT_VARIABLE result)
	if(NOT result EQUAL 0)
		message(FATAL_ERROR "convert could not make the seed ${name}")
	endif()
endforeach()
execute_process(COMMAND ${FUZZER} -max_total_time=${SECONDS} -timeout=30
		-rss_limit_mb=4096 -artifact_prefix=${WORK_DIR}/artifacts/
		${WORK_DIR}/corpus
	RESULT_VARIABLE result)
if(NOT result EQUAL 0)
	message(FATAL_ERROR "the fuzzer found a failure (see ${WORK_DIR}/artifacts)")
endif()
