// The emblem list of a node: "BEOS:EMBLEMS", the int32 'EmbL' and one
// record per emblem (flags, length, name with NUL, optional slot and size).
#include <IconLoader.h>

#include "icon/IconAttributes.h"

#include <DataIO.h>
#include <Message.h>

#include <new>
#include <string.h>


namespace {

const char* const kEmblemAttribute = "BEOS:EMBLEMS";
const type_code kEmblemType = 'EmbL';
const uint8 kHasSlot = 0x10;
const uint8 kHasSize = 0x20;

// A record's length byte counts the name, its NUL and the fields.
const size_t kMaxRecordLength = 255;
// Records are at most 257 bytes; a list beyond this is not read.
const off_t kMaxEmblemListSize = 1024 * 1024;


float
read_float_le(const uint8* bytes)
{
	uint32 bits = BPrivate::ReadUInt32LE(bytes);
	float value;
	memcpy(&value, &bits, sizeof(value));
	return value;
}


void
write_float_le(uint8* bytes, float value)
{
	uint32 bits;
	memcpy(&bits, &value, sizeof(bits));
	BPrivate::WriteUInt32LE(bytes, bits);
}

}	// namespace


status_t
BIconLoader::GetEmblems(BMessage* out) const
{
	return BPrivate::ReadEmblems(fNode, out, -1);
}


status_t
BPrivate::ReadEmblems(const BNode& node, BMessage* out, int32 maxCount)
{
	if (out == NULL)
		return B_BAD_VALUE;
	// Reading the list changes nothing on the node.
	BNode& source = const_cast<BNode&>(node);
	attr_info info;
	if (source.GetAttrInfo(kEmblemAttribute, &info) != B_OK || info.size < 4)
		return B_ERROR;

	uint8* data;
	size_t length;
	if (BPrivate::ReadWholeAttribute(source, kEmblemAttribute,
			kMaxEmblemListSize, &data, &length) != B_OK)
		return B_ERROR;
	if (length < 4 || BPrivate::ReadUInt32LE(data) != kEmblemType) {
		delete[] data;
		return B_ERROR;
	}

	status_t status = B_OK;
	size_t position = 4;
	int32 count = 0;
	while (length - position >= 3 && (maxCount < 0 || count < maxCount)) {
		uint8 flags = data[position];
		size_t recordLength = data[position + 1];
		position += 2;
		if (recordLength == 0)
			continue;
		if (recordLength > length - position) {
			status = B_ERROR;
			break;
		}
		size_t fields = ((flags & kHasSlot) != 0 ? 4 : 0)
			+ ((flags & kHasSize) != 0 ? 4 : 0);
		// The name needs at least its NUL.
		if (recordLength <= fields) {
			status = B_ERROR;
			break;
		}
		size_t nameLength = recordLength - fields;
		const uint8* record = data + position;
		BString name((const char*)record,
			strnlen((const char*)record, nameLength));
		int32 slot = -1;
		float size = -1.0f;
		const uint8* field = record + nameLength;
		if ((flags & kHasSlot) != 0) {
			slot = (int32)BPrivate::ReadUInt32LE(field);
			field += 4;
		}
		if ((flags & kHasSize) != 0)
			size = read_float_le(field);
		out->AddString("emblem:name", name);
		out->AddInt32("emblem:slot", slot);
		out->AddFloat("emblem:size", size);
		position += recordLength;
		count++;
	}

	delete[] data;
	return status;
}


status_t
BIconLoader::WriteEmblems(const BMessage* emblems)
{
	type_code type;
	int32 count;
	if (emblems == NULL
		|| emblems->GetInfo("emblem:name", &type, &count) != B_OK)
		return B_ERROR;
	if (count == 0)
		return B_OK;

	BMallocIO buffer;
	uint8 header[4];
	BPrivate::WriteUInt32LE(header, kEmblemType);
	buffer.Write(header, sizeof(header));
	for (int32 i = 0; i < count; i++) {
		const char* name;
		if (emblems->FindString("emblem:name", i, &name) != B_OK)
			return B_ERROR;
		size_t nameLength = strlen(name);
		if (nameLength == 0)
			continue;
		int32 slot;
		if (emblems->FindInt32("emblem:slot", i, &slot) != B_OK)
			slot = -1;
		float size;
		if (emblems->FindFloat("emblem:size", i, &size) != B_OK)
			size = -1.0f;

		uint8 flags = 0;
		size_t recordLength = nameLength + 1;
		if (slot != -1) {
			flags |= kHasSlot;
			recordLength += 4;
		}
		if (size != -1.0f) {
			flags |= kHasSize;
			recordLength += 4;
		}
		// A name too long for the length byte would make the list
		// unreadable: the whole write is refused.
		if (recordLength > kMaxRecordLength)
			return B_BAD_VALUE;

		uint8 start[2] = { flags, (uint8)recordLength };
		buffer.Write(start, sizeof(start));
		buffer.Write(name, nameLength + 1);
		uint8 field[4];
		if ((flags & kHasSlot) != 0) {
			BPrivate::WriteUInt32LE(field, (uint32)slot);
			buffer.Write(field, sizeof(field));
		}
		if ((flags & kHasSize) != 0) {
			write_float_le(field, size);
			buffer.Write(field, sizeof(field));
		}
	}

	return BPrivate::WriteAttribute(fNode, kEmblemAttribute, kEmblemType,
		buffer.Buffer(), buffer.BufferLength());
}
