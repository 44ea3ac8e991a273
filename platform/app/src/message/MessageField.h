// One field of a message: a name, a type and its values. Each value starts
// on an 8-byte boundary, so that callers may read them in place through the
// pointers FindData() hands out.
//
// A field read from a flattened message borrows its values (and its name)
// from the message's store, one block for all its fields, until it is
// changed in a way that moves them. A field of its own keeps its values in
// buffers of its own, which stay where they are while the field record
// moves or other fields change; short names are kept in the record. A copy
// always has its own.
#ifndef _VX_MESSAGE_FIELD_H
#define _VX_MESSAGE_FIELD_H

#include <SupportDefs.h>

#include <stdint.h>

namespace BPrivate {

class MessageField {
public:
	// Where a value lies, from the start of the field's values.
	struct Item {
		uint32 offset;
		uint32 size;
	};

	// Names shorter than this are kept in the record.
	static	const size_t		kShortName = 16;

	// These throw std::bad_alloc when memory runs out.
								MessageField(const char* name, size_t length,
									type_code type, bool fixedSize);
								MessageField(const MessageField& other);
								MessageField(MessageField&& other) noexcept;
								~MessageField()
								{
									// Fields read from a flattened message
									// own nothing.
									if ((fFlags & (kOwnsValues | kOwnsName))
											!= 0)
										_Free();
								}
			MessageField&		operator=(const MessageField& other);
			MessageField&		operator=(MessageField&& other) noexcept;

			const char*			Name() const
									{ return (fFlags & kInlineName) != 0
										? fShortName : fName; }
			size_t				NameLength() const { return fNameLength; }
			bool				HasName(const char* name, size_t length) const
									{ return length == fNameLength
										&& _SameName(name, length); }
			// Throws std::bad_alloc.
			void				SetName(const char* name);
			type_code			Type() const { return fType; }
			bool				IsFixedSize() const
									{ return (fFlags & kFixedSize) != 0; }

			int32				CountItems() const { return (int32)fCount; }
			const void*			ItemAt(int32 index, size_t* size) const
								{
									if (index < 0 || (uint32)index >= fCount)
										return NULL;
									const Item& item = fItems[index];
									if (size != NULL)
										*size = item.size;
									// Empty values still get a valid
									// pointer.
									if (item.size == 0)
										return &kEmpty;
									return fData + item.offset;
								}
			// The values and where each lies, for reading them all.
			const Item*			Items() const { return fItems; }
			const uint8*		Values() const { return fData; }
			// Sum of the values' sizes.
			size_t				DataSize() const { return fDataSize; }

			status_t			AddItem(const void* data, size_t size);
			status_t			ReplaceItem(int32 index, const void* data,
									size_t size);
			status_t			RemoveItem(int32 index);
			// Room for "count" more values of "size" bytes in all.
			status_t			Reserve(size_t count, size_t size);

	// A field laid out in the message's store, which outlives the field
	// (the store goes only after its fields). Its name, the places of its
	// values and the values are given as offsets into the store, which may
	// still move until Rebase() tells where it stays.
								MessageField(type_code type, bool fixedSize,
									uintptr_t nameOffset, size_t nameLength,
									uintptr_t itemsOffset, uint32 count,
									uintptr_t dataOffset, size_t dataEnd,
									size_t dataSize)
									:
									fName((const char*)nameOffset),
									fData((uint8*)dataOffset),
									fItems((Item*)itemsOffset),
									fNameLength((uint32)nameLength),
									fType(type),
									fCount(count),
									fItemCapacity(0),
									fDataEnd((uint32)dataEnd),
									fDataCapacity(0),
									fDataSize((uint32)dataSize),
									fFlags(fixedSize ? kFixedSize : 0)
								{
								}
			void				Rebase(uint8* store)
									{
										fName = (const char*)(store
											+ (uintptr_t)fName);
										fData = store + (uintptr_t)fData;
										fItems = (Item*)(store
											+ (uintptr_t)fItems);
									}

	// Where the next value goes after "end" bytes of values.
	static	size_t				AlignUp(size_t end)
									{ return (end + 7) & ~(size_t)7; }

private:
	enum {
		kFixedSize		= 0x1,
		// The values are in buffers of the field's own.
		kOwnsValues		= 0x2,
		// The name is in fShortName; otherwise fName points to it (into
		// the store, or to a buffer of the field's own).
		kInlineName		= 0x4,
		kOwnsName		= 0x8
	};

	static	const uint64		kEmpty;

			bool				_SameName(const char* name,
									size_t length) const;
			void				_SetName(const char* name, size_t length);
			void				_Free();
			void				_FreeName();
			void				_FreeValues();
			// Copies borrowed values into the field's own buffers, with
			// room for "count" more values of "size" bytes in all.
			status_t			_Own(size_t count, size_t size);
			status_t			_Rebuild(int32 skip, const void* replacement,
									size_t replacementSize);

private:
	union {
			const char*			fName;
			char				fShortName[kShortName];
	};
			uint8*				fData;
			Item*				fItems;
			uint32				fNameLength;
			type_code			fType;
			uint32				fCount;
			uint32				fItemCapacity;
	// Bytes of values, with the padding between them.
			uint32				fDataEnd;
			uint32				fDataCapacity;
			uint32				fDataSize;
			uint8				fFlags;
};

}

#endif
