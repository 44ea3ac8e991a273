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

const char* const kProgram = R"(#include <GFLocale.h>

#include <stdio.h>

// <language> <key>...: makes the language the preferred one, prints the
// status and the language, each key's text and the loaded languages.
int
main(int argc, char** argv)
{
	if (argc < 2)
		return 2;
	status_t status = set_preferred_language(0, argv[1]);
	const char* language = get_preferred_language();
	printf("%d %s\n", (int)status, language != NULL ? language : "-");
	for (int i = 2; i < argc; i++)
		printf("%s\n", get_local_string(argv[i]));
	char name[17];
	char code[3];
	for (int32 i = 0; get_available_language(i, name, code) == B_OK; i++)
		printf("%s=%s\n", code, name);
	return 0;
}
)";

class InstallTest : public LocaleTest {
protected:
	void SetUp() override
	{
		fWork = fRoot.HostPath("/boot/var/tmp/install-test");
		std::string output;
		ASSERT_TRUE(vxtest::MakeWorkRoot(fWork, &fMade, &output)) << output;
		vxtest::WriteHostFile(fWork + "/texts.cpp", kProgram);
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
		fWork + "/texts.cpp", fWork + "/texts", &output)) << output;
	ExpectSampleTexts(fWork + "/texts");
}


TEST_F(InstallTest, AProgramBuiltWithTheCMakePackageAlone)
{
	std::string output;
	ASSERT_TRUE(vxtest::BuildWithCMakePackage(fMade, "Tongues", "tongues",
		fWork + "/texts.cpp", fWork + "/project", &output)) << output;
	ExpectSampleTexts(fWork + "/project/build/program");
}
