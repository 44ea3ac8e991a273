/*
 * Loads bitmaps from files, resources or open streams. Every overload turns its source into a
 * BPositionIO and ends in the stream version of GetBitmap, which has a roster translate the data
 * into a BBitmapStream. A failure at any step comes back as NULL with no reason given.
 */
#include <TranslationUtils.h>

#include <Bitmap.h>
#include <BitmapStream.h>
#include <DataIO.h>
#include <Entry.h>
#include <File.h>
#include <Resources.h>
#include <TranslatorRoster.h>

#include <private/AppResources.h>

#include <string.h>


BBitmap*
BTranslationUtils::GetBitmap(BPositionIO* stream, BTranslatorRoster* roster)
{
	if (stream == NULL)
		return NULL;
	// A NULL roster is replaced here alone; the other overloads pass theirs on unchanged.
	if (roster == NULL)
		roster = BTranslatorRoster::Default();
	BBitmapStream output;
	if (roster->Translate(stream, NULL, NULL, &output, B_TRANSLATOR_BITMAP)
			!= B_OK)
		return NULL;
	BBitmap* bitmap = NULL;
	// Detaching takes the bitmap out of the stream, which would otherwise delete it on return. The
	// caller owns the result.
	if (output.DetachBitmap(&bitmap) != B_OK)
		return NULL;
	return bitmap;
}


BBitmap*
BTranslationUtils::GetBitmapFile(const char* name, BTranslatorRoster* roster)
{
	if (name == NULL)
		return NULL;
	BFile file(name, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return NULL;
	return GetBitmap(&file, roster);
}


BBitmap*
BTranslationUtils::GetBitmap(const entry_ref* ref, BTranslatorRoster* roster)
{
	if (ref == NULL)
		return NULL;
	BFile file(ref, B_READ_ONLY);
	if (file.InitCheck() != B_OK)
		return NULL;
	return GetBitmap(&file, roster);
}


BBitmap*
BTranslationUtils::GetBitmap(uint32 type, int32 id, BTranslatorRoster* roster)
{
	size_t size = 0;
	const void* data = BPrivate::ApplicationResources()->LoadResource(type,
		id, &size);
	if (data == NULL)
		return NULL;
	// The stream reads the resource bytes in place, without a copy.
	BMemoryIO stream(data, size);
	return GetBitmap(&stream, roster);
}


BBitmap*
BTranslationUtils::GetBitmap(uint32 type, const char* name,
	BTranslatorRoster* roster)
{
	if (name == NULL)
		return NULL;
	size_t size = 0;
	const void* data = BPrivate::ApplicationResources()->LoadResource(type,
		name, &size);
	if (data == NULL)
		return NULL;
	BMemoryIO stream(data, size);
	return GetBitmap(&stream, roster);
}


BBitmap*
BTranslationUtils::GetBitmap(const char* name, BTranslatorRoster* roster)
{
	if (name == NULL)
		return NULL;
	// A file wins over a resource of the same name. A file that exists but can't be translated
	// also falls through to the resources.
	BBitmap* bitmap = GetBitmapFile(name, roster);
	if (bitmap != NULL)
		return bitmap;

	// No such picture file: the program's resource of that name, whatever
	// its type.
	BResources* resources = BPrivate::ApplicationResources();
	type_code type;
	int32 id;
	const char* resourceName;
	size_t size;
	for (int32 i = 0; resources->GetResourceInfo(i, &type, &id, &resourceName,
			&size); i++) {
		if (strcmp(resourceName, name) != 0)
			continue;
		// Resources of different types may share a name, so one that doesn't decode doesn't end
		// the search. Looking it up by type and id picks exactly the entry found.
		bitmap = GetBitmap(type, id, roster);
		if (bitmap != NULL)
			return bitmap;
	}
	return NULL;
}
