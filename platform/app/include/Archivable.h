// Objects that can be stored in a message and made again from it. An
// archive names its class in "class" (most derived first) and, when the
// class lives in another program or add-on, its signature in "add_on".
#ifndef _ARCHIVABLE_H
#define _ARCHIVABLE_H

#include <SupportDefs.h>
#include <image.h>

class BMessage;

class BArchivable {
public:
								BArchivable();
								BArchivable(BMessage* from);
	virtual						~BArchivable();

	// Adds this object's class name to "class".
	virtual	status_t			Archive(BMessage* into, bool deep = true) const;
	static	BArchivable*		Instantiate(BMessage* from);
};

typedef BArchivable* (*instantiation_func)(BMessage*);

// Makes the object an archive describes, through the class's static
// Instantiate(BMessage*): found in this program and its libraries, else in
// the program or add-on whose signature the archive gives in "add_on"
// (loaded for the purpose; its image is reported in *id). NULL when the
// class cannot be found.
BArchivable* instantiate_object(BMessage* from, image_id* id);
BArchivable* instantiate_object(BMessage* from);

// Whether the archive is of that class (or of one derived from it).
bool validate_instantiation(BMessage* from, const char* className);

instantiation_func find_instantiation_func(const char* className,
	const char* signature);
instantiation_func find_instantiation_func(const char* className);
instantiation_func find_instantiation_func(BMessage* archive);

#endif
