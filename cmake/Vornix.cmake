# Helpers shared by every CMakeLists of the tree.
include(GoogleTest)

# vx_kit(<name> [DEPENDS kit...] [LIBS lib...])
# One kit of the platform stand-in: a shared library vx_<name> from
# <name>/src, with <name>/include as its public headers.
function(vx_kit name)
	cmake_parse_arguments(K "" "" "DEPENDS;LIBS" ${ARGN})
	file(GLOB_RECURSE sources CONFIGURE_DEPENDS
		${CMAKE_CURRENT_SOURCE_DIR}/src/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/src/*.c)
	add_library(vx_${name} SHARED ${sources})
	target_include_directories(vx_${name}
		PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/include
		PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
	foreach(dep ${K_DEPENDS})
		target_link_libraries(vx_${name} PUBLIC vx_${dep})
	endforeach()
	if(K_LIBS)
		target_link_libraries(vx_${name} PUBLIC ${K_LIBS})
	endif()
	set_property(GLOBAL APPEND PROPERTY VX_KITS vx_${name})
endfunction()

# vx_add_gtest(<name> SOURCES file... [LIBS lib...] [NO_MAIN])
# A GoogleTest program whose tests CTest runs one by one.
function(vx_add_gtest name)
	cmake_parse_arguments(T "NO_MAIN" "" "SOURCES;LIBS" ${ARGN})
	add_executable(${name} ${T_SOURCES})
	target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock)
	if(NOT T_NO_MAIN)
		target_link_libraries(${name} PRIVATE GTest::gtest_main)
	endif()
	gtest_discover_tests(${name}
		DISCOVERY_TIMEOUT 60
		PROPERTIES TIMEOUT 300
		ENVIRONMENT "VORNIX_BUILD_DIR=${CMAKE_BINARY_DIR};VORNIX_SOURCE_DIR=${CMAKE_SOURCE_DIR};ASAN_OPTIONS=detect_leaks=1;LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/platform/testing/lsan.supp;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()
