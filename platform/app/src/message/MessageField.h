// One field of a message: a name, a type and its values. Each value starts
// on an 8-byte boundary, so that callers may read them in place through the
// pointers FindData() hands out.
//
// A field read from a flattened message borrows its values from the
// message's store (one block for all its fields) until it is changed in a
// way that moves them; a field of its own keeps them in its own buffers. A
// copy always has its own.
#ifndef _VX_MESSAGE_FIELD_H
#define _VX_MESSAGE_FIELD_H

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

class MessageField {
public:
	// Where a value lies, from the start of the field's values.
	struct Item {
		uint32 offset;
		uint32 size;
	};

								MessageField(const char* name, size_t length,
									type_code type, bool fixedSize);
								MessageField(const MessageField& other);
								MessageField(MessageField&& other) noexcept
									= default;
			MessageField&		operator=(const MessageField& other);
			MessageField&		operator=(MessageField&& other) noexcept
									= default;

			const std::string&	Name() const { return fName; }
			void				SetName(const char* name) { fName = name; }
			type_code			Type() const { return fType; }
			bool				IsFixedSize() const { return fFixedSize; }

			int32				CountItems() const
									{ return fLent ? (int32)fLentCount
										: (int32)fItems.size(); }
			const void*			ItemAt(int32 index, size_t* size) const
								{
									if (index < 0 || index >= CountItems())
										return NULL;
									const Item& item = _Items()[index];
									if (size != NULL)
										*size = item.size;
									// Empty values still get a valid
									// pointer.
									if (item.size == 0)
										return &kEmpty;
									return _Bytes() + item.offset;
								}
			// The values and where each lies, for reading them all.
			const Item*			Items() const { return _Items(); }
			const uint8*		Values() const { return _Bytes(); }
			// Sum of the values' sizes.
			size_t				DataSize() const { return fDataSize; }

			status_t			AddItem(const void* data, size_t size);
			status_t			ReplaceItem(int32 index, const void* data,
									size_t size);
			void				RemoveItem(int32 index);
			// Room for "count" more values of "size" bytes in all.
			void				Reserve(size_t count, size_t size);

	// Values laid out in the message's store, which outlives the field
	// (the store goes only after its fields): the places of the values
	// and the values from those offsets of the store, which may still
	// move until Rebase() tells where it stays.
			void				LendAt(size_t dataOffset, size_t itemsOffset,
									uint32 count, size_t dataSize);
			void				Rebase(uint8* store)
									{
										fLentData = store + fDataOffset;
										fLentItems = (const Item*)(store
											+ fItemsOffset);
									}

	// Where the next value goes after "end" bytes of values.
	static	size_t				AlignUp(size_t end)
									{ return (end + 7) & ~(size_t)7; }

private:
	static	const uint64		kEmpty;

			uint8*				_Bytes()
									{ return fLent ? fLentData
										: fData.data(); }
			const uint8*		_Bytes() const
									{ return fLent ? fLentData
										: fData.data(); }
			const Item*			_Items() const
									{ return fLent ? fLentItems
										: fItems.data(); }
			// Copies borrowed values into the field's own buffers.
			void				_Own();
			void				_Rebuild(int32 skip, const void* replacement,
									size_t replacementSize);

private:
			std::string			fName;
			type_code			fType;
			bool				fFixedSize;
			bool				fLent;
			size_t				fDataSize;
			std::vector<uint8>	fData;
			std::vector<Item>	fItems;
			uint8*				fLentData;
			const Item*			fLentItems;
			uint32				fLentCount;
			size_t				fDataOffset;
			size_t				fItemsOffset;
};

}

#endif
