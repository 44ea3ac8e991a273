/*
 * Builds a borderless window with the animated view inside a parent view, and shows it only once
 * that view reports its frames ready. Readiness is settled in the view's AttachedToWindow(), so it
 * can be checked only after AddChild(). On failure the window is destroyed and main() turns the
 * NULL Window() into exit status 1.
 */
#include "BurnApp.h"

#include "BurnView.h"

#include <InterfaceDefs.h>
#include <Window.h>

#include <stdio.h>

const char* const kBurnSignature
	= "application/x-vnd.wenk-ClippedVornBurnAnim";


app::app(const char* signature, bigtime_t windowPulseRate)
	:
	BApplication(signature),
	fWindowPulseRate(windowPulseRate),
	fWindow(NULL),
	fView(NULL)
{
}


void
app::ReadyToRun()
{
	BWindow* window = new BWindow(BRect(0, 0, 300, 400),
		"ClippedVornBurnAnim", B_TITLED_WINDOW, B_QUIT_ON_WINDOW_CLOSE,
		B_CURRENT_WORKSPACE);
	window->SetPulseRate(fWindowPulseRate);
	window->SetLook(B_NO_BORDER_WINDOW_LOOK);

	BView* parent = new BView(window->Bounds(),
		"ClippedVornBurnAnimParentView", B_FOLLOW_ALL_SIDES, 0);
	parent->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	window->AddChild(parent);

	DView* view = new DView(parent->Bounds(), "", B_FOLLOW_ALL_SIDES,
		B_WILL_DRAW | B_PULSE_NEEDED);
	view->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	view->SetDrawingMode(B_OP_ALPHA);
	view->SetDoubleBuffering(7);
	view->SetFrameIndex(0);
	view->ResetMoverCount();
	window->Lock();
	parent->AddChild(view);
	window->Unlock();

	fWindow = window;
	fView = view;
	if (!view->IsReady()) {
		// Without its frames the window has nothing to show or be shaped
		// to.
		fprintf(stderr, "ClippedVornBurnAnim: the animation's frames are "
			"missing\n");
		// Quit() must be called with the window locked and deletes it together with its views, so
		// both pointers are cleared afterwards.
		window->Lock();
		window->Quit();
		fWindow = NULL;
		fView = NULL;
		PostMessage(B_QUIT_REQUESTED);
		return;
	}
	window->Show();
}
