// The file helpers that need bitmaps: a file's icon and PNG writing.
#include "FileOperations.h"

#include <Bitmap.h>
#include <BitmapStream.h>
#include <File.h>
#include <Node.h>
#include <NodeInfo.h>
#include <TranslatorRoster.h>

#include <string.h>

#include <memory>


static const char* const kPNGTranslators[] = {
	"/boot/beos/system/add-ons/Translators/PNGTranslator",
	"/boot/home/config/add-ons/Translators/PNGTranslator"
};


BBitmap*
FileIcon(const char* file, icon_size which)
{
	BRect bounds = which == B_LARGE_ICON
		? BRect(0, 0, 31, 31) : BRect(0, 0, 15, 15);
	icon_size size = which == B_LARGE_ICON ? B_LARGE_ICON : B_MINI_ICON;
	BBitmap* icon = new BBitmap(bounds, 0, B_CMAP8);

	// Transparent until the icon is drawn in, so a file without one shows
	// nothing rather than stale memory.
	if (icon->IsValid())
		memset(icon->Bits(), B_TRANSPARENT_MAGIC_CMAP8, icon->BitsLength());

	if (file != NULL) {
		BNode node(file);
		if (node.InitCheck() == B_OK) {
			BNodeInfo info(&node);
			if (info.InitCheck() == B_OK)
				info.GetTrackerIcon(icon, size);
		}
	}
	return icon;
}


static bool
IsPNGType(const char* mime)
{
	return strcmp(mime, "image/x-png") == 0 || strcmp(mime, "image/png") == 0;
}


bool
SaveAsPNG(BFile* file, BBitmap* data)
{
	if (file == NULL)
		return false;

	BTranslatorRoster roster;
	for (const char* path : kPNGTranslators)
		roster.AddTranslators(path);

	translator_id* ids = NULL;
	int32 count = 0;
	if (roster.GetAllTranslators(&ids, &count) != B_OK)
		return false;
	std::unique_ptr<translator_id[]> idList(ids);

	// The first translator that reads PNG is the one that writes it.
	translator_id pngTranslator = 0;
	uint32 pngType = 0;
	bool found = false;
	for (int32 i = 0; i < count && !found; i++) {
		const translation_format* formats = NULL;
		int32 formatCount = 0;
		if (roster.GetInputFormats(ids[i], &formats, &formatCount) != B_OK)
			continue;
		for (int32 j = 0; j < formatCount; j++) {
			if (IsPNGType(formats[j].MIME)) {
				pngTranslator = ids[i];
				pngType = formats[j].type;
				found = true;
				break;
			}
		}
	}
	if (!found || data == NULL)
		return false;

	const translation_format* outputs = NULL;
	int32 outputCount = 0;
	if (roster.GetOutputFormats(pngTranslator, &outputs, &outputCount)
			== B_OK) {
		for (int32 i = 0; i < outputCount; i++) {
			if (outputs[i].type == pngType) {
				BNodeInfo info(file);
				if (info.InitCheck() == B_OK)
					info.SetType(outputs[i].MIME);
				break;
			}
		}
	}

	// The stream owns what it holds; the bitmap is taken back before it
	// goes, as it stays the caller's.
	BBitmapStream stream(data);
	status_t status = roster.Translate(pngTranslator, &stream, NULL, file,
		pngType);
	BBitmap* detached = NULL;
	stream.DetachBitmap(&detached);
	return status == B_OK;
}
