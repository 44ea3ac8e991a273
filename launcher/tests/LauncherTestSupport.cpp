/*
 * Builds fixtures for tests and reads results back: some helpers write files, attributes, links
 * and PNGs at a path, others return contents, names and pixels. PNGBytes chains the two kinds,
 * from SolidBitmap through WritePNG to GetFile, and CenterIs rests on PixelAt and SameColor. The
 * void helpers check with ASSERT, which ends only the helper itself, so the calling test runs on
 * after such a failure.
 */
#include "LauncherTestSupport.h"

#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <FileOperations.h>
#include <Node.h>
#include <Screen.h>

#include <algorithm>

namespace wqltest {

// A const at namespace scope is private to its file unless an extern declaration came first, so
// the header must stay included above.
const rgb_color kRed = { 255, 0, 0, 255 };
const rgb_color kGreen = { 0, 255, 0, 255 };
const rgb_color kBlue = { 0, 0, 255, 255 };
const rgb_color kYellow = { 255, 255, 0, 255 };
const rgb_color kCyan = { 0, 255, 255, 255 };
const rgb_color kMagenta = { 255, 0, 255, 255 };
const rgb_color kWhite = { 255, 255, 255, 255 };


void
PutFile(const char* path, const std::string& content)
{
	BFile file(path, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	ASSERT_EQ(B_OK, file.InitCheck()) << path;
	ASSERT_EQ((ssize_t)content.size(), file.Write(content.data(),
		content.size()));
}


// A file that cannot be opened gives an empty string, just as an empty file does; Exists tells
// them apart.
std::string
GetFile(const char* path)
{
	BFile file(path, B_READ_ONLY);
	off_t size = 0;
	if (file.InitCheck() != B_OK || file.GetSize(&size) != B_OK)
		return std::string();
	std::string content(size, '\0');
	file.ReadAt(0, content.data(), size);
	return content;
}


void
WriteAttr(const char* path, const char* name, type_code type,
	const std::string& value)
{
	BNode node(path);
	ASSERT_EQ(B_OK, node.InitCheck()) << path;
	ASSERT_EQ((ssize_t)value.size(), node.WriteAttr(name, type, 0,
		value.data(), value.size()));
}


void
WriteTextAttr(const char* path, const char* name, const char* text)
{
	// The added zero byte counts as part of the value, so "abc" is stored as 4 bytes.
	WriteAttr(path, name, 'MIMS', std::string(text) + '\0');
}


void
MakeLink(const char* path, const char* target)
{
	// Splits at the last slash, "/boot/home/x" into "/boot/home" and "x", so the path needs a
	// folder before that slash.
	std::string folder(path);
	std::string leaf = folder.substr(folder.rfind('/') + 1);
	folder.resize(folder.rfind('/'));
	BDirectory directory(folder.c_str());
	ASSERT_EQ(B_OK, directory.CreateSymLink(leaf.c_str(), target, NULL))
		<< path;
}


bool
Exists(const char* path)
{
	BEntry entry(path);
	// BEntry does not follow a link by default, so a link with a missing target still exists.
	return entry.InitCheck() == B_OK && entry.Exists();
}


std::unique_ptr<BBitmap>
SolidBitmap(int32 width, int32 height, rgb_color color)
{
	std::unique_ptr<BBitmap> bitmap(new BBitmap(BRect(0, 0, width - 1,
		height - 1), B_RGBA32));
	uint8* bits = (uint8*)bitmap->Bits();
	for (int32 i = 0; i < width * height; i++) {
		bits[i * 4 + 0] = color.blue;
		bits[i * 4 + 1] = color.green;
		bits[i * 4 + 2] = color.red;
		bits[i * 4 + 3] = color.alpha;
	}
	return bitmap;
}


void
WritePNG(const char* path, int32 width, int32 height, rgb_color color)
{
	std::unique_ptr<BBitmap> bitmap = SolidBitmap(width, height, color);
	BFile file(path, B_WRITE_ONLY | B_CREATE_FILE | B_ERASE_FILE);
	ASSERT_EQ(B_OK, file.InitCheck()) << path;
	ASSERT_TRUE(SaveAsPNG(&file, bitmap.get())) << path;
}


std::string
PNGBytes(int32 width, int32 height, rgb_color color)
{
	const char* path = "/boot/var/tmp/png-bytes";
	WritePNG(path, width, height, color);
	std::string bytes = GetFile(path);
	BEntry(path).Remove();
	return bytes;
}


rgb_color
PixelAt(const BBitmap* bitmap, int32 x, int32 y)
{
	// Rows can be padded, so they are stepped by BytesPerRow; x and y count from the first pixel,
	// whatever the bounds' origin, and must lie inside.
	const uint8* row = (const uint8*)bitmap->Bits()
		+ y * bitmap->BytesPerRow();
	switch (bitmap->ColorSpace()) {
		case B_RGBA32:
			return rgb_color{ row[x * 4 + 2], row[x * 4 + 1], row[x * 4],
				row[x * 4 + 3] };
		case B_RGB32:
			return rgb_color{ row[x * 4 + 2], row[x * 4 + 1], row[x * 4],
				255 };
		case B_CMAP8:
			return BScreen().ColorForIndex(row[x]);
		default:
			return rgb_color{ 0, 0, 0, 0 };
	}
}


bool
SameColor(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue
		&& a.alpha == b.alpha;
}


::testing::AssertionResult
CenterIs(const BBitmap* bitmap, rgb_color color)
{
	if (bitmap == NULL)
		return ::testing::AssertionFailure() << "no bitmap";
	// Width() is one less than the pixel count: 32 pixels give 31 / 2 = 15.
	BRect bounds = bitmap->Bounds();
	rgb_color found = PixelAt(bitmap, (int32)bounds.Width() / 2,
		(int32)bounds.Height() / 2);
	if (SameColor(found, color))
		return ::testing::AssertionSuccess();
	return ::testing::AssertionFailure() << "colour (" << (int)found.red
		<< ", " << (int)found.green << ", " << (int)found.blue << ", "
		<< (int)found.alpha << ")";
}


std::vector<std::string>
FolderNames(const char* path)
{
	std::vector<std::string> names;
	BDirectory folder(path);
	entry_ref ref;
	// Any error ends the loop, so a missing folder gives an empty list.
	while (folder.GetNextRef(&ref) == B_OK)
		names.push_back(ref.name);
	std::sort(names.begin(), names.end());
	return names;
}

}	// namespace wqltest
