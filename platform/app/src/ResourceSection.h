// Finding the resource section in a program file.
#ifndef _VX_RESOURCE_SECTION_H
#define _VX_RESOURCE_SECTION_H

#include <SupportDefs.h>

#include <functional>
#include <vector>

namespace BPrivate {

// Reads count bytes at offset; returns the bytes read or a negative error.
typedef std::function<ssize_t(off_t offset, void* buffer, size_t count)>
	ReadAtFunction;

// The contents of the ELF section ".vornix.resources". B_OK with an empty
// blob when the file is a program without resources; B_BAD_VALUE
// when it is not a well-formed ELF file.
status_t ReadResourceSection(const ReadAtFunction& readAt, off_t fileSize,
	std::vector<uint8>& blob);

}

#endif
