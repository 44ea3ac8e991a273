# Builds the fuzz targets TARGETS (separated by commas) in one clang build
# tree (cmake -P).
if(NOT EXISTS ${BINARY_DIR}/build.ninja)
	execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR}
			-G Ninja -DCMAKE_BUILD_TYPE=Debug
			-DCMAKE_C_COMPILER=${CLANG} -DCMAKE_CXX_COMPILER=${CLANGXX}
			-DVORNIX_SANITIZE=ON -DVORNIX_FUZZ=ON
		RESULT_VARIABLE result)
	if(NOT result EQUAL 0)
		file(REMOVE ${BINARY_DIR}/build.ninja)
		message(FATAL_ERROR "configuring the clang tree failed")
	endif()
endif()
string(REPLACE "," ";" targets "${TARGETS}")
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BINARY_DIR}
		--target ${targets}
	RESULT_VARIABLE result)
if(NOT result EQUAL 0)
	message(FATAL_ERROR "building ${TARGETS} failed")
endif()
