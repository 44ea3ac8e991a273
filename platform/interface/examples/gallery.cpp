// Every control of the interface kit in one window, in the platform's look.
//   interface_controls_gallery                 on the display this program
//                                              gets; prints "shown" once the
//                                              window is drawn and quits when
//                                              its input ends.
//   interface_controls_gallery --headless <png>
//                                              renders off screen and writes
//                                              the window as a PNG.
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include <Box.h>
#include <Button.h>
#include <CheckBox.h>
#include <ListView.h>
#include <MenuBar.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <OutlineListView.h>
#include <PopUpMenu.h>
#include <RadioButton.h>
#include <ScrollView.h>
#include <Slider.h>
#include <StatusBar.h>
#include <StringView.h>
#include <TabView.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>
#include <private/TestDisplay.h>

using BPrivate::TestDisplay;

namespace {

// Builds one window filled with sample controls and either saves it as a picture or shows it until
// standard input ends. MakeWindow() attaches the menu bar and a panel, then hands the panel to the
// Add functions, which place their boxes at fixed coordinates; both RenderHeadless() and Show()
// start from the hidden window it returns. They then show it, wait for the display to settle, and
// finish with a locked Quit(). The edges of a BRect are inclusive, so this frame covers 640 by 480
// pixels and fits the 800 by 600 headless screen.
const BRect kFrame(40, 40, 679, 519);


// Lists leave their items to their owner: these delete theirs.
class OwningListView : public BListView {
public:
	OwningListView(BRect frame, const char* name)
		:
		BListView(frame, name)
	{
	}
	~OwningListView() override
	{
		// Ends at the NULL that ItemAt() gives past the last index. Items are deleted without
		// being removed, so the indices don't shift during the loop.
		for (int32 i = 0; BListItem* item = ItemAt(i); i++)
			delete item;
	}
};


class OwningOutlineListView : public BOutlineListView {
public:
	OwningOutlineListView(BRect frame, const char* name)
		:
		BOutlineListView(frame, name)
	{
	}
	~OwningOutlineListView() override
	{
		// Walks the full list, because ItemAt() would skip items hidden under a collapsed one:
		// with "Sound" collapsed it reaches four of the five items, and "Mixer" would leak.
		for (int32 i = 0; BListItem* item = FullListItemAt(i); i++)
			delete item;
	}
};


// The bar starts out with the whole window's bounds and takes its real height when attached, so a
// caller must add it to the window before reading its frame.
BMenuBar*
MakeMenuBar(BRect bounds)
{
	BMenuBar* bar = new BMenuBar(bounds, "menu bar");
	BMenu* file = new BMenu("File");
	file->AddItem(new BMenuItem("New", new BMessage('new '), 'N'));
	file->AddItem(new BMenuItem("Open\xe2\x80\xa6", new BMessage('open'),
		'O'));
	file->AddSeparatorItem();
	// Menu items without a target of their own send to their window, so this one asks the gallery
	// window to close.
	file->AddItem(new BMenuItem("Quit", new BMessage(B_QUIT_REQUESTED), 'Q'));
	bar->AddItem(file);
	BMenu* edit = new BMenu("Edit");
	edit->AddItem(new BMenuItem("Copy", new BMessage(B_COPY), 'C'));
	edit->AddItem(new BMenuItem("Paste", new BMessage(B_PASTE), 'V'));
	bar->AddItem(edit);
	bar->AddItem(new BMenu("Help"));
	return bar;
}


void
AddButtonsBox(BView* parent, BRect frame)
{
	BBox* box = new BBox(frame, "buttons");
	box->SetLabel("Buttons and marks");
	parent->AddChild(box);

	box->AddChild(new BButton(BRect(12, 22, 92, 46), "cancel", "Cancel",
		new BMessage('cncl')));
	BButton* ok = new BButton(BRect(108, 22, 188, 46), "ok", "OK",
		new BMessage('ok  '));
	box->AddChild(ok);
	// Comes after AddChild() because the default button belongs to a window, and the box is
	// already attached to one. The button grows outward here; the 16 pixels between "Cancel"
	// (ending at 92) and this button (starting at 108) leave room for that.
	ok->MakeDefault(true);

	BCheckBox* remember = new BCheckBox(BRect(12, 58, 140, 74), "remember",
		"Remember me", new BMessage('rmbr'));
	remember->SetValue(B_CONTROL_ON);
	box->AddChild(remember);
	box->AddChild(new BCheckBox(BRect(150, 58, 290, 74), "sounds",
		"Play sounds", new BMessage('snds')));
	BCheckBox* disabled = new BCheckBox(BRect(12, 80, 140, 96), "disabled",
		"Disabled", NULL);
	disabled->SetEnabled(false);
	box->AddChild(disabled);

	// Radio buttons under one parent exclude each other, so "DHCP" and "Manual" form a group
	// simply by sharing the box.
	BRadioButton* dhcp = new BRadioButton(BRect(150, 80, 290, 96), "dhcp",
		"DHCP", new BMessage('dhcp'));
	dhcp->SetValue(B_CONTROL_ON);
	box->AddChild(dhcp);
	box->AddChild(new BRadioButton(BRect(150, 100, 290, 116), "manual",
		"Manual", new BMessage('manl')));
}


void
AddFieldsBox(BView* parent, BRect frame)
{
	BBox* box = new BBox(frame, "fields");
	box->SetLabel("Text and choices");
	parent->AddChild(box);

	BTextControl* name = new BTextControl(BRect(12, 22, 290, 42), "name",
		"Name:", "Ada Lovelace", new BMessage('name'));
	// The divider is measured from the control's left edge. All three labelled fields start at 12
	// and use 70, so their contents line up at 82 in the box.
	name->SetDivider(70);
	box->AddChild(name);
	BTextControl* password = new BTextControl(BRect(12, 48, 290, 68),
		"password", "Password:", "", new BMessage('pass'));
	password->SetDivider(70);
	// Hiding is switched on before the text is set, so the text goes in already masked.
	password->TextView()->HideTyping(true);
	password->SetText("secret");
	box->AddChild(password);

	BPopUpMenu* devices = new BPopUpMenu("Choose");
	devices->AddItem(new BMenuItem("Modem", new BMessage('modm')));
	BMenuItem* ethernet = new BMenuItem("Ethernet", new BMessage('ethr'));
	devices->AddItem(ethernet);
	devices->AddItem(new BMenuItem("Wireless", new BMessage('wrls')));
	// Marked after joining the menu, since the menu has to learn of the mark: the field then shows
	// "Ethernet" instead of "Choose".
	ethernet->SetMarked(true);
	BMenuField* field = new BMenuField(BRect(12, 74, 290, 96), "device",
		"Device:", devices);
	field->SetDivider(70);
	box->AddChild(field);

	BSlider* volume = new BSlider(BRect(12, 104, 290, 160), "volume",
		"Volume", new BMessage('volm'), 0, 100);
	volume->SetHashMarks(B_HASH_MARKS_BOTTOM);
	// Eleven marks over 0 to 100 count both ends, which puts one at each multiple of 10; the value
	// 70 sits on the eighth.
	volume->SetHashMarkCount(11);
	volume->SetLimitLabels("Quiet", "Loud");
	volume->SetValue(70);
	box->AddChild(volume);

	BStatusBar* progress = new BStatusBar(BRect(12, 166, 290, 200),
		"progress", "Copying: ", " files");
	// Update() adds to the current value, here 0, so the bar stands at 60 of the default maximum
	// of 100. The texts join the labels given above: "Copying: photos" and "3 of 5 files".
	progress->Update(60, "photos", "3 of 5");
	box->AddChild(progress);
}


void
AddListsBox(BView* parent, BRect frame)
{
	BBox* box = new BBox(frame, "lists");
	box->SetLabel("Lists");
	parent->AddChild(box);

	BListView* list = new OwningListView(BRect(12, 24, 130, 110), "list");
	const char* names[] = {"Startup", "Shutdown", "Mail", "Beep", "Alert",
		"Warning", "Error"};
	for (const char* name : names)
		list->AddItem(new BStringItem(name));
	list->ItemAt(2)->SetEnabled(false);
	list->Select(1);
	// The scroll view wraps itself around the list's frame and becomes its parent. Its bar lies
	// outside that frame, which is why the outline starts at 162 although this list ends at 130.
	box->AddChild(new BScrollView("list scroll", list, B_FOLLOW_NONE, 0,
		false, true));

	BOutlineListView* outline = new OwningOutlineListView(
		BRect(162, 24, 280, 110), "outline");
	BStringItem* network = new BStringItem("Network");
	BStringItem* sound = new BStringItem("Sound");
	outline->AddItem(network);
	// The item named as the parent must already be in the list, so "Network" and "Sound" are added
	// before anything goes under them.
	outline->AddUnder(new BStringItem("Modem"), network);
	outline->AddUnder(new BStringItem("Ethernet"), network);
	outline->AddItem(sound);
	outline->AddUnder(new BStringItem("Mixer"), sound);
	outline->Collapse(sound);
	box->AddChild(new BScrollView("outline scroll", outline, B_FOLLOW_NONE,
		0, false, true));
}


void
AddTextAndTabs(BView* parent, BRect textFrame, BRect tabsFrame)
{
	// The text rectangle is in the view's own coordinates: a frame 284 wide and 80 high gives (3,
	// 3, 281, 77), a margin of 3 on each side.
	BTextView* text = new BTextView(textFrame, "notes",
		BRect(3, 3, textFrame.Width() - 3, textFrame.Height() - 3),
		B_FOLLOW_NONE, B_WILL_DRAW | B_NAVIGABLE);
	text->SetText("A text view wraps its words at the width of its text "
		"rectangle.\nA new line starts here, and the caret follows the "
		"keys.");
	// Offsets 2 to 6, the end excluded, select the word "text".
	text->Select(2, 6);
	parent->AddChild(new BScrollView("notes scroll", text, B_FOLLOW_NONE, 0,
		false, true));

	BTabView* tabs = new BTabView(tabsFrame, "tabs", B_WIDTH_FROM_LABEL,
		B_FOLLOW_NONE);
	// The view's name becomes the tab's label. Its 10 by 10 size is provisional: the tab view fits
	// it to the space under the tabs.
	BView* general = new BView(BRect(0, 0, 10, 10), "General", B_FOLLOW_ALL,
		B_WILL_DRAW);
	general->AddChild(new BStringView(BRect(8, 8, 250, 24), "status",
		"Ready. Everything is in its place."));
	tabs->AddTab(general);
	tabs->AddTab(new BView(BRect(0, 0, 10, 10), "Advanced", B_FOLLOW_ALL,
		B_WILL_DRAW));
	tabs->AddTab(new BView(BRect(0, 0, 10, 10), "About", B_FOLLOW_ALL,
		B_WILL_DRAW));
	parent->AddChild(tabs);
}


BWindow*
MakeWindow()
{
	BWindow* window = new BWindow(kFrame, "Controls gallery",
		B_TITLED_WINDOW, B_NOT_RESIZABLE);
	BRect bounds = window->Bounds();
	BMenuBar* bar = MakeMenuBar(bounds);
	window->AddChild(bar);
	// Read after AddChild(), when the bar has its final height; the panel begins on the next pixel
	// row.
	float top = bar->Frame().bottom + 1;

	BView* panel = new BView(BRect(0, top, bounds.right, bounds.bottom),
		"panel", B_FOLLOW_ALL, B_WILL_DRAW);
	panel->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	window->AddChild(panel);

	AddButtonsBox(panel, BRect(10, 8, 310, 136));
	AddFieldsBox(panel, BRect(10, 146, 310, 360));
	AddListsBox(panel, BRect(326, 8, 628, 136));
	// The scroll view adds its border and bar around the text's frame, hence 328 to 612 where the
	// neighbouring boxes span 326 to 628.
	AddTextAndTabs(panel, BRect(328, 150, 612, 230),
		BRect(326, 246, 628, 360));

	BBox* plain = new BBox(BRect(10, 372, 628, 440), "plain", B_FOLLOW_NONE,
		B_WILL_DRAW, B_PLAIN_BORDER);
	panel->AddChild(plain);
	plain->AddChild(new BStringView(BRect(10, 8, 600, 24), "caption",
		"A plain box holding a string view; the name field has the "
		"keyboard focus."));

	// Finding a view and moving the focus need the window's lock. The search goes through nested
	// views, so it reaches the text control inside the "fields" box.
	window->Lock();
	BTextControl* name = dynamic_cast<BTextControl*>(
		window->FindView("name"));
	if (name != NULL)
		name->MakeFocus(true);
	window->Unlock();
	return window;
}


int
RenderHeadless(const char* path)
{
	// The display has to be chosen before the first window is made.
	TestDisplay::UseHeadless(800, 600, 1);
	BWindow* window = MakeWindow();
	window->Show();
	if (!TestDisplay::WaitForIdle())
		return 1;
	status_t status = TestDisplay::SaveWindowPNG(window, path);
	window->Lock();
	// Quit() needs the lock and deletes the window, so no Unlock() follows and the pointer is dead
	// afterwards. The picture is saved before this.
	window->Quit();
	return status == B_OK ? 0 : 1;
}


int
Show()
{
	BWindow* window = MakeWindow();
	window->Show();
	if (!TestDisplay::WaitForIdle())
		return 1;
	window->Lock();
	window->Sync();
	window->Unlock();
	// The display's thread paints within a frame's time.
	usleep(300000);
	printf("shown\n");
	// Output to a pipe is buffered; without the flush a waiting parent process would not see
	// "shown" until the program ends.
	fflush(stdout);
	char buffer[64];
	// Input is discarded; the loop ends at end of file or on a read error.
	while (read(STDIN_FILENO, buffer, sizeof(buffer)) > 0) {
	}
	window->Lock();
	window->Quit();
	return 0;
}

}


int
main(int argc, char** argv)
{
	// Any other arguments, "--headless" without a path included, open the window on the display.
	if (argc == 3 && strcmp(argv[1], "--headless") == 0)
		return RenderHeadless(argv[2]);
	return Show();
}
