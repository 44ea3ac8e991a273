// One attribute of a file, read into memory.
#ifndef _ATTRIBUTE_H
#define _ATTRIBUTE_H

#include <Message.h>
#include <SupportDefs.h>

class Attribute {
public:
								Attribute();
	// Takes the bytes (allocated with malloc) as its own; text and data
	// point to the same bytes. The name is kept as given, not copied.
								Attribute(const char* name, long type,
									long long size, const char* text,
									void* data);
								~Attribute();

								Attribute(const Attribute&) = delete;
			Attribute&			operator=(const Attribute&) = delete;

	// Each returns a new copy that the caller frees.
			char*				getString();
			char*				getName();
			char*				getType();

	// The name the type's information gives the attribute
	// ("attr:public_name"), else its own; points into info or at the name.
			const char*			getName(const BMessage& info);

			const char*			name;
			uint32				type;
			int64				size;
			const char*			text;
			void*				data;
};

#endif
