// Helpers shared by the storage kit's tests: files made and read from the
// Linux side of a temporary root.
#ifndef _VX_STORAGE_TEST_SUPPORT_H
#define _VX_STORAGE_TEST_SUPPORT_H

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace storagetest {

inline void
WriteHost(const std::string& hostPath, const std::string& content)
{
	std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
	ASSERT_TRUE(out) << hostPath;
	out << content;
}


inline std::string
ReadHost(const std::string& hostPath)
{
	std::ifstream in(hostPath, std::ios::binary);
	std::ostringstream content;
	content << in.rdbuf();
	return content.str();
}


// A byte pattern of a given size, different for each seed.
inline std::string
Pattern(size_t size, int seed)
{
	std::string bytes(size, '\0');
	for (size_t i = 0; i < size; i++)
		bytes[i] = (char)((i * 31 + seed * 7 + (i >> 8)) & 0xff);
	return bytes;
}

}	// namespace storagetest

#endif
