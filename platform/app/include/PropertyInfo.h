// A table of the scripting properties a handler understands, which can be
// matched against a message and flattened into a reply.
#ifndef _PROPERTY_INFO_H
#define _PROPERTY_INFO_H

#include <Flattenable.h>
#include <SupportDefs.h>
#include <TypeConstants.h>

class BMessage;

struct compound_type {
	struct field_pair {
		const char*	name;
		type_code	type;
	};
	field_pair	pairs[5];
};

// Lists of commands, specifiers and types end at the first 0; a table ends
// with an entry whose name is NULL.
struct property_info {
	const char*		name;
	uint32			commands[10];
	uint32			specifiers[10];
	const char*		usage;
	uint32			extra_data;
	uint32			types[10];
	compound_type	ctypes[3];
	uint32			_reserved[10];
};

enum value_kind {
	B_COMMAND_KIND = 0,
	B_TYPE_CODE_KIND = 1
};

struct value_info {
	const char*		name;
	uint32			value;
	value_kind		kind;
	const char*		usage;
	uint32			extra_data;
	uint32			_reserved[10];
};

class BPropertyInfo : public BFlattenable {
public:
	// The tables are the caller's; with freeOnDelete they become this
	// object's (and were allocated with new[], strings with strdup()).
								BPropertyInfo(property_info* properties = NULL,
									value_info* values = NULL,
									bool freeOnDelete = false);
	virtual						~BPropertyInfo();

	// The index of the first property that fits: same name (case does not
	// matter), the specifier's form among its specifiers, and (for the
	// last specifier, index 0) the message's command among its commands.
	// An empty list allows anything. -1 when none fits; "data" gets the
	// property's extra_data.
	virtual	int32				FindMatch(BMessage* message, int32 index,
									BMessage* specifier, int32 form,
									const char* property,
									void* data = NULL) const;

	virtual	bool				IsFixedSize() const;
	virtual	type_code			TypeCode() const;
	virtual	ssize_t				FlattenedSize() const;
	virtual	status_t			Flatten(void* buffer, ssize_t size) const;
	virtual	bool				AllowsTypeCode(type_code code) const;
	virtual	status_t			Unflatten(type_code code, const void* buffer,
									ssize_t size);

			const property_info* Properties() const;
			const value_info*	Values() const;
			int32				CountProperties() const;
			int32				CountValues() const;

			void				PrintToStream() const;

private:
								BPropertyInfo(const BPropertyInfo&) = delete;
			BPropertyInfo&		operator=(const BPropertyInfo&) = delete;

			void				_FreeTables();

private:
			property_info*		fProperties;
			value_info*			fValues;
			int32				fPropertyCount;
			int32				fValueCount;
			bool				fOwnsTables;
};

#endif
