// A program with one window, "Bubbles", whose view has a tool tip: for the
// test of tool tips on a real X server. It runs until it is ended.
#include <BubbleHelper.h>

#include <Application.h>
#include <View.h>
#include <Window.h>

namespace {

class BubbleApp : public BApplication {
public:
	BubbleApp()
		:
		BApplication("application/x-vnd.vornix-test-bubble-window")
	{
	}

	virtual void ReadyToRun()
	{
		BWindow* window = new BWindow(BRect(100, 100, 399, 299), "Bubbles",
			B_TITLED_WINDOW, B_NOT_RESIZABLE);
		BView* view = new BView(window->Bounds(), "tipped", B_FOLLOW_ALL,
			B_WILL_DRAW);
		view->SetViewColor(200, 220, 255);
		window->AddChild(view);
		fHelper.SetHelp(view, "A tool tip on a real screen");
		window->Show();
	}

private:
	LBubbleHelper	fHelper;
};

}


int
main()
{
	BubbleApp app;
	if (app.InitCheck() != B_OK)
		return 1;
	app.Run();
	return 0;
}
