// iconstamp run as a program on pictures that ImageMagick makes, with the
// attribute read back by getfattr and the stored picture decoded again.
#include "IconStamp.h"

#include <Node.h>
#include <TempRoot.h>
#include <fs_attr.h>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

const char* const kConvert = "/usr/bin/convert";


struct ProgramRun {
	// Stays -1 when the program could not be started or did not exit normally, so it never passes
	// for a real exit status.
	int			status;
	std::string	output;
};


// Runs a program with its arguments one by one and gives its exit status
// and standard output.
ProgramRun
RunProgram(const std::vector<std::string>& arguments)
{
	// The pointers lead into the caller's strings, which stay alive through the call; posix_spawn
	// needs the closing NULL to find the end of the list.
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);

	ProgramRun run = { -1, std::string() };
	int pipeFds[2];
	// With O_CLOEXEC both pipe ends close themselves in the child when the program starts. The
	// copy that dup2 makes as descriptor 1 does not inherit the flag and stays open as its
	// standard output.
	if (pipe2(pipeFds, O_CLOEXEC) != 0)
		return run;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
	pid_t pid;
	int spawned = posix_spawn(&pid, argv[0], &actions, NULL, argv.data(),
		environ);
	posix_spawn_file_actions_destroy(&actions);
	// The parent must close its own write end before reading; while it is open, read would wait
	// for ever instead of reporting the end.
	close(pipeFds[1]);
	char buffer[4096];
	ssize_t count;
	// Reads to the end before waiting for the child. The other way round, a child that fills the
	// pipe would block while the parent waits for it to exit.
	while ((count = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
		run.output.append(buffer, count);
	close(pipeFds[0]);
	int status;
	// pid holds a value only after a successful spawn, so that is tested first.
	if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
		run.status = WEXITSTATUS(status);
	return run;
}


std::string
ReadHost(const std::string& path)
{
	// A file that cannot be opened gives an empty string, the same as an empty file.
	std::ifstream in(path, std::ios::binary);
	std::ostringstream content;
	content << in.rdbuf();
	return content.str();
}


void
WriteHost(const std::string& path, const std::string& content)
{
	std::ofstream out(path, std::ios::binary | std::ios::trunc);
	out << content;
}


// The attribute as Linux keeps it, read by getfattr: its type code
// (little-endian) and then its value. Empty when getfattr finds nothing.
std::string
Getfattr(const std::string& hostPath, const char* name)
{
	ProgramRun run = RunProgram({ "/usr/bin/getfattr", "--absolute-names", "-e",
		"hex", "-n", std::string("user.") + name, hostPath });
	if (run.status != 0)
		return std::string();
	// getfattr prints the value as name=0x followed by hex digits, so the digits start three
	// characters after this match.
	size_t start = run.output.find("=0x");
	if (start == std::string::npos)
		return std::string();
	std::string bytes;
	// Takes two digits for each byte and stops at the line's end: "4e4f4349" becomes "NOCI".
	for (size_t i = start + 3; i + 1 < run.output.size()
			&& isxdigit(run.output[i]) && isxdigit(run.output[i + 1]); i += 2)
		bytes += (char)std::stoi(run.output.substr(i, 2), NULL, 16);
	return bytes;
}


struct Picture {
	int			width = 0;
	int			height = 0;
	std::string	rgba;

	// Red, green, blue, alpha of a pixel.
	std::vector<int> At(int x, int y) const
	{
		// Four bytes for each pixel, row after row: in a picture 128 wide, pixel (20, 64) starts
		// at byte (64 * 128 + 20) * 4 = 32848. Unsigned bytes keep 255 from turning into -1. x and
		// y must lie inside the picture, as nothing here checks them.
		const unsigned char* p
			= (const unsigned char*)rgba.data() + (y * width + x) * 4;
		return { p[0], p[1], p[2], p[3] };
	}
};


// Decodes an image file with ImageMagick.
Picture
Decode(const std::string& hostPath)
{
	Picture picture;
	ProgramRun size = RunProgram({ "/usr/bin/identify", "-format", "%w %h",
		hostPath });
	// If identify fails there is nothing to parse, and width and height stay 0.
	std::istringstream(size.output) >> picture.width >> picture.height;
	picture.rgba = RunProgram({ kConvert, hostPath, "rgba:-" }).output;
	return picture;
}


class IconStampTest : public ::testing::Test {
protected:
	void SetUp() override
	{
		// GTEST_SKIP in SetUp also keeps the test's body from running, so a machine without these
		// tools reports skipped tests and not failed ones.
		if (access(kConvert, X_OK) != 0 || access("/usr/bin/getfattr", X_OK)
				!= 0)
			GTEST_SKIP() << "ImageMagick or getfattr is not installed";
		fProgram = vxtest::BuildBinDir() + "/iconstamp";
	}

	// A picture made by ImageMagick at a platform path.
	std::string MakeImage(const std::string& platformPath,
		const std::vector<std::string>& recipe)
	{
		// convert works through its arguments from left to right, so the recipe comes first and
		// the output file last. +repage before it drops canvas offsets left over from the recipe,
		// and the output's extension chooses the format.
		std::vector<std::string> arguments = { kConvert };
		arguments.insert(arguments.end(), recipe.begin(), recipe.end());
		arguments.push_back("+repage");
		std::string host = fRoot.HostPath(platformPath);
		arguments.push_back(host);
		EXPECT_EQ(0, RunProgram(arguments).status) << platformPath;
		return host;
	}

	ProgramRun Stamp(const std::vector<std::string>& arguments)
	{
		std::vector<std::string> argv = { fProgram };
		argv.insert(argv.end(), arguments.begin(), arguments.end());
		return RunProgram(argv);
	}

	// The stored icon's bytes, read by getfattr; its type must be 'ICON'.
	std::string StoredIcon(const std::string& platformPath)
	{
		std::string raw = Getfattr(fRoot.HostPath(platformPath),
			kVornIconAttribute);
		// Fewer than four bytes cannot hold the type code. A missing attribute therefore gives "",
		// which the tests use to check that no icon is stored.
		if (raw.size() < 4)
			return std::string();
		// The type code is stored little-endian, so the letters of 'ICON' appear in reverse.
		EXPECT_EQ(std::string("NOCI"), raw.substr(0, 4)) << "type 'ICON'";
		return raw.substr(4);
	}

	Picture DecodeStored(const std::string& platformPath)
	{
		// Written outside /boot/var/tmp, so TemporaryFiles does not count it. The name has no
		// extension, which leaves ImageMagick to recognise the format from the content.
		std::string file = fRoot.HostPath("/boot/home/stored-icon");
		WriteHost(file, StoredIcon(platformPath));
		return Decode(file);
	}

	// What the temporary folder holds besides the fixtures.
	std::vector<std::string> TemporaryFiles()
	{
		std::vector<std::string> names;
		DIR* folder = opendir(fRoot.HostPath("/boot/var/tmp").c_str());
		// A folder that could not be opened ends the loop at once and gives an empty list.
		while (struct dirent* entry = folder ? readdir(folder) : NULL) {
			std::string name = entry->d_name;
			if (name != "." && name != "..")
				names.push_back(name);
		}
		if (folder != NULL)
			closedir(folder);
		return names;
	}

	vxtest::TempRoot fRoot;
	std::string fProgram;
};


// The lines SetFileFromImage prints before it tries to decode anything, so they open the output
// even when the image is unreadable.
std::string
Expected(const std::string& image, const std::string& target)
{
	return "Get image from \n\t" + image + " \n\tfor " + target + "\n";
}


TEST_F(IconStampTest, SmallSquarePicturesAreStoredAsTheyAre)
{
	// Three formats show that the bytes are not converted, and 129 by 129 is the largest size
	// kept: its bounds run from 0 to 128, and 128 is not over the limit.
	const struct {
		const char*					path;
		std::vector<std::string>	recipe;
	} pictures[] = {
		{ "/boot/home/gradient.jpg", { "-size", "64x64", "gradient:red-blue" } },
		{ "/boot/home/largest.png", { "-size", "129x129",
			"pattern:checkerboard" } },
		{ "/boot/home/tiny.gif", { "-size", "16x16", "xc:green" } },
	};
	for (const auto& picture : pictures) {
		std::string image = MakeImage(picture.path, picture.recipe);
		// Truncating the file keeps its extended attributes, so from the second round on the new
		// icon has to replace the previous one completely.
		WriteHost(fRoot.HostPath("/boot/home/target"), "some text");

		ProgramRun run = Stamp({ picture.path, "/boot/home/target" });
		EXPECT_EQ(0, run.status) << picture.path;
		EXPECT_EQ(Expected(picture.path, "/boot/home/target") + "NODE OKAY\n",
			run.output);
		EXPECT_EQ(ReadHost(image), StoredIcon("/boot/home/target"))
			<< picture.path;
	}
	// An unscaled picture is read from its own file, so no temporary file should be left by any
	// round.
	EXPECT_TRUE(TemporaryFiles().empty());
}


TEST_F(IconStampTest, OtherPicturesAreScaledIntoA128Square)
{
	// Left half red, right half blue.
	MakeImage("/boot/home/wide.png", { "-size", "32x32", "xc:red", "-size",
		"32x32", "xc:blue", "+append" });
	// -append stacks the two parts into 40 by 160 pixels, red above blue.
	MakeImage("/boot/home/tall.png", { "-size", "40x80", "xc:red", "-size",
		"40x80", "xc:blue", "-append" });
	// One pixel more than the largest size kept, so this square has to take the scaling path.
	MakeImage("/boot/home/big.jpg", { "-size", "130x130", "xc:lime" });
	for (const char* target : { "/boot/home/a", "/boot/home/b",
			"/boot/home/c" })
		WriteHost(fRoot.HostPath(target), "");

	ASSERT_EQ(0, Stamp({ "/boot/home/wide.png", "/boot/home/a" }).status);
	ASSERT_EQ(0, Stamp({ "/boot/home/tall.png", "/boot/home/b" }).status);
	ASSERT_EQ(0, Stamp({ "/boot/home/big.jpg", "/boot/home/c" }).status);

	// A wide picture fills the width, centred between transparent bands.
	Picture wide = DecodeStored("/boot/home/a");
	ASSERT_EQ(128, wide.width);
	ASSERT_EQ(128, wide.height);
	ASSERT_EQ(128u * 128 * 4, wide.rgba.size());
	// 64 by 32 pixels scaled to the full width cover about 64 rows, roughly 32 to 96, so rows 10
	// and 120 lie in the clear bands.
	EXPECT_EQ(0, wide.At(64, 10)[3]);
	EXPECT_EQ(0, wide.At(64, 120)[3]);
	// Columns 20 and 108 are well away from the seam in the middle, where scaling may blend the
	// two colours.
	EXPECT_EQ((std::vector<int>{ 255, 0, 0, 255 }), wide.At(20, 64));
	EXPECT_EQ((std::vector<int>{ 0, 0, 255, 255 }), wide.At(108, 64));
	// Column 0 is already opaque red, so the picture reaches the left edge.
	EXPECT_EQ((std::vector<int>{ 255, 0, 0, 255 }), wide.At(0, 40));

	// A tall one fills the height, centred between transparent bands.
	Picture tall = DecodeStored("/boot/home/b");
	ASSERT_EQ(128, tall.width);
	// One quarter as wide as high, the picture covers roughly columns 48 to 80, which leaves
	// columns 10 and 120 clear.
	EXPECT_EQ(0, tall.At(10, 64)[3]);
	EXPECT_EQ(0, tall.At(120, 64)[3]);
	EXPECT_EQ((std::vector<int>{ 255, 0, 0, 255 }), tall.At(64, 20));
	EXPECT_EQ((std::vector<int>{ 0, 0, 255, 255 }), tall.At(64, 108));

	// A square one just too large fills it all.
	Picture big = DecodeStored("/boot/home/c");
	ASSERT_EQ(128, big.width);
	ASSERT_EQ(128, big.height);
	// Corners, edge centres and the middle must be opaque, so a square picture leaves no clear
	// border. Green is only required to be above 200, because JPEG coding may shift the colour a
	// little.
	for (int y : { 0, 64, 127 }) {
		for (int x : { 0, 64, 127 }) {
			std::vector<int> pixel = big.At(x, y);
			EXPECT_EQ(255, pixel[3]) << x << "," << y;
			EXPECT_GT(pixel[1], 200) << x << "," << y;
		}
	}

	// The scaled pictures were temporary.
	EXPECT_TRUE(TemporaryFiles().empty());
}


TEST_F(IconStampTest, OwnContentRemovalAndFailures)
{
	MakeImage("/boot/home/picture.png", { "-size", "48x48", "xc:orange" });
	// Read before stamping; -a must store exactly these bytes.
	std::string picture = ReadHost(fRoot.HostPath("/boot/home/picture.png"));
	WriteHost(fRoot.HostPath("/boot/home/notes"), "no picture");

	// -a: the file's own content.
	ProgramRun run = Stamp({ "-a", "/boot/home/picture.png" });
	EXPECT_EQ(0, run.status);
	EXPECT_EQ(picture, StoredIcon("/boot/home/picture.png"));
	run = Stamp({ "-a", "/boot/home/notes" });
	// Decoding comes before the target is opened, so the output has no line about the node.
	EXPECT_EQ(1, run.status);
	EXPECT_EQ(Expected("/boot/home/notes", "/boot/home/notes")
		+ "Unable to get image from source\n", run.output);

	// -d removes it, once.
	run = Stamp({ "-d", "/boot/home/picture.png" });
	EXPECT_EQ(0, run.status);
	EXPECT_EQ("NODE OKAY\n", run.output);
	EXPECT_EQ("", StoredIcon("/boot/home/picture.png"));
	run = Stamp({ "-d", "/boot/home/picture.png" });
	// The file opens as before, but there is no attribute left to remove, and that counts as a
	// failure.
	EXPECT_EQ(1, run.status);
	EXPECT_EQ("NODE OKAY\nFailure removing data from file\n", run.output);

	// An unknown option is taken as the picture.
	run = Stamp({ "-x", "/boot/home/notes" });
	// main passes anything it does not know to SetFileFromImage as the image path, here a file
	// called "-x" that does not exist.
	EXPECT_EQ(1, run.status);
	EXPECT_EQ(Expected("-x", "/boot/home/notes")
		+ "Unable to get image from source\n", run.output);

	// A target that does not exist.
	run = Stamp({ "/boot/home/picture.png", "/boot/home/missing" });
	// The picture itself decodes, so the failure is the target's; a missing file falls into
	// ReportNode's default case.
	EXPECT_EQ(1, run.status);
	EXPECT_EQ(Expected("/boot/home/picture.png", "/boot/home/missing")
		+ "NODE: confused\n", run.output);

	// A volume that takes no changes: the write fails and says so.
	std::string cd = fRoot.AddVolume("CD");
	WriteHost(cd + "/file", "x");
	// Locked only after the file is written. The node can still be opened, so the failure shows up
	// at the attribute write.
	fRoot.SetVolumeReadOnly("CD", true);
	run = Stamp({ "/boot/home/picture.png", "/CD/file" });
	EXPECT_EQ(1, run.status);
	EXPECT_EQ(Expected("/boot/home/picture.png", "/CD/file")
		+ "NODE OKAY\nFailure writing data to file\n", run.output);
	fRoot.SetVolumeReadOnly("CD", false);
	EXPECT_EQ("", Getfattr(cd + "/file", kVornIconAttribute));
}


TEST_F(IconStampTest, FallsBackToTheEightBitIcon)
{
	WriteHost(fRoot.HostPath("/boot/home/notes"), "no picture");
	// The output shared by the runs that fall back: the failed first attempt, main's notice, then
	// the node line from TestAndSet.
	const std::string notPicture = Expected("/boot/home/notes",
		"/boot/home/notes") + "Unable to get image from source\n"
		"Searching for alternative icon\xE2\x80\xA6\n" "NODE OKAY\n";

	// Without a 32-bit icon, the 8-bit one becomes it: a 32 x 32 PNG.
	ProgramRun run = Stamp({ "-i", "/boot/home/notes" });
	EXPECT_EQ(0, run.status) << run.output;
	// Only the beginning is compared, because the next lines name the temporary PNG, whose path
	// contains the system time.
	EXPECT_EQ(0u, run.output.find(notPicture)) << run.output;
	// Kept for the end of the test, where -fi has to produce the same bytes again.
	std::string first = StoredIcon("/boot/home/notes");
	ASSERT_GT(first.size(), 8u);
	EXPECT_EQ(std::string("\x89PNG", 4), first.substr(0, 4));
	Picture icon = DecodeStored("/boot/home/notes");
	EXPECT_EQ(32, icon.width);
	EXPECT_EQ(32, icon.height);

	// With one, -i leaves it alone...
	{
		BNode node("/boot/home/notes");
		// Any bytes will do, as TestAndSet asks only whether the attribute exists and does not
		// look at its value.
		ASSERT_EQ(4, node.WriteAttr(kVornIconAttribute, 'ICON', 0, "mine", 4));
	}
	run = Stamp({ "-i", "/boot/home/notes" });
	EXPECT_EQ(0, run.status);
	EXPECT_EQ(notPicture + "File already contains 32-bit icon, use flag -fi "
		"to force usage of 8-bit\n", run.output);
	EXPECT_EQ("mine", StoredIcon("/boot/home/notes"));

	// ...and -fi replaces it.
	run = Stamp({ "-fi", "/boot/home/notes" });
	EXPECT_EQ(0, run.status);
	// The forced run starts from the same 8-bit icon, so "mine" must give way to the very PNG
	// stored first.
	EXPECT_EQ(first, StoredIcon("/boot/home/notes"));

	// A picture needs no fallback.
	MakeImage("/boot/home/picture.png", { "-size", "8x8", "xc:red" });
	run = Stamp({ "-i", "/boot/home/picture.png" });
	EXPECT_EQ(0, run.status);
	// The first attempt succeeds and main returns before it prints the notice or calls TestAndSet.
	EXPECT_EQ(std::string::npos, run.output.find("Searching"));

	EXPECT_TRUE(TemporaryFiles().empty());
}


TEST_F(IconStampTest, HelpForTooFewArguments)
{
	// No argument and one argument: both leave argc below 3, so main prints the help and exits
	// with 0.
	for (const std::vector<std::string>& arguments
			: { std::vector<std::string>{}, { "/boot/home/file" } }) {
		ProgramRun run = Stamp(arguments);
		EXPECT_EQ(0, run.status);
		EXPECT_EQ(0u, run.output.find("Vornix iconstamp\n"
			"\t(A tool for setting a 32-bit icon into a specific file)\n"
			"usage:\n \t\"image_file\" \"file\" \n"));
		EXPECT_NE(std::string::npos, run.output.find("\t-fi \"file\"\n\t\t"
			"Same as -i, but forces 8-bit even if 32-bit icon is present\n"));
	}
}


// A plain TEST without the fixture: it calls Aspect directly and needs neither ImageMagick nor a
// root.
TEST(IconStampAspect, FitsAsTheSharedFitDoes)
{
	// The fit itself is tested with AspectFit.
	BRect result = Aspect(BRect(0, 0, 39, 159), BRect(0, 0, 128, 128), true);
	// The fit works on coordinate differences: 39 / 159 * 128 gives a width of about 31.396, and
	// half of the remaining 96.604 is the left edge, 48.302.
	EXPECT_NEAR(48.302f, result.left, 0.01);
	EXPECT_NEAR(79.698f, result.right, 0.01);
}

}	// namespace
