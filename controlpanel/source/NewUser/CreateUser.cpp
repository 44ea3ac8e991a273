/*
 * Runs the New User window, which gathers a name and password while a thread builds the user's
 * home folder. The name step checks the name and starts the thread, so the folders and files are
 * made while the password is typed. The password step then adds the user's record through the
 * users panel. Pulse closes the window once the record is saved and the thread has finished, in
 * whichever order that happens. Form and thread share a small set of atomic flags, and the thread
 * touches the form only with its window locked.
 */
#include "CreateUser.h"

#include <Button.h>
#include <Directory.h>
#include <Entry.h>
#include <FileOperations.h>
#include <HelperFunctions.h>
#include <InterfaceDefs.h>
#include <PasswordHash.h>
#include <StatusBar.h>
#include <TextControl.h>
#include <UserManager.h>
#include <UserName.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include "ControlPanelSettings.h"
#include "NewUserSkeleton.h"
#include "PUserPrefs.h"
#include "RunProgram.h"
#include "UserAlerts.h"
#include "UserData.h"
#include "UserDatabase.h"
#include "UserPaths.h"


static const BRect kWindowFrame(100, 100, 400, 230);
static const char* const kThreadName = "Creating user";
static const int32 kCreationPriority = 7;
// Handed to snooze, which counts in microseconds; the pause comes once before each batch, not
// before each file.
static const bigtime_t kPauseBeforeFile = 100;
static const int32 kFilesPerRun = 32;
static const char* const kArchiveTool = "unzip";
static const char* const kNeverLoggedIn = "Never";


// Held through a shared pointer by both the form and the thread, so the flags stay valid for
// whichever of them lasts longer.
struct CUView::creation {
	std::atomic<bool>	done { false };
	// Set when the form is cancelled: the thread ends before its next
	// entry.
	std::atomic<bool>	stop { false };
	// The user's folder could not be made (or was there already): the
	// user is not added.
	std::atomic<bool>	failed { false };
};

namespace {

// All the thread gets to work with. It carries its own copy of the name and a messenger in place
// of a view pointer, because the form may be deleted while the thread runs.
struct creation_data {
	BMessenger			form;
	BString				name;
	std::shared_ptr<CUView::creation> state;
};


// Runs update on the form while its window is there; false once it has
// gone, so the thread never reaches a closed window.
template<typename Update>
bool
UpdateForm(const BMessenger& form, Update update)
{
	BLooper* looper = NULL;
	if (!form.LockTarget())
		return false;
	// Target also reports the looper that LockTarget locked. It is unlocked below even when the
	// cast fails, or that window would stay locked.
	CUView* view = dynamic_cast<CUView*>(form.Target(&looper));
	if (view != NULL)
		update(view);
	if (looper != NULL)
		looper->Unlock();
	return view != NULL;
}


BString
Truncated(BView* view, const BString& path, float width)
{
	BString text(path);
	// Cut at the front, so the file's own name at the end of the path stays readable. It measures
	// with the view's font, and callers run it inside UpdateForm, with the window locked.
	view->TruncateString(&text, B_TRUNCATE_BEGINNING, width);
	return text;
}

}


CreateUser::CreateUser(PUserPrefs* panel, const BMessage* userData)
	:
	fWindow(NULL)
{
	if (panel == NULL) {
		fprintf(stderr, "%s: Line 612: QKConstuct(NULL(!),...)\n\n"
			"\tType {(PUserPrefs):[BView]} argument is invalid.\n"
			"\tUnable to consolidate without crash.\n", __FILE__);
		delete this;
		return;
	}
	(void)userData;
	// A messenger can tell later that the panel has gone, where a plain pointer could not.
	fPanel = BMessenger(panel);

	fWindow = new BWindow(kWindowFrame, "New User", B_TITLED_WINDOW,
		B_NOT_RESIZABLE | B_NOT_ZOOMABLE, B_CURRENT_WORKSPACE);
	std::unique_ptr<BMessage> settings(
		UnflattenMessage(kControlPanelSettingsPath));
	BRect saved;
	// Only the corner of the saved frame is used; the size stays that of kWindowFrame.
	if (settings->FindRect("cu_win_frame", &saved) == B_OK)
		fWindow->MoveTo(saved.LeftTop());

	fWindow->AddChild(new CUView(fWindow->Bounds(), this));
	fWindow->Show();
}


void
CreateUser::Done(BRect frame)
{
	// The settings are read again and written back whole, so other entries in the same file
	// survive.
	std::unique_ptr<BMessage> settings(
		UnflattenMessage(kControlPanelSettingsPath));
	// AddRect appends to a name that exists, and FindRect returns the first value: without the
	// removal the old place would keep winning.
	settings->RemoveName("cu_win_frame");
	settings->AddRect("cu_win_frame", frame);
	if (!FlattenMessage(settings.get(), kControlPanelSettingsPath)) {
		printf("Control Panel: could not save the New User window's place "
			"in %s\n", kControlPanelSettingsPath);
	}
}


void
CreateUser::Update()
{
	BLooper* looper = NULL;
	if (!fPanel.LockTarget())
		return;
	PUserPrefs* panel = dynamic_cast<PUserPrefs*>(fPanel.Target(&looper));
	if (panel != NULL)
		panel->UpdateData();
	if (looper != NULL)
		looper->Unlock();
}


CUView::CUView(BRect frame, CreateUser* holder)
	:
	BView(frame, NULL, B_FOLLOW_ALL_SIDES, B_WILL_DRAW | B_PULSE_NEEDED),
	fHolder(holder),
	fNameField(NULL),
	fPasswordField(NULL),
	fConfirmField(NULL),
	fProgress(NULL),
	fBarColor(ui_color(B_PANEL_BACKGROUND_COLOR)),
	fCancel(NULL),
	fCreate(NULL),
	fSaved(false),
	fThread(-1),
	fCreation(new creation)
{
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
}


CUView::~CUView()
{
	// A thread still building goes on without the form.
}


bool
CUView::CreationDone() const
{
	return fCreation->done;
}


void
CUView::AttachedToWindow()
{
	SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
	BRect bounds = Bounds();
	const uint32 follow = B_FOLLOW_LEFT | B_FOLLOW_TOP;
	const uint32 flags = B_WILL_DRAW | B_NAVIGABLE;

	// In the window's 300 by 130 area this row spans 10 to 290 across and 10 to 30 down. The
	// password field takes the same row and stays hidden until the name step swaps the two.
	BRect row(bounds.left + 10, bounds.top + 10, bounds.right - 10,
		bounds.top + 30);
	fNameField = new BTextControl(row, NULL, "User Name:", "", NULL, follow,
		flags);
	fNameField->SetDivider(60);
	fNameField->SetViewColor(ViewColor());
	AddChild(fNameField);

	fPasswordField = new BTextControl(row, NULL, "Password:", "", NULL,
		follow, flags);
	fPasswordField->SetDivider(50);
	fPasswordField->Hide();
	AddChild(fPasswordField);

	fConfirmField = new BTextControl(row.OffsetByCopy(0, 30), NULL,
		"Confirm:", "", NULL, follow, flags);
	fConfirmField->SetDivider(50);
	fConfirmField->Hide();
	AddChild(fConfirmField);

	BRect button(bounds.right - 90, bounds.bottom - 30, bounds.right - 10,
		bounds.bottom - 10);
	fCreate = new BButton(button, NULL, "Create",
		new BMessage(kCreateUserCreate), follow, flags);
	AddChild(fCreate);
	fCreate->SetTarget(this);

	button.OffsetBy(-90, 0);
	fCancel = new BButton(button, NULL, "Cancel",
		new BMessage(kCreateUserCancel), follow, flags);
	AddChild(fCancel);
	fCancel->SetTarget(this);

	// Placed from the Cancel button's frame, 35 above it: with the buttons at 100 to 120, the bar
	// is given 65 to 85, just below the confirm row at 40 to 60.
	BRect bar(10, button.top - 35, fCreate->Frame().right,
		button.bottom - 35);
	fProgress = new BStatusBar(bar, NULL, NULL, NULL);
	AddChild(fProgress);
	// Full and in the form's colour: nothing of it shows until the name
	// step, which gives it back its own colour.
	fBarColor = fProgress->BarColor();
	fProgress->SetBarColor(ViewColor());
	fProgress->Update(100);

	fNameField->MakeFocus(true);
	fPasswordField->TextView()->HideTyping(true);
	fConfirmField->TextView()->HideTyping(true);
}


void
CUView::DetachedFromWindow()
{
	// The frame is stored as the view leaves its window, so a cancelled form remembers its place
	// as well as a finished one.
	fHolder->Done(Window()->Frame());
}


void
CUView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kCreateUserCreate:
			// One button serves both steps. An empty fName means that no name has been accepted
			// yet; once one is, the button saves the password, and after saving it does nothing.
			if (fName.Length() == 0)
				_NameStep();
			else if (!fSaved)
				_PasswordStep();
			break;
		case kCreateUserCancel:
			_Cancel();
			break;
		default:
			break;
	}
}


void
CUView::Pulse()
{
	if (fSaved && CreationDone()) {
		printf("CUView::Window()->Quit()\n");
		// Posted, so the window quits from its own message loop after this call has returned.
		Window()->PostMessage(B_QUIT_REQUESTED);
		return;
	}
	printf("\tPassword is %s\n\tCreation is %s",
		fSaved ? "Complete" : "Incomplete",
		CreationDone() ? "Complete" : "Incomplete");
	fflush(stdout);
}


void
CUView::_Refuse(const char* text)
{
	fProgress->SetText(text);
}


void
CUView::_NameStep()
{
	// Each refusal returns before fName is set, so the form stays at this step and the button
	// tries again.
	BString name(fNameField->Text());
	if (name.Length() == 0) {
		alert("You need to enter a new user name!", "I forgot");
		return;
	}
	// The name becomes a folder name and must name one user only.
	if (!IsValidUserName(name.String())) {
		BString text;
		text << "\"" << name << "\" cannot be a user name.";
		_Refuse(text.String());
		return;
	}
	BMessage database;
	// An index below the count means the name was found. If the database cannot be read this test
	// is passed over, but the name is looked up again when the record is added.
	if (ReadUserDatabase(kUserDatabase, &database) == B_OK
		&& FindUserIndex(database, name.String()) < CountUsers(database)) {
		BString text;
		text << "\"" << name << "\" is a user already.";
		_Refuse(text.String());
		return;
	}
	// Never built into a folder that holds somebody's files.
	if (BEntry(UserFolder(name.String()).String(), false).Exists()) {
		// The entry is not followed when it is a link, so a link of that name counts as taken too.
		BString text;
		text << "A folder named \"" << name << "\" is there already.";
		_Refuse(text.String());
		return;
	}

	// From here the name is fixed: the button leads to the password step and nothing leads back.
	fName = name;
	fNameField->Hide();
	fPasswordField->Show();
	fConfirmField->Show();
	fCreate->SetLabel("Save");
	// Its empty part is the form's colour lightened: the filled part
	// needs a colour of its own to be seen.
	fProgress->SetBarColor(fBarColor);
	fProgress->Reset("", "");

	// Once the thread runs, it owns this record and frees it. If it cannot be started, the record
	// is freed here, and the failed flag makes the password step refuse to save.
	creation_data* data = new creation_data;
	data->form = BMessenger(this);
	data->name = fName;
	data->state = fCreation;
	fThread = spawn_thread(CreateUserT, kThreadName, kCreationPriority, data);
	if (fThread < 0 || resume_thread(fThread) != B_OK) {
		delete data;
		fCreation->failed = true;
		_Refuse("The user's folder cannot be built.");
	}
	fPasswordField->MakeFocus(true);
}


void
CUView::_PasswordStep()
{
	BString password(fPasswordField->Text());
	if (password.Length() == 0 || password != fConfirmField->Text()) {
		alert("You may want to try that password again.", "Oops");
		return;
	}
	if (fCreation->failed) {
		_Refuse("The user's folder could not be made: not saved.");
		return;
	}

	// The record gets this hash, not the typed text. It is made before the panel is locked, so the
	// panel isn't held up meanwhile.
	BString hash;
	if (MakePasswordHash(password.String(), &hash) != B_OK) {
		_Refuse("The password cannot be stored.");
		return;
	}

	// Starts as an error, so a panel that has gone counts as not saved.
	status_t status = B_ERROR;
	BString name(fName);
	BLooper* looper = NULL;
	if (fHolder->Panel().LockTarget()) {
		PUserPrefs* panel = dynamic_cast<PUserPrefs*>(
			fHolder->Panel().Target(&looper));
		if (panel != NULL) {
			status = panel->ChangeUsers([&](BMessage& database) -> status_t {
				// Looked up again inside the change itself, because a user of this name may have
				// been added since the name step.
				if (FindUserIndex(database, name.String())
						< CountUsers(database)) {
					return B_NAME_IN_USE;
				}
				// Each call appends one value to its field, and values at the same index belong to
				// one user. A new field must therefore be added here as well, or later users'
				// values would shift against the others.
				database.AddString(L_MUS_USER_NAME, name.String());
				database.AddString(L_MUS_PASS_MD5, hash.String());
				database.AddString(L_CREATION_DATE,
					LStringTime(L_DATE_FORMAT).String());
				database.AddString(L_LAST_LOGIN, kNeverLoggedIn);
				database.AddBool(L_SAVE_PASS, false);
				return B_OK;
			});
		}
		if (looper != NULL)
			looper->Unlock();
	}
	if (status != B_OK) {
		_Refuse(status == B_NAME_IN_USE ? "The name was taken meanwhile."
			: "The user was not saved.");
		return;
	}

	fPasswordField->SetEnabled(false);
	fConfirmField->SetEnabled(false);
	fCreate->SetEnabled(false);
	fSaved = true;
}


void
CUView::_Cancel()
{
	if (fSaved && CreationDone()) {
		Window()->PostMessage(B_QUIT_REQUESTED);
		return;
	}
	// Zero is the first button, "Yes"; any other answer leaves the form and its thread running.
	if (AskUser("Are you sure you wish to cancel the creation process?\n\n"
			"Take Note:  You will need to do file clean up yourself!", "Yes",
			"No") != 0) {
		return;
	}
	// This form's thread ends before its next entry; what it made stays.
	fCreation->stop = true;
	Window()->PostMessage(B_QUIT_REQUESTED);
}


int32
CUView::CreateUserT(void* data)
{
	// Takes over the record from _NameStep, so every return below frees it.
	std::unique_ptr<creation_data> creation((creation_data*)data);
	std::shared_ptr<CUView::creation> state = creation->state;
	BString folder = UserFolder(creation->name.String());

	// The folder is new: what was there already is never unpacked into.
	status_t status = folder.Length() > 0
		? create_directory(folder.String(), 0755) : B_BAD_VALUE;
	if (status != B_OK) {
		state->failed = true;
		BString text("The user's folder cannot be made: ");
		text << strerror(status);
		// The update runs at once, before UpdateForm returns, so it can use this function's locals
		// by reference.
		UpdateForm(creation->form, [&](CUView* view) {
			view->ProgressBar()->SetText(text.String());
		});
		// Set after failed, so whoever sees done also sees the final value of failed.
		state->done = true;
		return 0;
	}

	int32 failures = 0;
	path_list folders = Folders();
	std::unique_ptr<BString[]> folderPaths(folders.paths);
	BString count;
	count << folders.count;
	// The result is ignored here and below: a form that has gone doesn't end the work, only the
	// stop flag does.
	UpdateForm(creation->form, [&](CUView* view) {
		BStatusBar* bar = view->ProgressBar();
		bar->Reset();
		bar->SetMaxValue(folders.count);
		bar->SetText("Making folders...");
		bar->SetTrailingText((BString("0/") << count).String());
	});
	for (int32 i = 0; i < folders.count && !state->stop; i++) {
		BString path(folder);
		path << "/" << folderPaths[i];
		status = create_directory(path.String(), 0755);
		// A folder that exists is no failure here, unlike the user's own folder above, where any
		// error ends the thread.
		if (status != B_OK && status != B_FILE_EXISTS)
			failures++;
	}

	path_list files = Files();
	std::unique_ptr<BString[]> filePaths(files.paths);
	count = "";
	count << files.count;
	UpdateForm(creation->form, [&](CUView* view) {
		BStatusBar* bar = view->ProgressBar();
		bar->Reset();
		bar->SetMaxValue(files.count);
		bar->SetText(Truncated(view, filePaths[0], 45).String());
		bar->SetTrailingText((BString("0/") << count).String());
	});
	// The files go in batches: every run of the tool reads the whole
	// archive's list first, and one run a file would take minutes.
	for (int32 first = 0; first < files.count && !state->stop;
			first += kFilesPerRun) {
		// The last batch may be short: 70 files go as 0 to 31, 32 to 63 and 64 to 69, with last
		// being 32, 64 and 70.
		int32 last = std::min(first + kFilesPerRun, files.count);
		snooze(kPauseBeforeFile);
		UpdateForm(creation->form, [&](CUView* view) {
			BStatusBar* bar = view->ProgressBar();
			bar->SetMaxValue(files.count);
			// The bar moves on for the whole batch before the tool runs, so it reads 32/70 while
			// the first 32 files are being unpacked. One step a file brings it to its maximum with
			// the final batch.
			for (int32 i = first + 1; i <= last; i++) {
				BString trailing;
				trailing << i << "/" << count;
				bar->Update(1.0, Truncated(view, filePaths[i - 1], 85).String(),
					trailing.String());
			}
		});

		// With -o the tool overwrites without asking; a question would leave the thread waiting
		// for an answer. The names of the batch follow, so only those entries are unpacked. The
		// pointers lead into folder and filePaths, which must stay unchanged until the run has
		// ended.
		std::vector<const char*> argv = { kArchiveTool, "-o", "-qq",
			kNewUserArchive, "-d", folder.String() };
		for (int32 i = first; i < last; i++)
			argv.push_back(filePaths[i].String());
		// Counted before the closing NULL is added: a full batch has 6 fixed arguments and 32
		// names, so 38.
		int32 argc = (int32)argv.size();
		argv.push_back(NULL);
		status_t exitStatus = B_OK;
		// A failed run counts once, however many of its files are missing, so the number shown
		// below adds up folders and batches. These failures leave failed unset, and the user can
		// still be saved.
		if (RunAndWait(argc, argv.data(), &exitStatus) != B_OK
			|| exitStatus != 0) {
			failures++;
		}
	}

	if (failures > 0) {
		BString text;
		text << "Parts of the new home could not be made (" << failures
			<< ").";
		UpdateForm(creation->form, [&](CUView* view) {
			view->ProgressBar()->SetText(text.String());
		});
	}
	// Comes last, and after a stopped run too, since Pulse may close the form as soon as it reads
	// this.
	state->done = true;
	return 0;
}
