/*
 * Paints through a temporary view attached to an off-screen bitmap, and encodes a bitmap as PNG in
 * memory before opening the target, so a failed translation leaves an existing file untouched.
 */
#include "ArtTools.h"

#include <Bitmap.h>
#include <BitmapStream.h>
#include <DataIO.h>
#include <TranslatorFormats.h>
#include <TranslatorRoster.h>
#include <View.h>

#include <stdio.h>
#include <string.h>


BBitmap*
PaintPicture(BRect bounds, const std::function<void(BView*)>& paint)
{
	BBitmap* bitmap = new BBitmap(bounds, B_RGBA32, true);
	if (bitmap->InitCheck() != B_OK) {
		delete bitmap;
		return NULL;
	}
	BView* view = new BView(bounds, "painter", B_FOLLOW_NONE, 0);
	bitmap->AddChild(view);
	if (!bitmap->Lock()) {
		delete bitmap;
		return NULL;
	}
	view->SetLineMode(B_ROUND_CAP, B_ROUND_JOIN);
	paint(view);
	// Drawing commands are queued; this waits until they have reached the bitmap, before the view
	// goes.
	view->Sync();
	bitmap->RemoveChild(view);
	bitmap->Unlock();
	delete view;
	return bitmap;
}


bool
WritePNG(BBitmap* bitmap, const std::string& path)
{
	if (bitmap == NULL) {
		fprintf(stderr, "could not draw %s\n", path.c_str());
		return false;
	}
	// The stream takes over the bitmap and deletes it on leaving scope, on the error returns too.
	BBitmapStream stream(bitmap);
	BMallocIO png;
	status_t status = BTranslatorRoster::Default()->Translate(&stream, NULL,
		NULL, &png, B_PNG_FORMAT);
	if (status != B_OK) {
		fprintf(stderr, "no PNG for %s: %s\n", path.c_str(), strerror(status));
		return false;
	}

	FILE* file = fopen(path.c_str(), "wb");
	if (file == NULL) {
		perror(path.c_str());
		return false;
	}
	bool written = fwrite(png.Buffer(), 1, png.BufferLength(), file)
		== png.BufferLength();
	// Buffered bytes may be written only now, so a full disk can first show here.
	if (fclose(file) != 0)
		written = false;
	if (!written)
		fprintf(stderr, "could not write %s\n", path.c_str());
	return written;
}
