// The flattened form of a message, shared by every file and connection.
//
// All numbers are little-endian; there is no padding.
//
//   header (40 bytes)
//     0  4  magic, the bytes 'V' 'X' 'M' '1'
//     4  4  total size in bytes, header included
//     8  4  what
//    12  4  flags: bit 0 = the message was dropped; other bits are 0
//    16  4  current specifier (int32; -1 when there is none)
//    20  4  number of fields
//    24  8  drop point (two floats, x then y)
//    32  8  drop offset (two floats)
//   fields, in the message's order
//     0  4  type code
//     4  4  flags: bit 0 = fixed size; other bits are 0
//     8  4  number of values (at least 1)
//    12  4  length of the name in bytes
//    16  n  the name (any bytes but NUL, not terminated)
//     then, for a fixed-size field: the size of one value (4 bytes) and the
//     values one after another; otherwise each value as its size (4 bytes)
//     and its bytes.
//
// Values of the kits' numeric types (bool, int8 ... int64, float, double,
// point, rect, colour, pointer) are little-endian; 'CSTR' values end with
// their NUL; 'MSGG' values are flattened messages; 'MSNG' values are four
// int32 (team, looper token, handler token, flags); 'RREF' values are
// described in MessageRefs.cpp. Values of other types are carried as they
// were given.
//
// Reading never trusts the input: every size, count and offset is checked
// against the bytes that are really there, values of known types must have
// their size and form, names must be unique, nested messages are checked
// the same way (to a limited depth), and the fields must end exactly at the
// total size. Anything else is refused with B_BAD_VALUE.
#include <Message.h>

#include <ByteOrder.h>
#include <DataIO.h>

#include <string.h>

#include <algorithm>
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "LittleEndian.h"
#include "MessageData.h"
#include "MessageFormat.h"

using namespace BPrivate;

static_assert(B_HOST_IS_LENDIAN,
	"values are kept in host order and flattened as they are");

namespace {

const size_t kFieldHeaderSize = 16;
const uint32 kDroppedFlag = 0x1;
const uint32 kFixedSizeFlag = 0x1;
const int kMaxNesting = 32;
const uint32 kSmallFieldCount = 24;
// Offsets are kept in 32 bits; no field's values reach beyond this.
const size_t kMaxFieldData = 0x7fffffff;
const size_t kReadChunk = 64 * 1024;


// Most values are a few bytes: copied without a call for them.
inline void
CopyValue(uint8* to, const uint8* from, size_t size)
{
	if (size > 16) {
		memcpy(to, from, size);
	} else if (size >= 8) {
		memcpy(to, from, 8);
		memcpy(to + size - 8, from + size - 8, 8);
	} else if (size >= 4) {
		memcpy(to, from, 4);
		memcpy(to + size - 4, from + size - 4, 4);
	} else {
		for (size_t i = 0; i < size; i++)
			to[i] = from[i];
	}
}


// Names are short: compared and searched without a call.
inline bool
SameBytes(const uint8* a, const uint8* b, size_t size)
{
	for (size_t i = 0; i < size; i++) {
		if (a[i] != b[i])
			return false;
	}
	return true;
}


// A name's length and first bytes: tells most names apart without
// comparing them.
inline uint64
NameKey(const uint8* name, uint32 length)
{
	uint32 head = 0;
	if (length >= 4)
		memcpy(&head, name, 4);
	else {
		for (uint32 i = 0; i < length; i++)
			head |= (uint32)name[i] << (8 * i);
	}
	return (uint64)length << 32 | head;
}


// Whether an 8-byte word has a zero byte.
inline bool
WordHasZero(uint64 word)
{
	return ((word - 0x0101010101010101ULL) & ~word
		& 0x8080808080808080ULL) != 0;
}


// Names are short: searched a word at a time, without a call.
inline bool
HasNul(const uint8* bytes, size_t size)
{
	uint64 word;
	if (size >= 8) {
		size_t i = 0;
		for (; i + 8 <= size; i += 8) {
			memcpy(&word, bytes + i, 8);
			if (WordHasZero(word))
				return true;
		}
		if (i == size)
			return false;
		memcpy(&word, bytes + size - 8, 8);
		return WordHasZero(word);
	}
	if (size >= 4) {
		uint32 low, high;
		memcpy(&low, bytes, 4);
		memcpy(&high, bytes + size - 4, 4);
		return WordHasZero((uint64)high << 32 | low);
	}
	for (size_t i = 0; i < size; i++) {
		if (bytes[i] == '\0')
			return true;
	}
	return false;
}


// Whether a value of a type of a known size has that size. A truth value
// may also be kept in 32 bits, as stored preference messages do; readers of
// one byte find it in the first.
inline bool
FitsKnownSize(type_code type, size_t known, size_t size)
{
	return size == known || (type == B_BOOL_TYPE && size == 4);
}


bool
ValueIsValid(type_code type, const uint8* data, size_t size, int depth)
{
	if (size > 0 && data == NULL)
		return false;
	size_t known = KnownTypeSize(type);
	if (known != 0)
		return FitsKnownSize(type, known, size);
	switch (type) {
		case B_STRING_TYPE:
			return size > 0 && data[size - 1] == '\0';
		case B_MESSAGE_TYPE:
			return ParseFlattenedMessage(data, size, depth + 1, NULL, NULL)
				== B_OK;
		case B_REF_TYPE:
			return IsValidFlatRef(data, size);
		default:
			return true;
	}
}

}


namespace {

// The block a read message keeps its values in: per field the places of
// its values, then the values, each from an 8-byte boundary. It grows as
// the fields are read; fields know their parts by offset until it stays.
class Store {
public:
	explicit Store(size_t capacity)
		:
		fWords(new uint64[capacity / 8 + 1]),
		fCapacity((capacity / 8 + 1) * 8),
		fUsed(0)
	{
	}

	uint8* Bytes() { return (uint8*)fWords.get(); }

	// Where the next part goes (an 8-byte boundary), and the end of what
	// the parts laid out take.
	size_t End() const { return fUsed; }
	void SetEnd(size_t end) { fUsed = MessageField::AlignUp(end); }

	void Reserve(size_t size)
	{
		if (size <= fCapacity)
			return;
		size_t capacity = std::max(fCapacity * 2, MessageField::AlignUp(size));
		std::unique_ptr<uint64[]> words(new uint64[capacity / 8]);
		// Values of the field being read lie beyond what was taken.
		memcpy(words.get(), fWords.get(), fCapacity);
		fWords.swap(words);
		fCapacity = capacity;
	}

	std::unique_ptr<uint64[]> Release() { return std::move(fWords); }

private:
	std::unique_ptr<uint64[]>	fWords;
	size_t						fCapacity;
	size_t						fUsed;
};


// Walks a flattened message, checking every size, count, offset, name and
// value; with "into" it reads the message at the same time, its values
// going into one store. On an error "into" holds part of the message.
status_t
WalkFlattenedMessage(const uint8* data, size_t size, int depth,
	MessageData* into, uint32* what)
{
	if (depth > kMaxNesting)
		return B_BAD_VALUE;
	if (size < kFlatHeaderSize || memcmp(data, kFlatMagic, 4) != 0
		|| GetLE32(data + 4) != size)
		return B_BAD_VALUE;

	uint32 flags = GetLE32(data + 12);
	if ((flags & ~kDroppedFlag) != 0)
		return B_BAD_VALUE;
	int32 specifier = (int32)GetLE32(data + 16);
	uint32 fieldCount = GetLE32(data + 20);
	if (fieldCount > (size - kFlatHeaderSize) / kFieldHeaderSize)
		return B_BAD_VALUE;

	std::optional<Store> store;
	if (into != NULL) {
		*what = GetLE32(data + 8);
		into->currentSpecifier = specifier;
		into->wasDropped = (flags & kDroppedFlag) != 0;
		into->dropPoint.Set(GetLEFloat(data + 24), GetLEFloat(data + 28));
		into->dropOffset.Set(GetLEFloat(data + 32), GetLEFloat(data + 36));
		into->fields.reserve(fieldCount);
		// Enough for the usual message: its bytes, a place per field and
		// the padding of its values.
		store.emplace(size + (size_t)fieldCount * 16);
	}

	std::unordered_set<std::string_view> names;
	// Filled as the fields come: left uninitialised, the array costs
	// nothing on the way in.
	struct { uint64 key; const uint8* name; } smallNames[kSmallFieldCount];
	uint64 seenKeys = 0;
	const uint8* at = data + kFlatHeaderSize;
	const uint8* const limit = data + size;
	for (uint32 i = 0; i < fieldCount; i++) {
		if ((size_t)(limit - at) < kFieldHeaderSize)
			return B_BAD_VALUE;
		type_code type = GetLE32(at);
		uint32 fieldFlags = GetLE32(at + 4);
		uint32 count = GetLE32(at + 8);
		uint32 nameLength = GetLE32(at + 12);
		at += kFieldHeaderSize;
		if (nameLength > (size_t)(limit - at))
			return B_BAD_VALUE;
		const uint8* name = at;
		at += nameLength;
		if ((fieldFlags & ~kFixedSizeFlag) != 0 || count == 0
			|| HasNul(name, nameLength))
			return B_BAD_VALUE;

		// Names are unique: few are compared one by one, many through a set.
		// A bit per key hash tells most new names from all seen before
		// without comparing.
		if (fieldCount <= kSmallFieldCount) {
			uint64 key = NameKey(name, nameLength);
			uint64 bit = (uint64)1 << ((key * 0x9e3779b97f4a7c15ULL) >> 58);
			if ((seenKeys & bit) != 0) {
				for (uint32 k = 0; k < i; k++) {
					if (smallNames[k].key == key
						&& SameBytes(smallNames[k].name, name, nameLength))
						return B_BAD_VALUE;
				}
			}
			seenKeys |= bit;
			smallNames[i] = {key, name};
		} else if (!names.insert(std::string_view((const char*)name,
				nameLength)).second)
			return B_BAD_VALUE;

		bool fixedSize = (fieldFlags & kFixedSizeFlag) != 0;
		uint32 itemSize = 0;
		// Values of the kits' numeric types are checked by their size
		// alone: in a fixed-size field, once for all.
		bool checkEach = true;
		// Bytes of the field's values laid out, padding included; at most
		// this many.
		size_t dataNeeded;
		if (fixedSize) {
			if ((size_t)(limit - at) < 4)
				return B_BAD_VALUE;
			itemSize = GetLE32(at);
			at += 4;
			if (itemSize == 0 ? count > size
					: (uint64)count * itemSize > (size_t)(limit - at))
				return B_BAD_VALUE;
			size_t known = KnownTypeSize(type);
			if (known != 0) {
				if (!FitsKnownSize(type, known, itemSize))
					return B_BAD_VALUE;
				checkEach = false;
			}
			dataNeeded = (size_t)(count - 1)
				* MessageField::AlignUp(itemSize) + itemSize;
		} else {
			if (count > (size_t)(limit - at) / 4)
				return B_BAD_VALUE;
			// Each value has its size before it.
			dataNeeded = (size_t)(limit - at) - 4 * (size_t)count
				+ 7 * (size_t)count;
		}

		// The name (terminated), the places of the field's values, then
		// the values.
		size_t nameOffset = 0;
		size_t itemsOffset = 0;
		size_t dataOffset = 0;
		uint8* bytes = NULL;
		if (store) {
			nameOffset = store->End();
			itemsOffset = nameOffset + MessageField::AlignUp(nameLength + 1);
			dataOffset = itemsOffset
				+ (size_t)count * sizeof(MessageField::Item);
			store->Reserve(dataOffset + dataNeeded);
			bytes = store->Bytes();
			CopyValue(bytes + nameOffset, name, nameLength);
			bytes[nameOffset + nameLength] = '\0';
		}
		size_t end = 0;
		size_t fieldSize = 0;
		for (uint32 j = 0; j < count; j++) {
			uint32 valueSize = itemSize;
			if (!fixedSize) {
				if ((size_t)(limit - at) < 4)
					return B_BAD_VALUE;
				valueSize = GetLE32(at);
				at += 4;
				if (valueSize > (size_t)(limit - at))
					return B_BAD_VALUE;
			}
			const uint8* value = at;
			at += valueSize;
			if (type == B_STRING_TYPE) {
				if (valueSize == 0 || value[valueSize - 1] != '\0')
					return B_BAD_VALUE;
			} else if (checkEach
				&& !ValueIsValid(type, value, valueSize, depth))
				return B_BAD_VALUE;
			size_t offset = MessageField::AlignUp(end);
			// Offsets are kept in 32 bits, as for a field built value by
			// value.
			if (offset + valueSize > kMaxFieldData)
				return B_NO_MEMORY;
			if (bytes != NULL) {
				CopyValue(bytes + dataOffset + offset, value, valueSize);
				MessageField::Item item = {(uint32)offset, valueSize};
				memcpy(bytes + itemsOffset + j * sizeof(item), &item,
					sizeof(item));
			}
			end = offset + valueSize;
			fieldSize += valueSize;
		}
		if (store) {
			store->SetEnd(dataOffset + end);
			into->fields.emplace_back(type, fixedSize, nameOffset,
				nameLength, itemsOffset, count, dataOffset, end, fieldSize);
		}
	}
	if (at != limit)
		return B_BAD_VALUE;
	if (store) {
		into->store = store->Release();
		for (MessageField& field : into->fields)
			field.Rebase((uint8*)into->store.get());
		into->RebuildIndex();
	}
	return B_OK;
}

}


namespace BPrivate {

bool
IsValidValue(type_code type, const void* data, size_t size)
{
	return ValueIsValid(type, (const uint8*)data, size, 0);
}


// Checks a flattened message and, when "into" is given, fills it in.
status_t
ParseFlattenedMessage(const uint8* data, size_t size, int depth,
	MessageData* into, uint32* what)
{
	return WalkFlattenedMessage(data, size, depth, into, what);
}

}


ssize_t
BMessage::FlattenedSize() const
{
	size_t size = kFlatHeaderSize;
	for (const MessageField& field : fData->fields) {
		size += kFieldHeaderSize + field.NameLength();
		if (field.IsFixedSize())
			size += 4 + field.DataSize();
		else
			size += 4 * (size_t)field.CountItems() + field.DataSize();
	}
	if (size > kMaxFlatMessageSize)
		return B_NO_MEMORY;
	return (ssize_t)size;
}


status_t
BMessage::Flatten(char* buffer, ssize_t bufferSize) const
{
	ssize_t size = FlattenedSize();
	if (size < 0)
		return (status_t)size;
	if (buffer == NULL || bufferSize < size)
		return B_BAD_VALUE;

	uint8* out = (uint8*)buffer;
	memcpy(out, kFlatMagic, 4);
	PutLE32(out + 4, (uint32)size);
	PutLE32(out + 8, what);
	PutLE32(out + 12, fData->wasDropped ? kDroppedFlag : 0);
	PutLE32(out + 16, (uint32)fData->currentSpecifier);
	PutLE32(out + 20, (uint32)fData->fields.size());
	PutLEFloat(out + 24, fData->dropPoint.x);
	PutLEFloat(out + 28, fData->dropPoint.y);
	PutLEFloat(out + 32, fData->dropOffset.x);
	PutLEFloat(out + 36, fData->dropOffset.y);
	out += kFlatHeaderSize;

	for (const MessageField& field : fData->fields) {
		int32 count = field.CountItems();
		PutLE32(out, field.Type());
		PutLE32(out + 4, field.IsFixedSize() ? kFixedSizeFlag : 0);
		PutLE32(out + 8, (uint32)count);
		size_t nameLength = field.NameLength();
		PutLE32(out + 12, (uint32)nameLength);
		CopyValue(out + 16, (const uint8*)field.Name(), nameLength);
		out += kFieldHeaderSize + nameLength;
		const MessageField::Item* items = field.Items();
		const uint8* values = field.Values();
		if (field.IsFixedSize()) {
			PutLE32(out, count > 0 ? items[0].size : 0);
			out += 4;
			for (int32 i = 0; i < count; i++) {
				CopyValue(out, values + items[i].offset, items[i].size);
				out += items[i].size;
			}
		} else {
			for (int32 i = 0; i < count; i++) {
				PutLE32(out, items[i].size);
				CopyValue(out + 4, values + items[i].offset, items[i].size);
				out += 4 + items[i].size;
			}
		}
	}
	return B_OK;
}


status_t
BMessage::Flatten(BDataIO* stream, ssize_t* size) const
{
	if (stream == NULL)
		return B_BAD_VALUE;
	ssize_t flatSize = FlattenedSize();
	if (flatSize < 0)
		return (status_t)flatSize;
	std::vector<char> buffer;
	try {
		buffer.resize(flatSize);
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	status_t status = Flatten(buffer.data(), flatSize);
	if (status != B_OK)
		return status;
	ssize_t written = stream->Write(buffer.data(), flatSize);
	if (written < 0)
		return (status_t)written;
	if (written != flatSize)
		return B_IO_ERROR;
	if (size != NULL)
		*size = flatSize;
	return B_OK;
}


status_t
BMessage::Unflatten(const char* flatBuffer, ssize_t size)
{
	fData->ClearFields();
	fData->wasDropped = false;
	fData->delivery.Clear();
	what = 0;
	if (flatBuffer == NULL || size < 0)
		return B_BAD_VALUE;

	uint32 newWhat = 0;
	status_t status;
	try {
		status = ParseFlattenedMessage((const uint8*)flatBuffer, size, 0,
			fData, &newWhat);
	} catch (const std::bad_alloc&) {
		status = B_NO_MEMORY;
	}
	if (status != B_OK) {
		fData->ClearFields();
		fData->wasDropped = false;
		fData->dropPoint = fData->dropOffset = BPoint();
		return status;
	}
	what = newWhat;
	return B_OK;
}


status_t
BMessage::Unflatten(const char* flatBuffer)
{
	if (flatBuffer == NULL) {
		MakeEmpty();
		what = 0;
		return B_BAD_VALUE;
	}
	// The caller vouches for the buffer; its own header gives the size.
	return Unflatten(flatBuffer, GetLE32((const uint8*)flatBuffer + 4));
}


status_t
BMessage::Unflatten(BDataIO* stream)
{
	MakeEmpty();
	what = 0;
	fData->wasDropped = false;
	fData->delivery.Clear();
	if (stream == NULL)
		return B_BAD_VALUE;

	// The header's size is only believed as far as bytes arrive: the buffer
	// grows with what was actually read.
	std::vector<char> buffer;
	try {
		buffer.resize(8);
		ssize_t got = stream->Read(buffer.data(), 8);
		if (got < 0)
			return (status_t)got;
		if (got != 8 || memcmp(buffer.data(), kFlatMagic, 4) != 0)
			return B_BAD_VALUE;
		uint32 size = GetLE32((const uint8*)buffer.data() + 4);
		if (size < kFlatHeaderSize || size > kMaxFlatMessageSize)
			return B_BAD_VALUE;
		size_t have = 8;
		while (have < size) {
			size_t chunk = size - have;
			if (chunk > kReadChunk)
				chunk = kReadChunk;
			buffer.resize(have + chunk);
			got = stream->Read(buffer.data() + have, chunk);
			if (got < 0)
				return (status_t)got;
			if (got == 0)
				return B_BAD_VALUE;
			have += got;
		}
	} catch (const std::bad_alloc&) {
		return B_NO_MEMORY;
	}
	return Unflatten(buffer.data(), buffer.size());
}
