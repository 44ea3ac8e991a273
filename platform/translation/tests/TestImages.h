// Helpers the translation tests share: the resource pattern, running
// ImageMagick's convert, and reading pixels out of bitmaps.
#ifndef _VX_TEST_IMAGES_H
#define _VX_TEST_IMAGES_H

#include <stdint.h>

#ifdef __cplusplus
#include <string>
#include <vector>
#endif

static const int kPatternWidth = 7;
static const int kPatternHeight = 5;

// R, G, B, A of the pattern's pixel (x, y).
static inline void
PatternPixel(int x, int y, uint8_t* rgba)
{
	rgba[0] = (uint8_t)(x * 36);
	rgba[1] = (uint8_t)(y * 60);
	rgba[2] = (uint8_t)(200 - x * 10);
	rgba[3] = (uint8_t)(255 - y * 50);
}

#if defined(__cplusplus) && !defined(VX_PATTERN_ONLY)

class BBitmap;

namespace vxtest {

// Runs a program with the arguments one by one (no shell); its standard
// output comes back in output. The exit status, or -1.
int RunProgram(const std::vector<std::string>& arguments,
	std::string* output = nullptr);

// Runs convert with the arguments; true on exit status 0.
bool Convert(const std::vector<std::string>& arguments);

// The picture as convert decodes it: R, G, B, A bytes.
std::vector<uint8_t> ConvertToRGBA(const std::string& hostPath);

// The bitmap's pixels as R, G, B, A bytes (B_RGB32 gives alpha 255).
std::vector<uint8_t> BitmapRGBA(const BBitmap* bitmap);

std::vector<uint8_t> ReadHostFile(const std::string& path);
void WriteHostFile(const std::string& path, const std::vector<uint8_t>& data);

}

#endif

#endif
