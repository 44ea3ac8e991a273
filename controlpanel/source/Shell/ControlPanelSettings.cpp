#include "ControlPanelSettings.h"

#include <Message.h>

#include <math.h>

#include <memory>

#include "FileOperations.h"
#include "SideBarLayout.h"


const char* const kControlPanelSettingsPath
	= "/boot/home/config/settings/WenkControlPanel";
const char* const kControlPanelSignature
	= "application/x-vnd.wenk-ControlPanel";

// A saved frame is taken as long as a window of its size can be made; a
// damaged file must not ask for an impossible one.
static const float kLargestWindowSide = 4096;


static bool
IsUsableFrame(BRect frame)
{
	return isfinite(frame.left) && isfinite(frame.top)
		&& isfinite(frame.right) && isfinite(frame.bottom)
		&& frame.IsValid() && frame.Width() <= kLargestWindowSide
		&& frame.Height() <= kLargestWindowSide;
}


BRect
GetWindowRect()
{
	std::unique_ptr<BMessage> settings(
		UnflattenMessage(kControlPanelSettingsPath));
	BRect saved;
	if (!settings->IsEmpty()
		&& settings->FindRect("window_frame", &saved) == B_OK
		&& IsUsableFrame(saved))
		return saved;
	return kDefaultWindowFrame;
}


bool
SaveWindowFrame(BRect frame)
{
	std::unique_ptr<BMessage> settings(
		UnflattenMessage(kControlPanelSettingsPath));
	settings->RemoveName("window_frame");
	settings->AddRect("window_frame", frame);
	return FlattenMessage(settings.get(), kControlPanelSettingsPath);
}
