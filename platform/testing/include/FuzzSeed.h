// Seed inputs that fuzz targets write into their corpus folder.
#ifndef _VX_FUZZ_SEED_H
#define _VX_FUZZ_SEED_H

#include <stdio.h>

#include <string>

namespace vxtest {

// Writes the bytes as the file folder/name; a seed that cannot be written
// is left out.
inline void
WriteFuzzSeed(const char* folder, const char* name, const void* data,
	size_t size)
{
	std::string path = std::string(folder) + "/" + name;
	FILE* file = fopen(path.c_str(), "wb");
	if (file == NULL)
		return;
	fwrite(data, 1, size, file);
	fclose(file);
}

}	// namespace vxtest

#endif
