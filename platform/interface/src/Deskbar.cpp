/*
 * Reports where the Deskbar sits, from its settings file. The constructor reads the file once, so
 * an object keeps the values of the moment it was made.
 */
#include <Deskbar.h>

#include <File.h>
#include <Message.h>
#include <Screen.h>

namespace {

const char* const kSettings = "/boot/home/config/settings/Deskbar_settings";
// The expanded Deskbar's size.
const float kWidth = 145;
const float kHeight = 88;

}	// namespace


BDeskbar::BDeskbar()
	:
	fLocation(B_DESKBAR_RIGHT_TOP)
{
	_Read();
}


BDeskbar::~BDeskbar()
{
}


BRect
BDeskbar::Frame() const
{
	return fFrame;
}


deskbar_location
BDeskbar::Location(bool* _isExpanded) const
{
	if (_isExpanded != NULL)
		*_isExpanded = IsExpanded();
	return fLocation;
}


// Only the plain top and bottom locations count as not expanded.
bool
BDeskbar::IsExpanded() const
{
	return fLocation != B_DESKBAR_TOP && fLocation != B_DESKBAR_BOTTOM;
}


void
BDeskbar::_Read()
{
	BRect screen = BScreen(B_MAIN_SCREEN_ID).Frame();
	// The default is the top right corner. Edges are inclusive, hence the + 1: a right edge of
	// 1023 gives a left edge of 879, 145 pixels in all.
	fFrame = BRect(screen.right - kWidth + 1, screen.top, screen.right,
		screen.top + kHeight - 1);

	BFile file(kSettings, B_READ_ONLY);
	BMessage settings;
	if (file.InitCheck() != B_OK || settings.Unflatten(&file) != B_OK)
		return;
	BRect frame;
	if (settings.FindRect("frame", &frame) == B_OK && frame.IsValid())
		fFrame = frame;
	int32 location;
	// Checked before the cast, so a number outside the range leaves the default.
	if (settings.FindInt32("location", &location) == B_OK
		&& location >= B_DESKBAR_TOP && location <= B_DESKBAR_RIGHT_BOTTOM)
		fLocation = (deskbar_location)location;
}
