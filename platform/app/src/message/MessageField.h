// One field of a message: a name, a type and its values. The values lie in
// one buffer, each starting on an 8-byte boundary, so that callers may read
// them in place through the pointers FindData() hands out.
#ifndef _VX_MESSAGE_FIELD_H
#define _VX_MESSAGE_FIELD_H

#include <SupportDefs.h>

#include <string>
#include <vector>

namespace BPrivate {

class MessageField {
public:
								MessageField(const char* name, size_t length,
									type_code type, bool fixedSize);

			const std::string&	Name() const { return fName; }
			void				SetName(const char* name) { fName = name; }
			type_code			Type() const { return fType; }
			bool				IsFixedSize() const { return fFixedSize; }

			int32				CountItems() const
									{ return (int32)fItems.size(); }
			const void*			ItemAt(int32 index, size_t* size) const;
			// Sum of the values' sizes.
			size_t				DataSize() const { return fDataSize; }

			status_t			AddItem(const void* data, size_t size);
			status_t			ReplaceItem(int32 index, const void* data,
									size_t size);
			void				RemoveItem(int32 index);
			// Room for "count" more values of "size" bytes in all.
			void				Reserve(size_t count, size_t size);

private:
	struct Item {
		uint32 offset;
		uint32 size;
	};

			void				_Rebuild(int32 skip, const void* replacement,
									size_t replacementSize);

private:
			std::string			fName;
			type_code			fType;
			bool				fFixedSize;
			size_t				fDataSize;
			std::vector<uint8>	fData;
			std::vector<Item>	fItems;
};

}

#endif
