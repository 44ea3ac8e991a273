// Helpers shared by the launcher's tests: files, attributes and pictures
// in a temporary root.
#ifndef _WQL_LAUNCHER_TEST_SUPPORT_H
#define _WQL_LAUNCHER_TEST_SUPPORT_H

#include <Bitmap.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace wqltest {

void PutFile(const char* path, const std::string& content);
std::string GetFile(const char* path);
void WriteAttr(const char* path, const char* name, type_code type,
	const std::string& value);
void WriteTextAttr(const char* path, const char* name, const char* text);
void MakeLink(const char* path, const char* target);
bool Exists(const char* path);

// A B_RGBA32 bitmap of one colour.
std::unique_ptr<BBitmap> SolidBitmap(int32 width, int32 height,
	rgb_color color);
// The PNG file of a solid picture, written with the core library.
void WritePNG(const char* path, int32 width, int32 height, rgb_color color);
std::string PNGBytes(int32 width, int32 height, rgb_color color);

// The colour of a pixel of a B_RGBA32, B_RGB32 or B_CMAP8 bitmap.
rgb_color PixelAt(const BBitmap* bitmap, int32 x, int32 y);
bool SameColor(rgb_color a, rgb_color b);
// Whether the bitmap is there and its middle pixel has that colour.
::testing::AssertionResult CenterIs(const BBitmap* bitmap, rgb_color color);

// The names in a folder of the root, sorted.
std::vector<std::string> FolderNames(const char* path);

// Colours the fixtures tell apart by.
extern const rgb_color kRed;
extern const rgb_color kGreen;
extern const rgb_color kBlue;
extern const rgb_color kYellow;
extern const rgb_color kCyan;
extern const rgb_color kMagenta;
extern const rgb_color kWhite;

}	// namespace wqltest

#endif
