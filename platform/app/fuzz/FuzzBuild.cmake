# Builds the fuzz targets TARGETS (separated by commas) in one clang build
# tree (cmake -P).
# The tree is a unity build: each library's sources are compiled a batch at
# a time, so the headers they share are read once per batch instead of once
# per file, which cut the tree's compile time by about two thirds. Names
# private to a source file must therefore differ from those of the other
# files of its library.
set(unity FALSE)
if(EXISTS ${BINARY_DIR}/CMakeCache.txt)
	file(STRINGS ${BINARY_DIR}/CMakeCache.txt unity
		REGEX "^CMAKE_UNITY_BUILD:BOOL=ON$")
endif()
if(NOT EXISTS ${BINARY_DIR}/build.ninja OR NOT unity)
	execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${BINARY_DIR}
			-G Ninja -DCMAKE_BUILD_TYPE=Debug
			-DCMAKE_C_COMPILER=${CLANG} -DCMAKE_CXX_COMPILER=${CLANGXX}
			-DVORNIX_SANITIZE=ON -DVORNIX_FUZZ=ON -DCMAKE_UNITY_BUILD:BOOL=ON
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
