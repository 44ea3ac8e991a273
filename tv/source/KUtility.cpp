/*
 * Offers helpers that keep no state between calls. The Dump() overloads work as a tree: the one
 * for media_format chooses by type, and the others print their own fields and pass nested
 * structures on. The folder lookup has its logic in the BPath form, on which the BDirectory form
 * is built. The menu functions recurse through submenus, and the window searches walk the
 * application's window list, so they need a running be_app.
 */
#include "KUtility.h"

#include <Application.h>
#include <Deskbar.h>
#include <Directory.h>
#include <Entry.h>
#include <FindDirectory.h>
#include <Font.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Path.h>
#include <Window.h>

#include <inttypes.h>
#include <stdio.h>

namespace {

const char* const kOlvenmarkFolder = "Olvenmark";
const BPoint kDefaultWindowLocation(85, 104);
const float kDeskbarShift = 60;


const char*
TypeName(media_type type)
{
	switch (type) {
		case B_MEDIA_NO_TYPE:			return "B_MEDIA_NO_TYPE";
		case B_MEDIA_UNKNOWN_TYPE:		return "B_MEDIA_UNKNOWN_TYPE";
		case B_MEDIA_RAW_AUDIO:			return "B_MEDIA_RAW_AUDIO";
		case B_MEDIA_RAW_VIDEO:			return "B_MEDIA_RAW_VIDEO";
		case B_MEDIA_VBL:				return "B_MEDIA_VBL";
		case B_MEDIA_TIMECODE:			return "B_MEDIA_TIMECODE";
		case B_MEDIA_MIDI:				return "B_MEDIA_MIDI";
		case B_MEDIA_TEXT:				return "B_MEDIA_TEXT";
		case B_MEDIA_HTML:				return "B_MEDIA_HTML";
		case B_MEDIA_MULTISTREAM:		return "B_MEDIA_MULTISTREAM";
		case B_MEDIA_PARAMETERS:		return "B_MEDIA_PARAMETERS";
		case B_MEDIA_ENCODED_AUDIO:		return "B_MEDIA_ENCODED_AUDIO";
		case B_MEDIA_ENCODED_VIDEO:		return "B_MEDIA_ENCODED_VIDEO";
		case B_MEDIA_PRIVATE:			return "B_MEDIA_PRIVATE";
		case B_MEDIA_FIRST_USER_TYPE:	return "B_MEDIA_FIRST_USER_TYPE";
	}
	// Reached by values without a case, such as B_MEDIA_FIRST_USER_TYPE + 1.
	return "type?";
}


// Knows only the spaces listed; others, such as the big-endian B_RGB32_BIG, print as a question
// mark.
const char*
ColorSpaceName(color_space space)
{
	switch (space) {
		case B_NO_COLOR_SPACE:	return "B_NO_COLOR_SPACE";
		case B_RGB32:			return "B_RGB32";
		case B_RGBA32:			return "B_RGBA32";
		case B_RGB24:			return "B_RGB24";
		case B_RGB16:			return "B_RGB16";
		case B_RGB15:			return "B_RGB15";
		case B_CMAP8:			return "B_CMAP8";
		case B_GRAY8:			return "B_GRAY8";
		case B_GRAY1:			return "B_GRAY1";
		case B_YCbCr422:		return "B_YCbCr422";
		default:				return "?";
	}
}

}	// namespace


BPoint
KUtility::StandardWindowLocation()
{
	BPoint where = kDefaultWindowLocation;
	// Moves right only if the Deskbar covers the default point: (85, 104) then becomes (145, 104).
	if (BDeskbar().Frame().Contains(where))
		where.x += kDeskbarShift;
	return where;
}


// Fails with B_FILE_EXISTS if something other than a directory has the name, and with
// B_ENTRY_NOT_FOUND if the folder is absent and create is false. The path is filled in only at the
// end, by GetPath().
status_t
KUtility::FindOlvenmarkDirectory(BPath* path, bool create)
{
	BPath settings;
	// The create flag covers the settings folder itself too, not just the folder inside it.
	status_t status = find_directory(B_USER_SETTINGS_DIRECTORY, &settings,
		create);
	if (status < B_OK)
		return status;

	BDirectory directory(settings.Path());
	// False means links are not followed: a symbolic link with this name counts as no directory,
	// even if it points to one.
	BEntry entry(&directory, kOlvenmarkFolder, false);
	if (entry.Exists()) {
		if (!entry.IsDirectory())
			return B_FILE_EXISTS;
		return entry.GetPath(path);
	}
	if (!create)
		return B_ENTRY_NOT_FOUND;

	status = directory.CreateDirectory(kOlvenmarkFolder, NULL);
	if (status != B_OK)
		return status;
	entry.SetTo(&directory, kOlvenmarkFolder, false);
	return entry.GetPath(path);
}


// Leaves the directory object untouched when the path lookup fails. B_OK says only that the path
// was found, so callers must also check the object's InitCheck().
status_t
KUtility::FindOlvenmarkDirectory(BDirectory* directory, bool create)
{
	BPath path;
	status_t status = FindOlvenmarkDirectory(&path, create);
	if (status < B_OK)
		return status;
	// The directory's own init status tells whether this worked.
	directory->SetTo(path.Path());
	return B_OK;
}


void
KUtility::Dump(const media_format& format)
{
	printf("+++++\n");
	printf("type: %s\n", TypeName(format.type));
	printf("user_data_type: %" PRIu32 "(0x%08" PRIX32 ")\n",
		(uint32)format.user_data_type, (uint32)format.user_data_type);
	printf("user_data: ");
	for (size_t i = 0; i < sizeof(format.user_data); i++) {
		// Starts an indented row every 16 bytes, so the first byte of the second row is
		// user_data[16].
		if (i % 16 == 0)
			printf("\n\t");
		printf(" %02X", format.user_data[i]);
	}
	printf("\n");
	printf("\n");

	// The type says which member of the union is valid, so only that one may be read. Types
	// without a case get just the lines above.
	switch (format.type) {
		case B_MEDIA_RAW_AUDIO:
			Dump(format.u.raw_audio);
			break;
		case B_MEDIA_RAW_VIDEO:
			Dump(format.u.raw_video);
			break;
		case B_MEDIA_ENCODED_AUDIO:
			Dump(format.u.encoded_audio);
			break;
		case B_MEDIA_ENCODED_VIDEO:
			Dump(format.u.encoded_video);
			break;
		default:
			break;
	}
	printf("+++++\n");
	// Output to a file or pipe is buffered; flushing gets the dump out even if the program crashes
	// soon after.
	fflush(stdout);
}


void
KUtility::Dump(const media_raw_video_format& format)
{
	printf("field_rate: %f\n", (double)format.field_rate);
	printf("interlace: %" PRIu32 "\n", format.interlace);
	printf("first_active: %" PRIu32 "\n", format.first_active);
	printf("last_active: %" PRIu32 "\n", format.last_active);
	printf("orientation: ");
	if (format.orientation == B_VIDEO_TOP_LEFT_RIGHT)
		printf("B_VIDEO_TOP_LEFT_RIGHT\n");
	else if (format.orientation == B_VIDEO_BOTTOM_LEFT_RIGHT)
		printf("B_VIDEO_BOTTOM_LEFT_RIGHT\n");
	else
		printf("?\n");
	printf("pixel_width_aspect: %u\n", (unsigned)format.pixel_width_aspect);
	printf("pixel_height_aspect: %u\n", (unsigned)format.pixel_height_aspect);
	printf("\n");
	Dump(format.display);
	fflush(stdout);
}


// A 0 in a media format generally marks a field left open, so a wildcard prints zeros and
// B_NO_COLOR_SPACE here.
void
KUtility::Dump(const media_video_display_info& info)
{
	printf("format: %s\n", ColorSpaceName(info.format));
	printf("line_width: %" PRIu32 "\n", info.line_width);
	printf("line_count: %" PRIu32 "\n", info.line_count);
	printf("bytes_per_row: %" PRIu32 "\n", info.bytes_per_row);
	printf("pixel_offset: %" PRIu32 "\n", info.pixel_offset);
	printf("line_offset: %" PRIu32 "\n", info.line_offset);
	fflush(stdout);
}


void
KUtility::Dump(const media_raw_audio_format& format)
{
	printf("frame_rate: %f\n", (double)format.frame_rate);
	printf("channel_count: %" PRIu32 "\n", format.channel_count);
	switch (format.format) {
		case media_raw_audio_format::B_AUDIO_FLOAT:
			printf("format: B_AUDIO_FLOAT\n");
			break;
		case media_raw_audio_format::B_AUDIO_INT:
			printf("format: B_AUDIO_INT\n");
			break;
		case media_raw_audio_format::B_AUDIO_SHORT:
			printf("format: B_AUDIO_SHORT\n");
			break;
		case media_raw_audio_format::B_AUDIO_UCHAR:
			printf("format: B_AUDIO_UCHAR\n");
			break;
		case media_raw_audio_format::B_AUDIO_CHAR:
			printf("format: B_AUDIO_CHAR\n");
			break;
		// An unlisted sample format prints no format line at all.
		default:
			break;
	}
	// The number comes first, so a value that has no name below can still be read.
	printf("byte_order: %" PRIu32 "\n", format.byte_order);
	if (format.byte_order == B_MEDIA_BIG_ENDIAN)
		printf("byte_order: B_BIG_ENDIAN\n");
	else if (format.byte_order == B_MEDIA_LITTLE_ENDIAN)
		printf("byte_order: B_LITTLE_ENDIAN\n");
	else
		printf("byte_order: unknown\n");
	printf("buffer_size: %zu\n", format.buffer_size);
	fflush(stdout);
}


void
KUtility::Dump(const media_multi_audio_info& info)
{
	printf("channel_mask: 0x%08" PRIX32 "\n", info.channel_mask);
	printf("valid_bits: %d\n", (int)info.valid_bits);
	printf("matrix_mask: 0x%04X\n", (unsigned)info.matrix_mask);
	fflush(stdout);
}


void
KUtility::Dump(const media_multi_audio_format& format)
{
	// The casts pick the overloads for the two base structures. Without them the call would match
	// this very function and recurse without end.
	Dump(static_cast<const media_raw_audio_format&>(format));
	Dump(static_cast<const media_multi_audio_info&>(format));
}


void
KUtility::Dump(const media_encoded_audio_format& format)
{
	// The output member is the raw format on the decoded side; it is printed before the fields of
	// the encoded stream.
	Dump(format.output);
	printf("bit_rate: %f\n", (double)format.bit_rate);
	printf("frame_size: %zu\n", format.frame_size);
	Dump(format.multi_info);
	fflush(stdout);
}


void
KUtility::Dump(const media_encoded_video_format& format)
{
	Dump(format.output);
	printf("avg_bit_rate: %f\n", (double)format.avg_bit_rate);
	printf("max_bit_rate: %f\n", (double)format.max_bit_rate);
	printf("frame_size: %zu\n", format.frame_size);
	printf("forward_history: %d\n", (int)format.forward_history);
	printf("backward_history: %d\n", (int)format.backward_history);
	fflush(stdout);
}


BPoint
KUtility::CenteringOffset(BRect outer, BRect inner)
{
	// Half the spare room, less inner's own position. With outer 300 by 200 and inner 100 by 50 at
	// (10, 20), the result is (90, 55), which moves inner to (100, 75). An inner larger than outer
	// ends up with a negative corner, overlapping equally on both sides.
	return BPoint((outer.Width() - inner.Width()) * 0.5f - inner.left,
		(outer.Height() - inner.Height()) * 0.5f - inner.top);
}


void
KUtility::SetTargetForItems(BMenu& menu, BMessenger messenger)
{
	BMenuItem* item;
	// ItemAt() returns NULL past the last item, which ends the loop. An item that opens a submenu
	// gets the target too, before its submenu is walked.
	for (int32 i = 0; (item = menu.ItemAt(i)) != NULL; i++) {
		item->SetTarget(messenger);
		if (item->Submenu() != NULL)
			SetTargetForItems(*item->Submenu(), messenger);
	}
}


void
KUtility::SetTargetForItems(BMenu& menu, BHandler* handler)
{
	BMenuItem* item;
	for (int32 i = 0; (item = menu.ItemAt(i)) != NULL; i++) {
		// A NULL looper means the handler's own, so the handler must already belong to one when
		// this is called.
		item->SetTarget(handler, NULL);
		if (item->Submenu() != NULL)
			SetTargetForItems(*item->Submenu(), handler);
	}
}


// Returns NULL if none of this application's windows is in front. The window comes back unlocked
// and can close at any time, so callers must lock it before use.
BWindow*
KUtility::FrontWindow()
{
	int32 count = be_app->CountWindows();
	for (int32 i = 0; i < count; i++) {
		BWindow* window = be_app->WindowAt(i);
		// The NULL test covers windows that closed after the count was taken.
		if (window != NULL && window->IsFront())
			return window;
	}
	return NULL;
}


// Looks for the window with the keyboard focus, which need not be the frontmost one. It is
// returned unlocked, as by FrontWindow(), and is NULL while another application is active.
BWindow*
KUtility::ActiveWindow()
{
	int32 count = be_app->CountWindows();
	for (int32 i = 0; i < count; i++) {
		BWindow* window = be_app->WindowAt(i);
		if (window != NULL && window->IsActive())
			return window;
	}
	return NULL;
}


float
KUtility::GetFontHeight(const BFont& font)
{
	font_height height;
	font.GetHeight(&height);
	// The distance from one baseline to the next, not rounded: ascent 11, descent 3 and leading 2
	// give 16.
	return height.ascent + height.descent + height.leading;
}
