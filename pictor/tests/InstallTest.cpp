// The library as installed: a root made by scripts/make-root from this
// build holds it with its headers, pkg-config file and CMake package;
// programs built outside the tree against the root alone, by pkg-config
// or by the CMake package, store a vector icon on a file, read it back
// and draw it, and draw SVG text straight through the renderer.
#include <Command.h>
#include <InstalledBuild.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

const char* const kProgram = R"(#include <Bitmap.h>
#include <DataIO.h>
#include <File.h>
#include <Icon.h>
#include <IconFactory.h>
#include <IconLoader.h>
#include <SVGRenderer.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static const char kSquare[] = "<svg xmlns='http://www.w3.org/2000/svg'"
	" viewBox='0 0 16 16'><rect x='4' y='4' width='8' height='8'"
	" fill='#0000ff'/></svg>";

static void
PrintPixel(const BBitmap* bitmap, int x, int y)
{
	const uint8* p = (const uint8*)bitmap->Bits() + y * bitmap->BytesPerRow()
		+ x * 4;
	printf(" %d,%d,%d,%d", p[0], p[1], p[2], p[3]);
}

// <file> <size>: stores the square as the file's icon and prints the
// status of that, of drawing the file's icon at the size, and the pixels
// at the centre and a corner; then the same drawn by the renderer.
int
main(int argc, char** argv)
{
	if (argc < 3)
		return 2;
	int size = atoi(argv[2]);

	BMemoryIO stream(kSquare, strlen(kSquare));
	BIcon* icon = BIconFactory::BuildFromData(stream);
	BFile file(argv[1], B_READ_WRITE | B_CREATE_FILE);
	BIconLoader loader(file, NULL);
	status_t stored = loader.SetIcon(icon, NULL);
	delete icon;

	status_t error = B_ERROR;
	BBitmap* bitmap = GetTrackerIcon(file, size, &error);
	printf("%d %d", (int)stored, (int)error);
	if (bitmap != NULL) {
		PrintPixel(bitmap, size / 2, size / 2);
		PrintPixel(bitmap, 0, 0);
	}
	delete bitmap;

	BBitmap direct(BRect(0, 0, size - 1, size - 1), B_RGBA32);
	BMemoryIO again(kSquare, strlen(kSquare));
	BSVGRenderer renderer;
	status_t loaded = renderer.Load(again);
	printf("\n%d %d", (int)loaded, (int)renderer.Render(&direct, size, size));
	PrintPixel(&direct, size / 2, size / 2);
	printf("\n");
	return 0;
}
)";

const char* const kExpected = "0 0 255,0,0,255 0,0,0,0\n0 0 255,0,0,255\n";


class PictorInstall : public ::testing::Test {
protected:
	void SetUp() override
	{
		fWork = fRoot.HostPath("/boot/var/tmp/install-test");
		std::string output;
		ASSERT_TRUE(vxtest::MakeWorkRoot(fWork, &fMade, &output)) << output;
		vxtest::WriteHostFile(fWork + "/icons.cpp", kProgram);
	}

	// What the program prints, run in the made root.
	std::string Run(const std::string& program)
	{
		std::string output;
		EXPECT_TRUE(vxtest::RunCommand({program, "/boot/home/iconic", "32"},
			vxtest::InstalledRunEnvironment(fMade), &output)) << output;
		return output;
	}

	vxtest::TempRoot	fRoot;
	std::string			fWork;
	std::string			fMade;
};

}	// namespace


TEST_F(PictorInstall, AProgramBuiltWithPkgConfigAlone)
{
	std::string output;
	ASSERT_TRUE(vxtest::BuildWithPkgConfig(fMade, {"pictor"},
		fWork + "/icons.cpp", fWork + "/icons", &output)) << output;
	EXPECT_EQ(kExpected, Run(fWork + "/icons"));
	// The icon lies on the file in the made root.
	EXPECT_TRUE(std::filesystem::exists(fMade + "/boot/home/iconic"));
}


TEST_F(PictorInstall, AProgramBuiltWithTheCMakePackageAlone)
{
	std::string output;
	ASSERT_TRUE(vxtest::BuildWithCMakePackage(fMade, "Pictor", "pictor",
		fWork + "/icons.cpp", fWork + "/project", &output)) << output;
	EXPECT_EQ(kExpected, Run(fWork + "/project/build/program"));
}
