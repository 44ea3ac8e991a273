// The library as installed: a root made by scripts/make-root from this
// build holds the library, its headers, its pkg-config file, its CMake
// package and the sample dictionaries; programs built outside the tree
// against what is installed there, by pkg-config alone or by the CMake
// package alone, run and read the sample texts.
#include "LocaleTestSupport.h"

#include <Command.h>
#include <InstalledBuild.h>

#include <stdlib.h>

#include <fstream>
#include <string>
#include <vector>

using namespace tonguestest;
using vxtest::RunCommand;

namespace {

// The README's example program, built where it stands.
const char* const kProgram = TONGUES_EXAMPLE_TEXTS;

class InstallTest : public LocaleTest {
protected:
	void SetUp() override
	{
		fWork = fRoot.HostPath("/boot/var/tmp/install-test");
		std::string output;
		ASSERT_TRUE(vxtest::MakeWorkRoot(fWork, &fMade, &output)) << output;
	}

	// What the program prints for the language and the keys, run in the
	// made root.
	std::string Texts(const std::string& program,
		const std::vector<std::string>& arguments)
	{
		std::vector<std::string> command = {program};
		command.insert(command.end(), arguments.begin(), arguments.end());
		std::string output;
		EXPECT_TRUE(RunCommand(command,
			vxtest::InstalledRunEnvironment(fMade), &output)) << output;
		return output;
	}

	void ExpectSampleTexts(const std::string& program)
	{
		EXPECT_EQ(Texts(program, {"de", "LOGIN", "CANCEL", "MISSING"}),
			"0 de\nAnmelden\nAbbrechen\nMISSING\n"
			"de=German\nen=English\nfr=French\n");
		EXPECT_EQ(Texts(program, {"fr", "PASSWORD", "QUIT"}),
			"0 fr\nMot de passe\nQuitter\n"
			"de=German\nen=English\nfr=French\n");
		// The choice is the user's, in the made root.
		std::ifstream settings(fMade
			+ "/boot/home/config/settings/Locale settings");
		EXPECT_TRUE(settings.good());
		EXPECT_EQ(Texts(program, {"xx", "QUIT"}),
			std::to_string(B_NAME_NOT_FOUND) + " -\nQUIT\n"
			"de=German\nen=English\nfr=French\n");
	}

	std::string	fWork;
	std::string	fMade;
};

}


TEST_F(InstallTest, AProgramBuiltWithPkgConfigAlone)
{
	std::string output;
	ASSERT_TRUE(vxtest::BuildWithPkgConfig(fMade, {"tongues"},
		kProgram, fWork + "/texts", &output)) << output;
	ExpectSampleTexts(fWork + "/texts");
}


TEST_F(InstallTest, AProgramBuiltWithTheCMakePackageAlone)
{
	std::string output;
	ASSERT_TRUE(vxtest::BuildWithCMakePackage(fMade, "Tongues", "tongues",
		kProgram, fWork + "/project", &output)) << output;
	ExpectSampleTexts(fWork + "/project/build/program");
}
