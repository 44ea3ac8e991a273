/*
 * Copies the section holding a program's resources out of an ELF file. ReadResourceSection() goes
 * from the ELF header to the section headers, then to the section names, and takes the first
 * section named kResourceSectionName. It reaches the file through the caller's read function
 * alone, and offsets and sizes found there are checked against the file's size before they are
 * used. What the bytes mean is left to ParseResourceBlob().
 */
#include "ResourceSection.h"

#include "ResourceFormat.h"

#include <elf.h>
#include <string.h>

#include <new>

namespace BPrivate {

namespace {

// More section headers or a larger resource blob than any program of ours
// carries means a damaged file.
static const uint64 kMaxSections = 65536;
static const uint64 kMaxBlobSize = 256 * 1024 * 1024;


// One call may read less than asked, so this goes on until all is there; the end of the file
// before that counts as failure.
bool
ReadExactly(const ReadAtFunction& readAt, off_t offset, void* buffer,
	size_t count)
{
	uint8* out = (uint8*)buffer;
	while (count > 0) {
		ssize_t got = readAt(offset, out, count);
		if (got <= 0)
			return false;
		out += got;
		offset += got;
		count -= got;
	}
	return true;
}

}


status_t
ReadResourceSection(const ReadAtFunction& readAt, off_t fileSize,
	std::vector<uint8>& blob)
{
	blob.clear();
	Elf64_Ehdr header;
	if (fileSize < (off_t)sizeof(header)
		|| !ReadExactly(readAt, 0, &header, sizeof(header)))
		return B_BAD_VALUE;
	if (memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
		|| header.e_ident[EI_CLASS] != ELFCLASS64
		|| header.e_ident[EI_DATA] != ELFDATA2LSB
		|| header.e_shentsize != sizeof(Elf64_Shdr))
		return B_BAD_VALUE;
	if (header.e_shoff == 0)
		return B_OK;

	uint64 size = (uint64)fileSize;
	uint64 count = header.e_shnum;
	uint64 namesIndex = header.e_shstrndx;
	// Comparing before subtracting keeps the unsigned difference from wrapping.
	if (header.e_shoff > size || size - header.e_shoff < sizeof(Elf64_Shdr))
		return B_BAD_VALUE;
	if (count == 0 || namesIndex == SHN_XINDEX) {
		// Many sections: the real numbers are in the first header.
		Elf64_Shdr first;
		if (!ReadExactly(readAt, header.e_shoff, &first, sizeof(first)))
			return B_BAD_VALUE;
		if (count == 0)
			count = first.sh_size;
		if (namesIndex == SHN_XINDEX)
			namesIndex = first.sh_link;
	}
	// The limit on count also keeps the multiplication from overflowing.
	if (count == 0 || count > kMaxSections || namesIndex >= count
		|| count * sizeof(Elf64_Shdr) > size - header.e_shoff)
		return B_BAD_VALUE;

	std::vector<Elf64_Shdr> sections;
	std::vector<char> names;
	try {
		sections.resize(count);
		if (!ReadExactly(readAt, header.e_shoff, sections.data(),
				count * sizeof(Elf64_Shdr)))
			return B_BAD_VALUE;
		const Elf64_Shdr& nameSection = sections[namesIndex];
		if (nameSection.sh_offset > size
			|| nameSection.sh_size > size - nameSection.sh_offset
			|| nameSection.sh_size > kMaxBlobSize)
			return B_BAD_VALUE;
		// One zero byte more than the table holds ends a last name that lacks its NUL, so strcmp()
		// below stays inside the buffer.
		names.resize(nameSection.sh_size + 1, 0);
		if (!ReadExactly(readAt, nameSection.sh_offset, names.data(),
				nameSection.sh_size))
			return B_BAD_VALUE;

		for (const Elf64_Shdr& section : sections) {
			if (section.sh_name >= nameSection.sh_size
				|| strcmp(names.data() + section.sh_name,
					kResourceSectionName) != 0)
				continue;
			// SHT_NOBITS sections take no room in the file, so there would be nothing to read.
			if (section.sh_type == SHT_NOBITS || section.sh_offset > size
				|| section.sh_size > size - section.sh_offset
				|| section.sh_size > kMaxBlobSize)
				return B_BAD_VALUE;
			blob.resize(section.sh_size);
			if (!ReadExactly(readAt, section.sh_offset, blob.data(),
					section.sh_size)) {
				blob.clear();
				return B_IO_ERROR;
			}
			return B_OK;
		}
	} catch (const std::bad_alloc&) {
		blob.clear();
		return B_NO_MEMORY;
	}
	return B_OK;
}

}
