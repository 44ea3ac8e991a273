// The content of the small window that asks for a password before a change:
// the user's own password (and a new one twice) to change it, the user's
// password to switch whether it is remembered, or the "baron" password to
// remove a user. The passwords typed are checked against the stored hashes
// and never kept.
#ifndef _CHG_PASS_H
#define _CHG_PASS_H

#include <Messenger.h>
#include <String.h>
#include <View.h>

class BButton;
class BTextControl;
class PUserPrefs;

enum {
	kChgPassOkay = 0,
	kChgPassCancel = 1
};

class ChgPass : public BView {
public:
	// checked: the user whose password is asked for (the selected user,
	// or for a removal "baron"); the typed password is checked against
	// the hash the user database holds when Okay is pressed.
								ChgPass(BRect frame, const char* name,
									PUserPrefs* owner, const char* user,
									const char* checked, bool change,
									bool removal, bool savePass,
									int32 index);
	virtual						~ChgPass();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				AttachedToWindow();

private:
			void				_Okay();
			bool				_Check(PUserPrefs* owner, const char* typed);
			void				_Close();

private:
			BTextControl*		fPassword;
			BTextControl*		fNewPassword;
			BTextControl*		fConfirm;
			BButton*			fCancel;
			BButton*			fOkay;
			bool				fRemoval;
			int32				fIndex;
			bool				fSavePass;
			bool				fChange;
			// The panel, reached only while its window is there.
			BMessenger			fOwner;
			BString				fUser;
			BString				fChecked;
};

#endif
