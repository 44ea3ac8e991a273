// An object that can be turned into bytes of its own type code and back,
// so that messages and attributes can carry it.
#ifndef _FLATTENABLE_H
#define _FLATTENABLE_H

#include <SupportDefs.h>

class BFlattenable {
public:
	virtual						~BFlattenable();

	// True when every object of the class flattens to the same size.
	virtual	bool				IsFixedSize() const = 0;
	virtual	type_code			TypeCode() const = 0;
	virtual	ssize_t				FlattenedSize() const = 0;
	// Writes FlattenedSize() bytes; an error when "size" is smaller.
	virtual	status_t			Flatten(void* buffer, ssize_t size) const = 0;
	// By default only TypeCode() itself.
	virtual	bool				AllowsTypeCode(type_code code) const;
	virtual	status_t			Unflatten(type_code code, const void* buffer,
									ssize_t size) = 0;
};

#endif
