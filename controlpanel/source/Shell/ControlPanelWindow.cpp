/*
 * Builds the main window at its saved frame around a single view that holds the side bar and the
 * panels. The three pictures are decoded from the resources and handed to that view, which deletes
 * them when it goes. A panel number on the command line then becomes a selected button and a shown
 * panel.
 */
#include "ControlPanelWindow.h"

#include <Bitmap.h>
#include <DataIO.h>
#include <Resources.h>
#include <String.h>
#include <TranslationUtils.h>
#include <Window.h>

#include "ControlPanelSettings.h"
#include "DataDecoders.h"
#include "MainView.h"


static const bigtime_t kPulseRate = 1000000;


static BBitmap*
LoadPicture(BResources* resources, const char* name)
{
	size_t size = 0;
	const void* data = resources->LoadResource('PNG ', name, &size);
	if (data == NULL)
		return NULL;
	BMemoryIO stream(data, size);
	return BTranslationUtils::GetBitmap(&stream);
}


void
LoadSideBarPictures(BResources* resources, BBitmap** background,
	BBitmap** pressed, BBitmap** selected)
{
	*background = *pressed = *selected = NULL;
	if (resources == NULL)
		return;
	*background = LoadPicture(resources, "cp2back");
	*pressed = LoadPicture(resources, "cp2back-pressed");
	*selected = LoadPicture(resources, "selected.png");
}


BWindow*
CreateControlPanelWindow(int argc, const char* const* argv,
	BResources* resources)
{
	BWindow* window = new BWindow(GetWindowRect(), "Control Panel",
		B_TITLED_WINDOW,
		B_NOT_RESIZABLE | B_NOT_ZOOMABLE | B_QUIT_ON_WINDOW_CLOSE,
		B_CURRENT_WORKSPACE);
	// Panels that ask for pulses get one a second.
	window->SetPulseRate(kPulseRate);

	BBitmap* background;
	BBitmap* pressed;
	BBitmap* selected;
	LoadSideBarPictures(resources, &background, &pressed, &selected);

	View* view = new View(window->Bounds(), background, pressed, selected);
	// Attaching the view creates its panels, so this comes before ButtonPressed(), which would
	// otherwise find NULL panels and still record the index as current.
	window->AddChild(view);

	if (argc > 1 && argv[1] != NULL) {
		int32 panel = GetNum(BString(argv[1]));
		if (panel >= 1 && panel <= view->CountButtons()) {
			// Panel 3 is index 2. This call only marks the button and ButtonPressed() only shows
			// the panel, so both are needed.
			view->SetSelectedButton(panel - 1);
			const char* label = view->ButtonName(panel - 1);
			view->ButtonPressed(panel - 1, label != NULL ? label : "");
		}
	}
	return window;
}
