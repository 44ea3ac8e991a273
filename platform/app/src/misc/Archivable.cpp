// Archives and instantiation. A class is made again through its static
// "Instantiate(BMessage*)", looked up by its (Itanium-mangled) symbol name:
// first in the program and the libraries it has loaded, then in the
// add-on the archive names by signature in "add_on".
#include <Archivable.h>

#include <Message.h>
#include <private/AppInstall.h>

#include <cxxabi.h>
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <typeinfo>

static const char* const kClassField = "class";
static const char* const kAddOnField = "add_on";


BArchivable::BArchivable()
{
}


BArchivable::BArchivable(BMessage* from)
{
	(void)from;
}


BArchivable::~BArchivable()
{
}


// Stores the name of the object's actual class, as typeid looks through the reference to the
// derived type. The readable form, such as "A::B", is what the lookup below expects; the mangled
// name is stored when demangling fails.
status_t
BArchivable::Archive(BMessage* into, bool deep) const
{
	(void)deep;
	if (into == NULL)
		return B_BAD_VALUE;
	const char* mangled = typeid(*this).name();
	int status;
	char* name = abi::__cxa_demangle(mangled, NULL, NULL, &status);
	status_t result = into->AddString(kClassField,
		status == 0 && name != NULL ? name : mangled);
	// The demangler allocates its result with malloc(). On failure it is NULL, which free()
	// accepts.
	free(name);
	return result;
}


BArchivable*
BArchivable::Instantiate(BMessage* from)
{
	(void)from;
	return NULL;
}


// "A::B" -> "_ZN1A1B11InstantiateEP8BMessage"; empty for names that are
// not plain (possibly qualified) identifiers.
static std::string
InstantiateSymbol(const char* className)
{
	// The nested-name form also fits an unqualified class, because Instantiate is its member: "A"
	// gives "_ZN1A11InstantiateEP8BMessage".
	std::string symbol = "_ZN";
	const char* part = className;
	while (true) {
		const char* end = strstr(part, "::");
		size_t length = end != NULL ? (size_t)(end - part) : strlen(part);
		// Refuses an empty name as well as "::A" and "A::", which have an empty part.
		if (length == 0)
			return "";
		// A digit may not start a part, and characters such as '<' or a space are refused, so
		// template classes get no symbol.
		for (size_t i = 0; i < length; i++) {
			char c = part[i];
			if (!(c == '_' || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
					|| (i > 0 && c >= '0' && c <= '9')))
				return "";
		}
		symbol += std::to_string(length) + std::string(part, length);
		if (end == NULL)
			break;
		part = end + 2;
	}
	return symbol + "11InstantiateEP8BMessage";
}


// Sets *id to an image just when an add-on was loaded for this lookup. B_BAD_IMAGE_ID together
// with a function means that the code was already in the process.
static instantiation_func
FindFunction(const char* className, const char* signature, image_id* id)
{
	if (id != NULL)
		*id = B_BAD_IMAGE_ID;
	if (className == NULL)
		return NULL;
	std::string symbol = InstantiateSymbol(className);
	if (symbol.empty())
		return NULL;

	void* function = dlsym(RTLD_DEFAULT, symbol.c_str());
	if (function != NULL)
		return (instantiation_func)function;
	if (signature == NULL || signature[0] == '\0')
		return NULL;

	std::string path;
	if (BPrivate::FindInstalledApplication(signature, &path) != B_OK)
		return NULL;
	image_id image = load_add_on(path.c_str());
	if (image < 0)
		return NULL;
	// An add-on without the symbol is unloaded again. One that has it stays loaded, since the
	// returned function lives in it.
	if (get_image_symbol(image, symbol.c_str(), B_SYMBOL_TYPE_TEXT, &function)
			!= B_OK || function == NULL) {
		unload_add_on(image);
		return NULL;
	}
	if (id != NULL)
		*id = image;
	return (instantiation_func)function;
}


instantiation_func
find_instantiation_func(const char* className, const char* signature)
{
	return FindFunction(className, signature, NULL);
}


instantiation_func
find_instantiation_func(const char* className)
{
	return FindFunction(className, NULL, NULL);
}


instantiation_func
find_instantiation_func(BMessage* archive)
{
	if (archive == NULL)
		return NULL;
	const char* signature = NULL;
	archive->FindString(kAddOnField, &signature);
	const char* className;
	// The names are tried in archive order, so a later one serves as a fallback when an earlier
	// class cannot be found.
	for (int32 i = 0; archive->FindString(kClassField, i, &className) == B_OK;
			i++) {
		instantiation_func function = FindFunction(className, signature, NULL);
		if (function != NULL)
			return function;
	}
	return NULL;
}


BArchivable*
instantiate_object(BMessage* from, image_id* id)
{
	if (id != NULL)
		*id = B_BAD_IMAGE_ID;
	if (from == NULL)
		return NULL;
	const char* signature = NULL;
	from->FindString(kAddOnField, &signature);
	const char* className;
	for (int32 i = 0; from->FindString(kClassField, i, &className) == B_OK;
			i++) {
		image_id image;
		instantiation_func function = FindFunction(className, signature,
			&image);
		if (function == NULL)
			continue;
		if (id != NULL)
			*id = image;
		// The first function found decides: if it returns NULL, no further class names are tried,
		// and *id still tells of a loaded add-on.
		return function(from);
	}
	return NULL;
}


BArchivable*
instantiate_object(BMessage* from)
{
	return instantiate_object(from, NULL);
}


// Accepts a match with any "class" entry, not just the first. Names are compared whole, so "B"
// does not match "A::B".
bool
validate_instantiation(BMessage* from, const char* className)
{
	if (from == NULL || className == NULL)
		return false;
	const char* name;
	for (int32 i = 0; from->FindString(kClassField, i, &name) == B_OK; i++) {
		if (strcmp(name, className) == 0)
			return true;
	}
	return false;
}
