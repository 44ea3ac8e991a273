// The form a program's resources take, shared by the build's packer and the
// reader. The build packs each program's resources into one blob and links
// it into the program as the ELF section ".vornix.resources" (not loaded
// into memory; read from the program file when asked for).
//
// Blob layout, all numbers little-endian:
//   0   4 bytes  "VXRS"
//   4   uint32   version (1)
//   8   uint32   number of resources n
//   12  uint32   0
//   16  n records of 24 bytes:
//         uint32 type code, int32 id, uint32 name offset, uint32 name
//         length, uint32 data offset, uint32 data size
//       then the names, each followed by a NUL that the length leaves
//       out, and the data, each starting 8-aligned. Offsets count from the
//       start of the blob.
// A (type, id) pair and a (type, name) pair with a non-empty name are each
// unique.
#ifndef _VX_RESOURCE_FORMAT_H
#define _VX_RESOURCE_FORMAT_H

#include <stddef.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

namespace BPrivate {

static const char kResourceMagic[4] = { 'V', 'X', 'R', 'S' };
static const uint32_t kResourceVersion = 1;
static const size_t kResourceHeaderSize = 16;
static const size_t kResourceRecordSize = 24;
static const char kResourceSectionName[] = ".vornix.resources";

struct ResourceEntry {
	uint32_t		type = 0;
	int32_t			id = 0;
	std::string		name;
	const uint8_t*	data = nullptr;
	uint32_t		size = 0;
};


inline uint32_t
ResourceRead32(const uint8_t* p)
{
	return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16)
		| ((uint32_t)p[3] << 24);
}


inline void
ResourceAppend32(std::vector<uint8_t>& out, uint32_t value)
{
	for (int i = 0; i < 4; i++)
		out.push_back((uint8_t)(value >> (8 * i)));
}


inline void
ResourcePut32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
	for (int i = 0; i < 4; i++)
		out[at + i] = (uint8_t)(value >> (8 * i));
}


// Checks the whole blob and lists its resources, pointing into blob. False
// when anything lies outside it or is malformed.
inline bool
ParseResourceBlob(const uint8_t* blob, size_t size,
	std::vector<ResourceEntry>& entries)
{
	entries.clear();
	if (size < kResourceHeaderSize || memcmp(blob, kResourceMagic, 4) != 0
		|| ResourceRead32(blob + 4) != kResourceVersion)
		return false;
	uint64_t count = ResourceRead32(blob + 8);
	if (count > (size - kResourceHeaderSize) / kResourceRecordSize)
		return false;
	entries.reserve(count);
	for (uint64_t i = 0; i < count; i++) {
		const uint8_t* record = blob + kResourceHeaderSize
			+ i * kResourceRecordSize;
		ResourceEntry entry;
		entry.type = ResourceRead32(record);
		entry.id = (int32_t)ResourceRead32(record + 4);
		uint64_t nameOffset = ResourceRead32(record + 8);
		uint64_t nameLength = ResourceRead32(record + 12);
		uint64_t dataOffset = ResourceRead32(record + 16);
		uint64_t dataSize = ResourceRead32(record + 20);
		if (nameOffset + nameLength + 1 > size || blob[nameOffset + nameLength] != 0
			|| memchr(blob + nameOffset, 0, nameLength) != nullptr
			|| dataOffset + dataSize > size)
			return false;
		entry.name.assign((const char*)blob + nameOffset, nameLength);
		entry.data = blob + dataOffset;
		entry.size = (uint32_t)dataSize;
		entries.push_back(entry);
	}
	return true;
}


// Packs resources into a blob; entries' data pointers are read here.
inline void
BuildResourceBlob(const std::vector<ResourceEntry>& entries,
	std::vector<uint8_t>& blob)
{
	blob.assign(kResourceMagic, kResourceMagic + 4);
	ResourceAppend32(blob, kResourceVersion);
	ResourceAppend32(blob, (uint32_t)entries.size());
	ResourceAppend32(blob, 0);
	size_t records = blob.size();
	blob.resize(records + entries.size() * kResourceRecordSize);
	for (size_t i = 0; i < entries.size(); i++) {
		size_t record = records + i * kResourceRecordSize;
		ResourcePut32(blob, record, entries[i].type);
		ResourcePut32(blob, record + 4, (uint32_t)entries[i].id);
		ResourcePut32(blob, record + 8, (uint32_t)blob.size());
		ResourcePut32(blob, record + 12, (uint32_t)entries[i].name.size());
		blob.insert(blob.end(), entries[i].name.begin(), entries[i].name.end());
		blob.push_back(0);
	}
	for (size_t i = 0; i < entries.size(); i++) {
		while (blob.size() % 8 != 0)
			blob.push_back(0);
		size_t record = records + i * kResourceRecordSize;
		ResourcePut32(blob, record + 16, (uint32_t)blob.size());
		ResourcePut32(blob, record + 20, entries[i].size);
		blob.insert(blob.end(), entries[i].data, entries[i].data + entries[i].size);
	}
}

}

#endif
