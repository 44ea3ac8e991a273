// The program itself: its version option, long and short, an option it
// does not know, and the resources it carries.
#include <gtest/gtest.h>

#include <Application.h>
#include <GraphicsDefs.h>
#include <Resources.h>

#include <TempRoot.h>

#include <set>

#include "TVTestSupport.h"

using namespace tvtest;

namespace {

// Compared with the whole of standard output, so the empty lines at both ends count too.
const char* const kVersionText =
	"\n"
	"HTV 1.0d3 Copyright (c) 2001 Olvenmark Software.\n"
	"All rights reserved.\n"
	"\n"
	"Written by Tarvo Olvenmark <tarvo@olvenmark.example>\n"
	"\n";

// RunProgram adds this to the variables inherited from the test process; it does not replace them.
const std::vector<std::string> kEnvironment = { "VORNIX_HEADLESS=1" };

}	// namespace


TEST(Program, VersionOptionPrintsTheVersionAndEnds)
{
	vxtest::TempRoot root;
	for (const char* option : { "-V", "--version" }) {
		std::string output;
		std::string errors;
		EXPECT_EQ(0, RunProgram({ "htv", option }, kEnvironment, &output,
			&errors)) << option;
		EXPECT_EQ(kVersionText, output) << option;
	}
}


TEST(Program, UnknownOptionEndsWithoutTheVersion)
{
	vxtest::TempRoot root;
	std::string output;
	std::string errors;
	// The exit status is 0 here as well, so only the empty standard output and the message on
	// standard error tell this run from one that prints the version.
	EXPECT_EQ(0, RunProgram({ "htv", "--channel=5" }, kEnvironment, &output,
		&errors));
	EXPECT_EQ("", output);
	EXPECT_NE(std::string::npos, errors.find("unrecognized option"))
		<< errors;
}


TEST(Program, CarriesItsIconsAndAlertTexts)
{
	// The tests carry the program's own resources.
	BResources* resources = BApplication::AppResources();
	ASSERT_NE(nullptr, resources);
	struct Case {
		type_code type;
		const char* name;
		int32 side;
	} cases[] = {
		{ 'ICON', "BEOS:L:STD_ICON", 32 },
		{ 'MICN', "BEOS:M:STD_ICON", 16 },
	};
	for (const Case& test : cases) {
		size_t size = 0;
		const uint8* icon = (const uint8*)resources->LoadResource(test.type,
			101, &size);
		ASSERT_NE(nullptr, icon) << test.name;
		// One byte per pixel: 32 x 32 gives 1024 bytes, 16 x 16 gives 256.
		EXPECT_EQ((size_t)(test.side * test.side), size);
		// The same icon must be found by name as well as by number 101. This call writes size
		// again, so the length is checked before it.
		EXPECT_NE(nullptr, resources->LoadResource(test.type, test.name,
			&size));
		// Clear at the corners, the screen's bars in the middle.
		EXPECT_EQ(B_TRANSPARENT_MAGIC_CMAP8, icon[0]);
		EXPECT_EQ(B_TRANSPARENT_MAGIC_CMAP8, icon[test.side * test.side - 1]);
		// The row just below the middle: for side 32 it starts at byte 512 (row 16, column 0) and
		// ends before 544. The set drops repeats, leaving the distinct colours.
		std::set<uint8> colours(icon + test.side * test.side / 2,
			icon + test.side * test.side / 2 + test.side);
		EXPECT_GE(colours.size(), 4u) << test.name;
	}

	for (int32 id : { 1001, 1002, 1003, 1010, 1020, 1030, 1031 }) {
		size_t size = 0;
		EXPECT_NE(nullptr, resources->LoadResource('CSTR', id, &size)) << id;
	}
}
