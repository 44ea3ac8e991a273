# Installing libraries for programs built outside this tree: the shared
# library into the root's system library folder, its headers under the
# root's development headers, and the files that find them there: a
# pkg-config file and a CMake package (imported targets Vornix::<target>).
# Every rule is of the component "development", which a made root gets with
# the rest; `cmake --install <build> --component development --prefix <dir>`
# installs only these. The files find the rest relative to themselves, so
# the installed tree can be moved as a whole.
set(VX_LIBRARY_DESTINATION boot/beos/system/lib)
# The development kits lie side by side under boot/beos/Development; the
# link boot/develop names the one in use (the control panel switches it,
# making a root sets it). The Vornix kit holds every header, the BeOS R5
# kit the platform's alone.
set(VX_HEADER_DESTINATION boot/beos/Development/vorn/headers)
set(VX_R5_HEADER_DESTINATION boot/beos/Development/beos/headers)
set(VX_PKGCONFIG_DESTINATION ${VX_LIBRARY_DESTINATION}/pkgconfig)
set(VX_CMAKE_DESTINATION ${VX_LIBRARY_DESTINATION}/cmake)
# From the pkg-config folder up to the installation prefix.
set(VX_PKGCONFIG_PREFIX "\${pcfiledir}/../../../../..")

# Usage requirements that name folders of this tree or libraries found for
# this build hold in the build only: the installed library carries its
# own dependencies, and its headers are installed.
function(_vx_keep_build_only target property keep_regex)
	get_target_property(values ${target} ${property})
	if(NOT values)
		return()
	endif()
	set(kept)
	foreach(value IN LISTS values)
		if(value MATCHES "^\\$<" OR value MATCHES "${keep_regex}")
			list(APPEND kept "${value}")
		else()
			list(APPEND kept "$<BUILD_INTERFACE:${value}>")
		endif()
	endforeach()
	set_property(TARGET ${target} PROPERTY ${property} "${kept}")
endfunction()

# _vx_install_targets(<package> <header subfolder> <target>...)
function(_vx_install_targets package headers)
	foreach(target IN LISTS ARGN)
		_vx_keep_build_only(${target} INTERFACE_INCLUDE_DIRECTORIES "^$")
		_vx_keep_build_only(${target} INTERFACE_LINK_LIBRARIES "^vx_")
		set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN")
	endforeach()
	install(TARGETS ${ARGN} EXPORT ${package}Targets
		LIBRARY DESTINATION ${VX_LIBRARY_DESTINATION} COMPONENT development
		INCLUDES DESTINATION ${headers})
	install(EXPORT ${package}Targets NAMESPACE Vornix::
		DESTINATION ${VX_CMAKE_DESTINATION}/${package}
		COMPONENT development)
endfunction()

# _vx_install_package_files(<package> <pc name> <description> <cflags>
#     <libs> <requires> <find dependency> [<more CMake lines>])
function(_vx_install_package_files package pc description cflags libs
		requires dependency)
	set(more "${ARGN}")
	set(dir ${CMAKE_CURRENT_BINARY_DIR}/package-${package})
	file(WRITE ${dir}/${pc}.pc
"prefix=${VX_PKGCONFIG_PREFIX}
libdir=\${prefix}/${VX_LIBRARY_DESTINATION}
includedir=\${prefix}/${VX_HEADER_DESTINATION}

Name: ${pc}
Description: ${description}
Version: ${PROJECT_VERSION}
Requires: ${requires}
Cflags: ${cflags}
Libs: -L\${libdir} ${libs}
")
	set(find "")
	if(dependency)
		set(find "find_dependency(${dependency} PATHS \"\${CMAKE_CURRENT_LIST_DIR}/..\" NO_DEFAULT_PATH)\n")
	endif()
	file(WRITE ${dir}/${package}Config.cmake
"# ${description}: the imported targets Vornix::<library>.
include(CMakeFindDependencyMacro)
${find}${more}include(\"\${CMAKE_CURRENT_LIST_DIR}/${package}Targets.cmake\")
")
	include(CMakePackageConfigHelpers)
	write_basic_package_version_file(${dir}/${package}ConfigVersion.cmake
		VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
	install(FILES ${dir}/${pc}.pc DESTINATION ${VX_PKGCONFIG_DESTINATION}
		COMPONENT development)
	install(FILES ${dir}/${package}Config.cmake
			${dir}/${package}ConfigVersion.cmake
		DESTINATION ${VX_CMAKE_DESTINATION}/${package}
		COMPONENT development)
endfunction()

# vx_install_platform(): every kit of the platform stand-in, with its
# headers in a folder of its own under headers/be (the kits' headers include
# each other's, so each kit gives all these folders); pkg-config
# "vornix-platform", CMake package VornixPlatform.
function(vx_install_platform)
	# Roots made before the kits were laid out have the headers in a
	# folder at boot/develop, where the link belongs: that folder, holding
	# nothing but what an install put there, goes.
	install(CODE "
		set(develop \"\${CMAKE_INSTALL_PREFIX}/boot/develop\")
		if(IS_DIRECTORY \"\${develop}\" AND NOT IS_SYMLINK \"\${develop}\")
			file(GLOB entries RELATIVE \"\${develop}\" \"\${develop}/*\"
				\"\${develop}/.*\")
			if(entries STREQUAL \"headers\")
				file(REMOVE_RECURSE \"\${develop}\")
			endif()
		endif()" COMPONENT development)
	get_property(kits GLOBAL PROPERTY VX_KITS)
	set(folders)
	set(cflags)
	set(libs)
	foreach(kit IN LISTS kits)
		string(REGEX REPLACE "^vx_" "" name ${kit})
		get_target_property(source ${kit} SOURCE_DIR)
		install(DIRECTORY ${source}/include/
			DESTINATION ${VX_HEADER_DESTINATION}/be/${name}
			COMPONENT development)
		install(DIRECTORY ${source}/include/
			DESTINATION ${VX_R5_HEADER_DESTINATION}/be/${name}
			COMPONENT development)
		list(APPEND folders ${VX_HEADER_DESTINATION}/be/${name})
		string(APPEND cflags " -I\${includedir}/be/${name}")
		string(APPEND libs " -l${kit}")
		get_target_property(definitions ${kit} INTERFACE_COMPILE_DEFINITIONS)
		foreach(definition IN LISTS definitions)
			if(definition)
				string(APPEND cflags " -D${definition}")
			endif()
		endforeach()
	endforeach()
	_vx_install_targets(VornixPlatform "${folders}" ${kits})
	string(STRIP "${cflags}" cflags)
	string(STRIP "${libs}" libs)
	_vx_install_package_files(VornixPlatform vornix-platform
		"The platform kits under the system" "${cflags}" "${libs}" "" "")
endfunction()


# vx_install_library(<target> PACKAGE <CMake package> DESCRIPTION <text>
#     [REQUIRES <pkg-config module>...])
# A library of the system, its public headers from include/ beside its
# CMakeLists, over the platform's kits; pkg-config name: lib<target>'s
# name without "lib" (the target's name). REQUIRES names the outside
# libraries its public headers use.
function(vx_install_library target)
	cmake_parse_arguments(L "" "PACKAGE;DESCRIPTION" "REQUIRES" ${ARGN})
	set(requires vornix-platform)
	# The installed CMake package finds the outside libraries again by
	# pkg-config, under target names of its own.
	set(find_modules "")
	foreach(module IN LISTS L_REQUIRES)
		string(APPEND requires " ${module}")
		string(MAKE_C_IDENTIFIER "VornixRequires_${module}" prefix)
		target_link_libraries(${target}
			INTERFACE $<INSTALL_INTERFACE:PkgConfig::${prefix}>)
		string(APPEND find_modules "pkg_check_modules(${prefix} REQUIRED IMPORTED_TARGET ${module})\n")
	endforeach()
	if(find_modules)
		set(find_modules "find_dependency(PkgConfig)\n${find_modules}")
	endif()
	set(headers ${VX_HEADER_DESTINATION}/${target})
	install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/
		DESTINATION ${headers} COMPONENT development)
	_vx_install_targets(${L_PACKAGE} ${headers} ${target})
	_vx_install_package_files(${L_PACKAGE} ${target} "${L_DESCRIPTION}"
		"-I\${includedir}/${target}" "-l${target}" "${requires}"
		VornixPlatform "${find_modules}")
endfunction()


# The folders of the root from which the kernel loads drivers and the
# display server its graphics-card add-ons.
set(VX_KERNEL_DRIVER_DESTINATION boot/beos/system/add-ons/kernel/drivers/bin)
set(VX_GRAPHICS_ADD_ON_DESTINATION boot/beos/system/add-ons/app_server)

# vx_install_add_on(<target> <folder>)
# A driver or add-on module, named as its target without prefix or suffix
# (as its loader lists it), installed into a folder of the root.
function(vx_install_add_on target folder)
	set_target_properties(${target} PROPERTIES PREFIX "" SUFFIX "")
	install(FILES $<TARGET_FILE:${target}>
		DESTINATION ${folder}
		PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
			GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
endfunction()
