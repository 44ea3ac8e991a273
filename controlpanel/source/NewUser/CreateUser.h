// The "New User" window of the user options: a form that takes the new
// user's name and then the password twice. Once the name is accepted, a
// thread builds the user's folder from the new-user skeleton, one archive
// entry at a time, while the password is typed; the password step adds the
// user to the user database. The window closes itself when both are done.
#ifndef _CREATE_USER_H
#define _CREATE_USER_H

#include <Messenger.h>
#include <OS.h>
#include <Rect.h>
#include <String.h>
#include <View.h>

#include <atomic>
#include <memory>

class BButton;
class BStatusBar;
class BTextControl;
class PUserPrefs;

// Opens the window and remembers where it was when it closed (the
// settings file's "cu_win_frame"). The form view owns the holder.
class CreateUser {
public:
	// panel: the user options panel that adds the user; userData: its
	// user database in memory, read for the names taken.
								CreateUser(PUserPrefs* panel,
									const BMessage* userData);

			void				Done(BRect frame);
	// Has the panel write the user database and refresh its strip.
			void				Update();

			const BMessenger&	Panel() const { return fPanel; }
			BWindow*			Window() const { return fWindow; }

private:
			BMessenger			fPanel;
			BWindow*			fWindow;
};

enum {
	kCreateUserCreate = 1,
	kCreateUserCancel = 2
};

class CUView : public BView {
public:
	// Takes the holder.
								CUView(BRect frame, CreateUser* holder);
	virtual						~CUView();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				Pulse();

	static	int32				CreateUserT(void* data);

	// What the form has done (for tests).
			const BString&		Name() const { return fName; }
			bool				Saved() const { return fSaved; }
			bool				CreationDone() const;
			thread_id			CreationThread() const { return fThread; }
			BStatusBar*			ProgressBar() const { return fProgress; }

	// What the form and its creation thread share.
	struct creation;

private:
			void				_NameStep();
			void				_PasswordStep();
			void				_Cancel();
			void				_Refuse(const char* text);

private:
			std::unique_ptr<CreateUser> fHolder;
			BTextControl*		fNameField;
			BTextControl*		fPasswordField;
			BTextControl*		fConfirmField;
			BStatusBar*			fProgress;
			rgb_color			fBarColor;
			BButton*			fCancel;
			BButton*			fCreate;
			BString				fName;
			bool				fSaved;
			thread_id			fThread;
	// Shared with the creation thread, which may outlive the view.
			std::shared_ptr<creation> fCreation;
};

#endif
