// Writes 32-bit B, G, R, A pixels as a PNG file.
#ifndef _VX_PNG_WRITER_H
#define _VX_PNG_WRITER_H

#include <SupportDefs.h>

namespace BPrivate {

status_t WritePNG(const char* path, const uint8* bits, int32 width,
	int32 height, int32 bytesPerRow);

}

#endif
