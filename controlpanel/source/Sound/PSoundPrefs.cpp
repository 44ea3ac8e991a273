/*
 * Runs the sound events panel: a loader thread reads events and themes and reports them one by
 * one, so the list and menu fill while it works, and its tables are taken over when it has
 * finished. After that the event table is the state that everything works on, and list rows are
 * tied to it by display name alone. User actions arrive as messages, change the table, and start
 * installsound for the events concerned. Applying a theme, and saving an edit, replaces the table,
 * rebuilds the list and menu and writes the settings. The loader must be stopped and waited for
 * before the panel or its tables go away.
 */
#include "PSoundPrefs.h"

#include <Box.h>
#include <Button.h>
#include <FilePanel.h>
#include <MediaFile.h>
#include <MediaFiles.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Messenger.h>
#include <Path.h>
#include <PopUpMenu.h>
#include <ScrollView.h>
#include <StringView.h>
#include <TextControl.h>
#include <Window.h>
#include <image.h>
#include <private/ProgramDescriptors.h>

#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>


#include "PDynListView.h"


namespace {

const char* const kSoundsFolder = "/boot/beos/etc/sounds";
const char* const kUsersFolder = "/boot/beos/system/users";
const char* const kPleaseSelect = "Please select";
const char* const kLoadTheme = "Load Theme\xE2\x80\xA6";

// How long one report waits for room in the window's queue before the
// loader looks again whether it should stop.
const bigtime_t kReportTimeout = 100000;

// Runs installsound with its arguments in the background.
void
RunInstallSound(const std::vector<const char*>& arguments)
{
	// The name to check is the first argument, or the second after an option: { "--clear", "X" }
	// checks "X", while { "X", "/a/b" } checks "X" as well.
	const char* event = arguments[0];
	if (arguments.size() == 2 && (strcmp(event, "--clear") == 0
			|| strcmp(event, "--remove") == 0)) {
		event = arguments[1];
	}
	if (!IsInstallableEvent(event)) {
		fprintf(stderr, "Sound event \"%s\" not handed to installsound\n",
			event);
		return;
	}

	// The list ends with a NULL that is not counted: { "--clear", "X" } makes four entries and a
	// count of 3.
	std::vector<const char*> argv;
	argv.push_back("installsound");
	argv.insert(argv.end(), arguments.begin(), arguments.end());
	argv.push_back(NULL);

	// Its error output is not the panel's: the null device is its own
	// standard error, and the program's stays as it is.
	int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
	const int descriptors[3] = { -1, -1, null };
	thread_id tool = load_image_with_descriptors((int32)argv.size() - 1,
		argv.data(), NULL, descriptors);
	if (null >= 0)
		close(null);
	// A negative thread id is the error code itself.
	if (tool < 0) {
		printf("Cannot run installsound: %s\n", strerror(tool));
		return;
	}
	// A loaded program stays suspended until resumed. Nothing waits for it here, so the call
	// returns before installsound has finished.
	resume_thread(tool);
}


// A string field of a message, "" when it is not there.
const char*
StringOr(const BMessage* message, const char* name)
{
	// The string found belongs to the message and is valid only as long as the message is.
	const char* value = NULL;
	if (message->FindString(name, &value) != B_OK || value == NULL)
		return "";
	return value;
}


BButton*
MakeButton(BRect frame, const char* name, const char* label, uint32 what,
	bool enabled)
{
	BButton* button = new BButton(frame, name, label, new BMessage(what));
	button->SetEnabled(enabled);
	return button;
}


BTextControl*
MakeTextControl(BRect frame, const char* label, float divider)
{
	// The control has no message, so typing notifies nobody; the text is read when Save is
	// pressed.
	BTextControl* control = new BTextControl(frame, "", label, "", NULL);
	control->SetDivider(divider);
	control->SetLowColor(216, 216, 216);
	control->SetEnabled(false);
	return control;
}

}	// namespace


// What the window's thread and the loader thread share. The loader alone writes the tables while
// it runs, and the panel reads them only after waiting for the thread, so they need no lock; the
// stop flag is read and written at the same time and is therefore atomic.
struct PSoundPrefs::Loader {
	BMessenger			panel;
	// The loader's own copy: the panel may rewrite its list meanwhile.
	BMessage			soundList;
	std::atomic<bool>	cancelled { false };
	sound_event_table	events;
	std::vector<sound_theme> themes;

	// False once the panel has gone or asked the loader to stop.
	bool Report(BMessage* report)
	{
		// A full queue is no failure: the report is tried again until it gets through or the
		// loader is told to stop. Any other error means that the panel cannot be reached.
		while (!cancelled) {
			status_t status = panel.SendMessage(report, (BHandler*)NULL,
				kReportTimeout);
			if (status == B_OK)
				return true;
			if (status != B_TIMED_OUT && status != B_WOULD_BLOCK)
				return false;
		}
		return false;
	}
};


PSoundPrefs::PSoundPrefs(BRect frame, BBitmap* background)
	:
	BView(frame, "ns8(9prefs", B_FOLLOW_NONE, B_WILL_DRAW),
	fSelected(0),
	fShown(false),
	fBackground(background),
	fLoaderThread(-1),
	fLoaded(false),
	fPlaying(-1),
	fList(NULL),
	fScrollView(NULL),
	fFileName(NULL),
	fOpenPanel(NULL),
	fSavePanel(NULL),
	fThemesBox(NULL),
	fThemesField(NULL),
	fThemesMenu(NULL),
	fSaveThemeButton(NULL),
	fFindButton(NULL),
	fRenameButton(NULL),
	fInfoBox(NULL),
	fSoundName(NULL),
	fSystemName(NULL),
	fGroupName(NULL),
	fChooseButton(NULL),
	fPlayButton(NULL),
	fStopButton(NULL),
	fSaveButton(NULL)
{
	SetViewColor(191, 185, 172, 255);
	CreateSettingsIfNeeded(&fSoundList);
}


PSoundPrefs::~PSoundPrefs()
{
	// After a normal detach the thread has already been waited for and this returns at once.
	_WaitForLoader();
	delete fOpenPanel;
	delete fSavePanel;
}


void
PSoundPrefs::AttachedToWindow()
{
	// The controls are made here, not in the constructor, because targets can only be set on a
	// view that belongs to a window.
	BRect b = Bounds();

	fList = new PDynListView(BRect(b.left + 10, b.top + 10, b.left + 170,
		b.bottom - 10), "", new BMessage(P_LIST_MENU_MSG));
	fList->SetSelectionMessage(new BMessage(LIST_MSG));
	fScrollView = new BScrollView("scrollerView", fList, B_FOLLOW_NONE, 0,
		false, true, B_FANCY_BORDER);
	AddChild(fScrollView);
	fList->SetTarget(this);
	float left = fScrollView->Frame().right + 10;

	// The info box comes first because the themes box ends 10 above it: with its top at b.top +
	// 110, the themes box runs from b.top + 10 to b.top + 100.
	fInfoBox = new BBox(BRect(left, b.top + 110, b.right - 10,
		b.bottom - 45), "info");
	fInfoBox->SetLabel("Event Info");
	AddChild(fInfoBox);
	fThemesBox = new BBox(BRect(left, b.top + 10, b.right - 10,
		fInfoBox->Frame().top - 10), "themes");
	fThemesBox->SetLabel("Sound Themes");
	AddChild(fThemesBox);

	float w = fInfoBox->Bounds().Width();
	fFileName = new BStringView(BRect(10, 20, w - 105, 40), "sound_file_name",
		kPleaseSelect, B_FOLLOW_NONE);
	fInfoBox->AddChild(fFileName);
	fChooseButton = MakeButton(BRect(w - 100, 15, w - 20, 40), "",
		"Choose\xE2\x80\xA6", P_CHOOSE_MSG, false);
	fInfoBox->AddChild(fChooseButton);
	fStopButton = MakeButton(BRect(40, 50, 120, 75), "stop", "Stop",
		P_STOP_MSG, false);
	fInfoBox->AddChild(fStopButton);
	fPlayButton = MakeButton(BRect(130, 50, 210, 75), "play", "Play",
		P_PLAY_MSG, false);
	fInfoBox->AddChild(fPlayButton);
	float divider = StringWidth("Sound Name:  ");
	fSoundName = MakeTextControl(BRect(10, 85, w - 20, 110), "Sound Name: ",
		divider);
	fInfoBox->AddChild(fSoundName);
	fSystemName = MakeTextControl(BRect(10, 120, w - 20, 145), "System: ",
		divider);
	fInfoBox->AddChild(fSystemName);
	fGroupName = MakeTextControl(BRect(10, 155, w - 20, 180), "Group: ",
		divider);
	fInfoBox->AddChild(fGroupName);
	fSaveButton = MakeButton(BRect(100, 190, 180, 215), "saveORnew", "Save",
		P_SAVE_MSG, false);
	fInfoBox->AddChild(fSaveButton);

	// The load item and the separator take positions 0 and 1, so themes start at position 2.
	// _ThemeChosen() relies on this.
	fThemesMenu = new BPopUpMenu("Themes", true, true);
	fThemesMenu->AddItem(new BMenuItem(kLoadTheme,
		new BMessage(P_LOAD_THEME_MSG)));
	fThemesMenu->AddSeparatorItem();
	fThemesField = new BMenuField(BRect(10, 20, 160, 45), "", "", fThemesMenu,
		true);
	fThemesField->SetDivider(0);
	fThemesBox->AddChild(fThemesField);
	fFindButton = MakeButton(BRect(170, 15, 235, 40), "", "Find\xE2\x80\xA6",
		P_LOAD_THEME_MSG, true);
	fThemesBox->AddChild(fFindButton);
	fRenameButton = MakeButton(BRect(35, 50, 115, 75), "rentheme", "Rename",
		P_RENAME_THEME_MSG, false);
	fThemesBox->AddChild(fRenameButton);
	fSaveThemeButton = MakeButton(BRect(125, 50, 205, 75), "saveAsTheme",
		"Save Theme", P_SAVE_THEME_MSG, true);
	fThemesBox->AddChild(fSaveThemeButton);

	// A control without a target of its own sends to the window, so each button is pointed at the
	// panel after it has been added.
	for (BButton* button : { fChooseButton, fStopButton, fPlayButton,
			fSaveButton, fFindButton, fRenameButton, fSaveThemeButton }) {
		button->SetTarget(this);
	}
	fThemesMenu->SetTargetForItems(this);
}


void
PSoundPrefs::DetachedFromWindow()
{
	// The loader stops before the panel goes: it never posts to a panel
	// that is not there.
	_WaitForLoader();
	delete fOpenPanel;
	fOpenPanel = NULL;
	delete fSavePanel;
	fSavePanel = NULL;
	// A panel that was never shown has read no events, and saving then would write an empty table.
	if (fShown)
		SaveSettings(&fSoundList, fEvents);
}


void
PSoundPrefs::Draw(BRect)
{
	// The source rectangle is the panel's frame in its parent's coordinates, so the part of the
	// picture that lies behind the panel is drawn.
	if (fBackground != NULL)
		DrawBitmap(fBackground, Frame(), Bounds());
}


void
PSoundPrefs::Show()
{
	if (fLoaderThread < 0) {
		// The loader's data is complete before the thread is resumed, since the thread reads it
		// without a lock.
		fLoader.reset(new Loader);
		fLoader->panel = BMessenger(this);
		fLoader->soundList = fSoundList;
		fLoaderThread = spawn_thread(SoundLoader, "Loading sound events...",
			8, fLoader.get());
		if (fLoaderThread >= 0)
			resume_thread(fLoaderThread);
	}
	BView::Show();
	fShown = true;
}


void
PSoundPrefs::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case LIST_MSG:
		{
			// Stays -1 when the message has no index, which Update() takes as nothing selected.
			int32 index = -1;
			message->FindInt32("index", &index);
			Update(index);
			break;
		}
		case P_PLAY_MSG:
			_Play();
			break;
		case P_STOP_MSG:
			if (fPlaying != -1)
				stop_sound(fPlaying);
			break;
		// This and P_LOAD_THEME_MSG open the same file panel and differ in the starting folder.
		// The reply does not tell which button was used; _SoundChosen() decides by what the file
		// holds.
		case P_CHOOSE_MSG:
			_FilePanel(B_OPEN_PANEL)->SetPanelDirectory(kSoundsFolder);
			_FilePanel(B_OPEN_PANEL)->Show();
			break;
		case P_OPEN_PANEL_MSG:
			_SoundChosen(message);
			break;
		case P_SAVE_MSG:
			_SaveEdits();
			break;
		case P_LIST_MENU_MSG:
			_ListCommand(message);
			break;
		case P_THEME_MSG:
			_ThemeChosen(message);
			break;
		case P_LOAD_THEME_MSG:
			_SetEnabled(fRenameButton, false);
			_FilePanel(B_OPEN_PANEL)->SetPanelDirectory(kUsersFolder);
			_FilePanel(B_OPEN_PANEL)->Show();
			break;
		case P_RENAME_THEME_MSG:
			_SetEnabled(fRenameButton, false);
			printf("rename theme\n");
			break;
		case P_SAVE_THEME_MSG:
			_FilePanel(B_SAVE_PANEL)->Show();
			break;
		case P_SAVE_PANEL_MSG:
			_SaveTheme(message);
			break;
		case P_LOADER_MSG:
			_LoaderReport(message);
			break;
		case P_LOADER_DONE_MSG:
			_LoaderDone();
			break;
		default:
			break;
	}
}


void
PSoundPrefs::Update(int32 index)
{
	fSelected = index;
	if (index > fList->CountItems()) {
		fList->SetSelectionMessage(new BMessage(LIST_MSG));
		return;
	}

	BControl* infoControls[] = { fChooseButton, fSoundName, fSystemName,
		fGroupName, fPlayButton, fStopButton, fSaveButton };
	// Nothing selected and a group row both leave no event to edit, so every control of the info
	// box goes off; a group still shows its name.
	if (index == -1 || fList->IsGroup(index)) {
		for (BControl* control : infoControls)
			_SetEnabled(control, false);
		if (index == -1)
			fFileName->SetText(kPleaseSelect);
		else {
			fFileName->SetText(
				static_cast<BStringItem*>(fList->ItemAt(index))->Text());
		}
		return;
	}

	sound_event* event = _EventForItem(index);
	if (event == NULL)
		return;
	BString fileName("Sound: ");
	if (event->ref.name != NULL)
		fileName << event->ref.name;
	fFileName->SetText(fileName.String());
	fSoundName->SetText(event->name.String());
	fSystemName->SetText(event->event.String());
	fGroupName->SetText(event->group.String());
	for (BControl* control : { (BControl*)fChooseButton,
			(BControl*)fSoundName, (BControl*)fSystemName,
			(BControl*)fGroupName, (BControl*)fSaveButton }) {
		_SetEnabled(control, true);
	}
	// An event without a sound file can be edited and given a sound, but has nothing to play or
	// stop.
	bool hasSound = event->file.Length() > 0;
	_SetEnabled(fPlayButton, hasSound);
	_SetEnabled(fStopButton, hasSound);
}


// The theme is taken by value because the caller may pass an element of fThemes, and that list is
// changed further down.
void
PSoundPrefs::UseTheme(sound_theme theme, const entry_ref* ref)
{
	fEvents = theme.events;
	// Drops the selection before the rows go, so that fSelected does not point into the old list.
	Update(-1);
	fList->MakeEmpty();
	for (const sound_event& event : fEvents) {
		fList->AddEvent(event);
		// An event with a file is passed as name and path, one without as the name alone.
		if (event.file.Length() > 0)
			RunInstallSound({ event.event.String(), event.file.String() });
		else
			RunInstallSound({ event.event.String() });
	}

	printf("Sound  theme array: %li\n", (long)fThemes.size());
	for (const sound_theme& known : fThemes) {
		printf("Sound Theme: \"%s\"\n\n", known.name.String());
		for (const sound_event& event : known.events) {
			printf("sound_event(%s){\n", event.event.String());
			printf("\tname = %s\n", event.name.String());
			printf("\tgroup = %s\n", event.group.String());
			printf("\tfile = %s\n", event.file.String());
			printf("\tref = %s};\n",
				event.ref.name != NULL ? event.ref.name : "");
		}
	}

	// The menu is rebuilt from fThemes, so the theme has to be in that list first.
	FindOrAppendTheme(&fThemes, theme, ref);
	UpdateThemesMenu();
	SaveSettings(&fSoundList, fEvents);
}


void
PSoundPrefs::UpdateThemesMenu()
{
	// Themes that have a file are read again, so the menu shows the names now in the files. Those
	// without a path, or whose file has no ref, stay as they are in memory.
	for (sound_theme& theme : fThemes) {
		if (theme.path.Length() == 0)
			continue;
		entry_ref ref;
		if (BEntry(theme.path.String()).GetRef(&ref) == B_OK)
			theme.Load(&ref);
	}

	// RemoveItem() hands the item over without deleting it and returns NULL once the menu is
	// empty.
	while (BMenuItem* item = fThemesMenu->RemoveItem((int32)0))
		delete item;
	fThemesMenu->AddItem(new BMenuItem(kLoadTheme,
		new BMessage(P_LOAD_THEME_MSG)), 0);
	fThemesMenu->AddSeparatorItem();
	// Items follow the order of fThemes after the two fixed ones: fThemes[0] is at position 2,
	// fThemes[1] at 3.
	for (const sound_theme& theme : fThemes) {
		fThemesMenu->AddItem(new BMenuItem(theme.name.String(),
			new BMessage(P_THEME_MSG)));
	}
	fThemesMenu->SetTargetForItems(this);
}


int32
PSoundPrefs::SoundLoader(void* data)
{
	// Runs in its own thread and touches no view: it works on the loader's data and reaches the
	// panel by messages only.
	Loader* loader = (Loader*)data;

	BMediaFiles registry;
	registry.RewindRefs(BMediaFiles::B_SOUNDS);
	BString name;
	entry_ref ref;
	while (!loader->cancelled && registry.GetNextRef(&name, &ref) == B_OK) {
		sound_event event;
		event.event = name;
		// A registered event may have no sound. It is still listed, with an empty file.
		if (ref.name != NULL) {
			BPath path(&ref);
			if (path.InitCheck() == B_OK)
				event.file = path.Path();
		}
		event.ref = ref;
		event.group = GroupForEvent(loader->soundList, name.String());
		event.name = NameForEvent(loader->soundList, name.String());
		// Rows are matched to events by display name, so an event without one gets its system name
		// as display name.
		if (event.name.Length() == 0)
			event.name = event.event;
		// Each event goes two ways: into the table that the panel takes at the end, and into a
		// report that adds its row now.
		loader->events.push_back(event);

		BMessage report(P_LOADER_MSG);
		if (ref.name != NULL)
			report.AddRef("ref", &ref);
		report.AddString("event", event.event.String());
		report.AddString("file", event.file.String());
		report.AddString("group", event.group.String());
		report.AddString("name", event.name.String());
		loader->Report(&report);
	}
	if (loader->events.empty()) {
		BMessage note(P_LOADER_MSG);
		note.AddString("NOTE", "Did not find any sound events.\n");
		loader->Report(&note);
	}

	int32 result = 1;
	if (!loader->cancelled) {
		bool consistent = ReadThemesList(&loader->themes,
			[&](const char* themeName, const entry_ref& themeRef) {
				BMessage report(P_LOADER_MSG);
				report.AddString("theme_name", themeName);
				report.AddRef("theme_ref", &themeRef);
				loader->Report(&report);
			},
			[&](const char* text) {
				BMessage note(P_LOADER_MSG);
				note.AddString("NOTE", text);
				loader->Report(&note);
			});
		// The thread's result is -1 when the themes list was inconsistent, 1 when no themes were
		// read or the loader was stopped, and 0 otherwise.
		result = !consistent ? -1 : loader->themes.empty() ? 1 : 0;
	}

	// Sent last, so the panel has handled the earlier reports when it takes the tables. After a
	// stop, Report() sends nothing.
	BMessage done(P_LOADER_DONE_MSG);
	loader->Report(&done);
	return result;
}


void
PSoundPrefs::_LoaderReport(BMessage* message)
{
	const char* event;
	const char* themeName;
	// The field present tells the kind of report: "event" adds a row, "theme_name" a menu item,
	// and the rest is a note for standard error.
	if (message->FindString("event", &event) == B_OK) {
		if (event[0] == '\0')
			return;
		sound_event added;
		added.event = event;
		added.file = StringOr(message, "file");
		added.group = StringOr(message, "group");
		added.name = StringOr(message, "name");
		fList->AddEvent(added);
	} else if (message->FindString("theme_name", &themeName) == B_OK) {
		fThemesMenu->AddItem(new BMenuItem(themeName,
			new BMessage(P_THEME_MSG)));
		fThemesMenu->SetTargetForItems(this);
	} else
		fputs(StringOr(message, "NOTE"), stderr);
}


void
PSoundPrefs::_LoaderDone()
{
	if (fLoader == NULL)
		return;
	// The thread sends its last message just before it returns, so this wait is short. Once it is
	// over, the tables belong to the window's thread alone.
	_WaitForLoader();
	// A theme applied meanwhile keeps its events.
	if (fEvents.empty())
		fEvents = std::move(fLoader->events);
	// The loader's themes go in front of any applied while it ran. With A and B loaded and T
	// applied, the list becomes A, B, T, and the menu must be rebuilt to match those positions.
	// With none applied, the items added from the reports stay.
	bool appliedMeanwhile = !fThemes.empty();
	fThemes.insert(fThemes.begin(), fLoader->themes.begin(),
		fLoader->themes.end());
	if (appliedMeanwhile)
		UpdateThemesMenu();
	fLoader.reset();
	fLoaded = true;
}


void
PSoundPrefs::_WaitForLoader()
{
	if (fLoaderThread < 0 || fLoader == NULL)
		return;
	// Has to be set before the wait. The window's thread empties no queue while it waits here, so
	// a loader stuck on a full one gets out only by seeing the flag, at the latest when its send
	// times out after a tenth of a second.
	fLoader->cancelled = true;
	status_t result;
	// A signal can break off the wait while the thread is still running, so it is taken up again.
	while (wait_for_thread(fLoaderThread, &result) == B_INTERRUPTED)
		;
	fLoader->cancelled = false;
	fLoaderThread = -2;
}


sound_event*
PSoundPrefs::_EventForItem(int32 index)
{
	// Gives NULL for an index outside the list as well as for a row of another kind.
	BStringItem* item = dynamic_cast<BStringItem*>(fList->ItemAt(index));
	if (item == NULL || item->Text() == NULL)
		return NULL;
	// Rows are sorted under groups and the table is not, so the index cannot be used here. The
	// first event with the row's text is taken. The pointer returned is good only until fEvents is
	// changed or replaced.
	for (sound_event& event : fEvents) {
		if (event.name == item->Text())
			return &event;
	}
	return NULL;
}


sound_event*
PSoundPrefs::_SelectedEvent()
{
	if (fSelected < 0)
		return NULL;
	return _EventForItem(fSelected);
}


void
PSoundPrefs::_Play()
{
	sound_event* event = _SelectedEvent();
	if (event == NULL) {
		printf("play boom 0, Selected = %li, got %li in array\n",
			(long)fSelected, -1L);
		return;
	}
	// Stops the panel's previous sound first, so that two of them do not play over each other.
	if (fPlaying != -1)
		stop_sound(fPlaying);
	fPlaying = play_sound(&event->ref, true, true, true);
}


void
PSoundPrefs::_SoundChosen(BMessage* message)
{
	entry_ref ref;
	if (message->FindRef("refs", &ref) != B_OK)
		return;

	// The file is tried as a theme first, which needs no selected event. Only if that fails is it
	// taken as a sound for the selected one.
	sound_theme theme;
	if (theme.Load(&ref)) {
		UseTheme(theme, &ref);
		return;
	}

	BMediaFile mediaFile(&ref);
	if (mediaFile.InitCheck() != B_OK || fSelected == -1
		|| fList->IsGroup(fSelected)) {
		printf("boom 0\n");
		return;
	}
	sound_event* event = _SelectedEvent();
	if (event == NULL) {
		printf("boom 1\n");
		return;
	}
	BPath path(&ref);
	if (path.InitCheck() != B_OK) {
		printf("boom 2\n");
		return;
	}
	// Nothing is changed before this point, so a file that fails one of the checks leaves the
	// event as it was.
	event->file = path.Path();
	event->ref = ref;
	RunInstallSound({ event->event.String(), event->file.String() });
	Update(fSelected);
}


void
PSoundPrefs::_SaveEdits()
{
	fSaveButton->MakeFocus(true);
	if (fSelected < 0)
		return;
	sound_event* event = _SelectedEvent();
	if (event == NULL)
		return;
	// Without a change there is nothing to save, and installsound is not run for the whole table.
	if (event->name == fSoundName->Text() && event->group == fGroupName->Text()
		&& event->event == fSystemName->Text()) {
		return;
	}
	// installsound would take such a name for one of its options.
	if (!IsInstallableEvent(fSystemName->Text())) {
		_ShowNote("The system name cannot be empty or begin with \"-\"");
		return;
	}

	event->name = fSoundName->Text();
	event->group = fGroupName->Text();
	event->event = fSystemName->Text();
	if (event->name.Length() == 0)
		event->name = event->event;
	// A copy, because UseTheme() replaces fEvents and the event pointer is no longer valid
	// afterwards.
	BString edited = event->name;
	SaveSettings(&fSoundList, fEvents);

	// The edited table is applied like a theme without a file, which rebuilds the rows under their
	// new names and groups and hands each event to installsound.
	UseTheme(CreateTheme("temp", fEvents), NULL);
	// The rows are new, so the edited one is looked up by name; its index may have changed with
	// its group.
	fList->Select(fList->FindEvent(edited.String()), false);
}


void
PSoundPrefs::_ListCommand(BMessage* message)
{
	int32 code;
	int32 index;
	if (message->FindInt32("code", &code) != B_OK
		|| message->FindInt32("index", &index) != B_OK || index < 0) {
		return;
	}
	if (fList->IsGroup(index))
		return;
	sound_event* event = _EventForItem(index);
	if (event == NULL)
		return;

	// Without a selection message, the selection changes below send no LIST_MSG. Update() is
	// called directly at the end instead.
	fList->SetSelectionMessage(NULL);
	switch (code) {
		case kListRemove:
			// Runs before the erase, which makes the event pointer invalid. The pointer's distance
			// from the start of the table is the position to erase: the third event gives 2.
			RunInstallSound({ "--remove", event->event.String() });
			// Gone from the table too: a later use of the events never
			// hands it to installsound again.
			fEvents.erase(fEvents.begin() + (event - fEvents.data()));
			fList->RemoveEvent(index);
			break;
		case kListClear:
			// A cleared event keeps its row and its names; only its sound goes.
			event->file = "";
			event->ref = entry_ref();
			RunInstallSound({ "--clear", event->event.String() });
			break;
		case kListNew:
			printf("Create new item in group of item %li\n", (long)index);
			break;
	}
	// The row shown is the row marked, also when another took the
	// removed row's place.
	if (fList->ItemAt(index) != NULL)
		fList->Select(index);
	else
		fList->DeselectAll();
	fList->SetSelectionMessage(new BMessage(LIST_MSG));
	Update(index);
}


void
PSoundPrefs::_ThemeChosen(BMessage* message)
{
	_SetEnabled(fRenameButton, true);
	int32 index;
	if (message->FindInt32("index", &index) != B_OK)
		return;
	// Takes off the load item and the separator: item 3 is fThemes[1]. The range check also drops
	// a theme chosen while the loader has not yet handed its themes over.
	int32 position = index - 2;
	if (position < 0 || position >= (int32)fThemes.size())
		return;
	UseTheme(fThemes[position], NULL);
}


void
PSoundPrefs::_SaveTheme(BMessage* message)
{
	entry_ref folder;
	// A save panel's reply carries the folder as "directory" and the typed file name as "name".
	if (message->FindRef("directory", &folder) != B_OK)
		return;
	const char* name = StringOr(message, "name");
	WriteThemeFile(&folder, name, fEvents);
}


// The file panels are made when first needed, so a panel that is never
// used leaves no hidden windows in the program.
BFilePanel*
PSoundPrefs::_FilePanel(file_panel_mode mode)
{
	// A reference to the member itself, so the panel made below is kept and returned again on the
	// next call.
	BFilePanel*& panel = mode == B_OPEN_PANEL ? fOpenPanel : fSavePanel;
	if (panel == NULL) {
		entry_ref users;
		BEntry(kUsersFolder).GetRef(&users);
		BMessenger target(this);
		BMessage reply(mode == B_OPEN_PANEL ? P_OPEN_PANEL_MSG
			: P_SAVE_PANEL_MSG);
		// Replies go to this view with the message code for the mode. One file at a time can be
		// chosen, and the panel hides itself when done.
		panel = new BFilePanel(mode, &target, &users, 0, false, &reply, NULL,
			false, true);
	}
	return panel;
}


void
PSoundPrefs::_SetEnabled(BControl* control, bool enabled)
{
	// Touches the control only when its state really changes, so repeated calls to Update() cause
	// no needless redrawing.
	if (control->IsEnabled() != enabled)
		control->SetEnabled(enabled);
}


void
PSoundPrefs::_ShowNote(const char* text)
{
	// The note takes the place of the file name and stays until the next Update() that sets that
	// text.
	fFileName->SetText(text);
}
