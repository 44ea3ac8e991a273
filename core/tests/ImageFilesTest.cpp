// A file's icon, and PNG files that ImageMagick reads back.
#include <FileOperations.h>

#include <Bitmap.h>
#include <File.h>
#include <Node.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

// Checks SaveAsPNG and FileIcon against real files. In the PNG test known pixels fill a bitmap,
// SaveAsPNG writes it to a BFile, and Convert has a separate program decode that file into raw
// bytes, which are compared with the same pixel table. Each test sets up its TempRoot and creates
// /boot/home in it before touching a file. BFile and FileIcon take the /boot path, while the
// standard library and the child process need the one from HostPath.
extern char** environ;


namespace {

// Runs ImageMagick's convert (the real one) and gives its standard output.
std::string
Convert(const std::string& input, const char* output)
{
	const char* argv[] = { "/usr/bin/convert", input.c_str(), output, NULL };
	int pipeFds[2];
	if (pipe(pipeFds) != 0)
		return "";
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
	posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
	pid_t pid;
	int spawned = posix_spawn(&pid, argv[0], &actions, NULL, (char**)argv,
		environ);
	posix_spawn_file_actions_destroy(&actions);
	// The parent has to give up its write end before reading: read returns 0 only once no write
	// end is open, so the loop below would otherwise wait forever.
	close(pipeFds[1]);
	std::string result;
	char buffer[4096];
	ssize_t count;
	while ((count = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
		result.append(buffer, count);
	close(pipeFds[0]);
	// pid is set only when the spawn worked. The wait comes after the pipe is drained, because a
	// child with more output than the pipe holds would block and not exit.
	if (spawned == 0)
		waitpid(pid, NULL, 0);
	return result;
}

}


TEST(ImageFiles, SaveAsPNGWritesWhatImageMagickReads)
{
	if (access("/usr/bin/convert", X_OK) != 0)
		GTEST_SKIP() << "ImageMagick is not installed";
	vxtest::TempRoot root;
	std::filesystem::create_directories(root.HostPath("/boot/home"));

	// 3 by 2 pixels of distinct colours, one of them half transparent.
	BBitmap* bitmap = new BBitmap(BRect(0, 0, 2, 1), B_RGBA32);
	ASSERT_TRUE(bitmap->IsValid());
	const uint8 pixels[6][4] = {	// red, green, blue, alpha
		{ 255, 0, 0, 255 }, { 0, 255, 0, 255 }, { 0, 0, 255, 255 },
		{ 10, 20, 30, 255 }, { 200, 100, 50, 128 }, { 255, 255, 255, 255 },
	};
	for (int y = 0; y < 2; y++) {
		uint8* row = (uint8*)bitmap->Bits() + y * bitmap->BytesPerRow();
		for (int x = 0; x < 3; x++) {
			// At y 1, x 1 this is entry 4, { 200, 100, 50, 128 }, which goes into memory as 50,
			// 100, 200, 128.
			const uint8* p = pixels[y * 3 + x];
			// B_RGBA32 is blue, green, red, alpha in memory.
			row[x * 4 + 0] = p[2];
			row[x * 4 + 1] = p[1];
			row[x * 4 + 2] = p[0];
			row[x * 4 + 3] = p[3];
		}
	}

	{
		BFile file("/boot/home/picture.png",
			B_READ_WRITE | B_CREATE_FILE | B_ERASE_FILE);
		ASSERT_EQ(B_OK, file.InitCheck());
		EXPECT_TRUE(SaveAsPNG(&file, bitmap));

		char type[256] = {};
		// One byte less than the buffer is read, so its zeroed last byte still ends the string.
		ssize_t length = file.ReadAttr("BEOS:TYPE", 'MIMS', 0, type,
			sizeof(type) - 1);
		ASSERT_GT(length, 0);
		std::string mime(type);
		EXPECT_TRUE(mime == "image/png" || mime == "image/x-png") << mime;
	}
	// The bitmap is still the caller's.
	EXPECT_TRUE(bitmap->IsValid());
	delete bitmap;

	std::string read = Convert(root.HostPath("/boot/home/picture.png"),
		"rgba:-");
	// Six pixels of four bytes. A Convert that could not start gives an empty string and stops
	// here, before the loop indexes it.
	ASSERT_EQ(24u, read.size());
	for (int i = 0; i < 6; i++) {
		for (int c = 0; c < 4; c++) {
			EXPECT_EQ(pixels[i][c], (uint8)read[i * 4 + c])
				<< "pixel " << i << " channel " << c;
		}
	}
}


TEST(ImageFiles, SaveAsPNGWithoutABitmapWritesNothing)
{
	vxtest::TempRoot root;
	std::filesystem::create_directories(root.HostPath("/boot/home"));
	BFile file("/boot/home/none.png", B_READ_WRITE | B_CREATE_FILE);
	ASSERT_EQ(B_OK, file.InitCheck());
	EXPECT_FALSE(SaveAsPNG(&file, NULL));
	EXPECT_FALSE(SaveAsPNG(NULL, NULL));
	off_t size = -1;
	EXPECT_EQ(B_OK, file.GetSize(&size));
	EXPECT_EQ(0, size);
}


TEST(ImageFiles, FileIconSizes)
{
	vxtest::TempRoot root;
	std::filesystem::create_directories(root.HostPath("/boot/home"));
	std::ofstream(root.HostPath("/boot/home/file")) << "x";

	struct Case {
		const char* path;
		icon_size size;
		// Bounds include both edges, so 31 means 32 pixels and 15 means 16; a size of 24 gets the
		// 16 pixel icon.
		float edge;
	} cases[] = {
		{ "/boot/home/file", B_LARGE_ICON, 31 },
		{ "/boot/home/file", B_MINI_ICON, 15 },
		{ "/boot/home/file", (icon_size)24, 15 },
		{ "/boot/home/missing", B_LARGE_ICON, 31 },
	};
	for (const Case& c : cases) {
		// The caller owns the bitmap that FileIcon returns.
		std::unique_ptr<BBitmap> icon(FileIcon(c.path, c.size));
		ASSERT_NE(nullptr, icon.get());
		EXPECT_EQ(BRect(0, 0, c.edge, c.edge), icon->Bounds()) << c.path;
		EXPECT_EQ(B_CMAP8, icon->ColorSpace());
	}

	// A file has an icon the desktop would show: some pixel is drawn.
	std::unique_ptr<BBitmap> icon(FileIcon("/boot/home/file", B_LARGE_ICON));
	const uint8* bits = (const uint8*)icon->Bits();
	bool drawn = false;
	for (int32 i = 0; i < icon->BitsLength(); i++)
		drawn = drawn || bits[i] != B_TRANSPARENT_MAGIC_CMAP8;
	EXPECT_TRUE(drawn);

	// A missing file gives a clear icon.
	std::unique_ptr<BBitmap> none(FileIcon("/boot/home/missing", B_MINI_ICON));
	const uint8* noneBits = (const uint8*)none->Bits();
	for (int32 i = 0; i < none->BitsLength(); i++)
		ASSERT_EQ(B_TRANSPARENT_MAGIC_CMAP8, noneBits[i]);
}
