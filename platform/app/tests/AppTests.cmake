# The kit's tests, and the programs they start (built into bin/).
set(app_test_programs peer)
foreach(program ${app_test_programs})
	add_executable(app_test_${program} tests/programs/${program}.cpp)
	target_link_libraries(app_test_${program} PRIVATE vx_app)
endforeach()

file(GLOB app_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
vx_add_gtest(app_tests SOURCES ${app_tests} LIBS vx_app vx_testing vx_apptesting)
target_include_directories(app_tests PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/src)
# instantiate_object() finds the tests' own classes by their symbols.
set_target_properties(app_tests PROPERTIES ENABLE_EXPORTS ON)
foreach(program ${app_test_programs})
	add_dependencies(app_tests app_test_${program})
endforeach()
add_dependencies(app_tests installapp sendmessage)
