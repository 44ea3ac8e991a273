// libFuzzer target: any bytes through BTranslationUtils::GetBitmap from
// memory, as a program loading a picture from an attribute or a resource
// does. Anything but a clean NULL or a bitmap is a failure.
#include <Bitmap.h>
#include <DataIO.h>
#include <TranslationUtils.h>

#include "codecs/ImageBuffer.h"

#include <stddef.h>
#include <stdint.h>

// Pictures of a few million pixels are enough to reach every path; larger
// ones only make each run slow.
static const uint64 kFuzzMaxPixels = 4 * 1024 * 1024;


extern "C" int
LLVMFuzzerInitialize(int*, char***)
{
	BPrivate::SetMaxImagePixels(kFuzzMaxPixels);
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMemoryIO stream(data, size);
	BBitmap* bitmap = BTranslationUtils::GetBitmap(&stream);
	if (bitmap != NULL) {
		// Touch every byte, so a bitmap promising more than it holds shows.
		uint8_t sum = 0;
		const uint8_t* bits = (const uint8_t*)bitmap->Bits();
		for (int32 i = 0; i < bitmap->BitsLength(); i++)
			sum += bits[i];
		// Kept, so that the reads are made.
		__asm__ volatile("" : : "r"(sum));
		delete bitmap;
	}
	return 0;
}
