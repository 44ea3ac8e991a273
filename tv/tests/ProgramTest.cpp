// The program itself: its version option, long and short, and an option it
// does not know.
#include <gtest/gtest.h>

#include <TempRoot.h>

#include "TVTestSupport.h"

using namespace tvtest;

namespace {

const char* const kVersionText =
	"\n"
	"HTV 1.0d3 Copyright (c) 2001 Olvenmark Software.\n"
	"All rights reserved.\n"
	"\n"
	"Written by Tarvo Olvenmark <tarvo@olvenmark.example>\n"
	"\n";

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
	EXPECT_EQ(0, RunProgram({ "htv", "--channel=5" }, kEnvironment, &output,
		&errors));
	EXPECT_EQ("", output);
	EXPECT_NE(std::string::npos, errors.find("unrecognized option"))
		<< errors;
}
