// A program for the tests of input on a real display: a main window whose
// pad opens a pop-up menu on a secondary press and holds a text view,
// alerts and new windows opened on request. Commands come as lines on the
// standard input; what happens comes back as lines on the standard output.
//   alert         shows an alert ("Note") with one button; "alert <n>"
//                 once it is answered
//   open          shows a new window "Typed" whose text view has the
//                 focus; "opened" once Show() has returned
//   text          "text <what the Typed window's view holds>"
//   main-text     "main-text <what the main window's view holds>"
// and without asking: "shown" at the start, "down <buttons>" for each
// press on the pad, "chose <label>" for each item chosen from the pop-up
// ("About" opens the alert). The program quits when its input ends.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <Alert.h>
#include <Invoker.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <TextView.h>
#include <View.h>
#include <Window.h>
#include <private/TestDisplay.h>

#include <mutex>
#include <string>

using BPrivate::TestDisplay;

namespace {

const uint32 kChose = 'chos';
const uint32 kAnswered = 'answ';
const uint32 kShowAlert = 'alrt';

std::mutex sOutputLock;


void
Say(const std::string& line)
{
	std::lock_guard<std::mutex> guard(sOutputLock);
	printf("%s\n", line.c_str());
	fflush(stdout);
}


BTextView*
MakeField(BRect frame)
{
	BTextView* field = new BTextView(frame, "field",
		frame.OffsetToCopy(0, 0).InsetByCopy(2, 2), B_FOLLOW_NONE,
		B_WILL_DRAW | B_NAVIGABLE);
	return field;
}


class Pad : public BView {
public:
	Pad(BRect frame)
		:
		BView(frame, "pad", B_FOLLOW_NONE, B_WILL_DRAW),
		fMenu(new BPopUpMenu("Pop", false, false))
	{
		SetViewColor(200, 220, 240);
		for (const char* label : {"First", "About"}) {
			BMessage* message = new BMessage(kChose);
			message->AddString("label", label);
			fMenu->AddItem(new BMenuItem(label, message));
		}
	}

	~Pad() override
	{
		delete fMenu;
	}

	void AttachedToWindow() override
	{
		fMenu->SetTargetForItems(Window());
	}

	void MouseDown(BPoint where) override
	{
		BPoint point;
		uint32 buttons = 0;
		GetMouse(&point, &buttons, true);
		Say("down " + std::to_string(buttons));
		if (buttons == B_SECONDARY_MOUSE_BUTTON)
			fMenu->Go(ConvertToScreen(where), true, false, true);
	}

private:
	BPopUpMenu* fMenu;
};


class MainWindow : public BWindow {
public:
	MainWindow()
		:
		BWindow(BRect(100, 100, 399, 299), "Main", B_TITLED_WINDOW_LOOK,
			B_NORMAL_WINDOW_FEEL, 0)
	{
		BView* back = new BView(Bounds(), "back", B_FOLLOW_ALL, B_WILL_DRAW);
		back->SetViewColor(230, 230, 230);
		AddChild(back);
		back->AddChild(new Pad(BRect(10, 10, 289, 129)));
		fField = MakeField(BRect(10, 140, 289, 165));
		back->AddChild(fField);
		fField->MakeFocus(true);
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case kChose:
			{
				const char* label = "";
				message->FindString("label", &label);
				Say(std::string("chose ") + label);
				if (strcmp(label, "About") == 0)
					ShowAlert();
				break;
			}
			case kShowAlert:
				ShowAlert();
				break;
			case kAnswered:
			{
				int32 which = -1;
				message->FindInt32("which", &which);
				Say("alert " + std::to_string(which));
				break;
			}
			default:
				BWindow::MessageReceived(message);
		}
	}

	void ShowAlert()
	{
		BAlert* alert = new BAlert("Note", "Hello there", "OK");
		alert->Go(new BInvoker(new BMessage(kAnswered), this));
	}

	BTextView* Field() const { return fField; }

private:
	BTextView* fField;
};


// Borderless, floating over every program, never taking the focus or
// the front: a bar docked at the screen's edge.
class BarWindow : public BWindow {
public:
	BarWindow()
		:
		BWindow(BRect(100, 400, 399, 459), "Bar", B_NO_BORDER_WINDOW_LOOK,
			B_FLOATING_ALL_WINDOW_FEEL, B_WILL_ACCEPT_FIRST_CLICK
				| B_AVOID_FRONT | B_AVOID_FOCUS)
	{
		AddChild(new Pad(Bounds()));
	}

	void MessageReceived(BMessage* message) override
	{
		switch (message->what) {
			case kChose:
			{
				const char* label = "";
				message->FindString("label", &label);
				Say(std::string("chose ") + label);
				if (strcmp(label, "About") == 0) {
					BAlert* alert = new BAlert("Note", "Hello there", "OK");
					alert->Go(NULL);
				}
				break;
			}
			default:
				BWindow::MessageReceived(message);
		}
	}
};


class TypedWindow : public BWindow {
public:
	TypedWindow()
		:
		BWindow(BRect(150, 150, 349, 219), "Typed", B_TITLED_WINDOW_LOOK,
			B_NORMAL_WINDOW_FEEL, 0)
	{
		BView* back = new BView(Bounds(), "back", B_FOLLOW_ALL, B_WILL_DRAW);
		back->SetViewColor(230, 230, 230);
		AddChild(back);
		fField = MakeField(BRect(10, 10, 189, 35));
		back->AddChild(fField);
		fField->MakeFocus(true);
	}

	BTextView* Field() const { return fField; }

private:
	BTextView* fField;
};


std::string
TextOf(BWindow* window, BTextView* field)
{
	if (window == NULL || !window->Lock())
		return "";
	std::string text = field->Text();
	window->Unlock();
	return text;
}

}


int
main()
{
	MainWindow* main = new MainWindow;
	main->Show();
	BarWindow* bar = new BarWindow;
	bar->Show();
	TypedWindow* typed = NULL;
	if (!TestDisplay::WaitForIdle())
		return 1;
	// The display thread paints within a frame's time.
	usleep(300000);
	Say("shown");

	std::string line;
	char c;
	while (read(STDIN_FILENO, &c, 1) == 1) {
		if (c != '\n') {
			line += c;
			continue;
		}
		if (line == "alert")
			main->PostMessage(kShowAlert);
		else if (line == "open" && typed == NULL) {
			typed = new TypedWindow;
			typed->Show();
			Say("opened");
		} else if (line == "text")
			Say("text " + (typed != NULL ? TextOf(typed, typed->Field()) : ""));
		else if (line == "main-text")
			Say("main-text " + TextOf(main, main->Field()));
		line.clear();
	}
	for (BWindow* window : {(BWindow*)typed, (BWindow*)bar, (BWindow*)main}) {
		if (window != NULL && window->Lock())
			window->Quit();
	}
	return 0;
}
