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
	// expected: the stored hash the typed password must match (the
	// selected user's, or for a removal the "baron" one).
								ChgPass(BRect frame, const char* name,
									PUserPrefs* owner, const char* user,
									const char* expected, bool change,
									bool removal, bool savePass,
									int32 index);
	virtual						~ChgPass();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				AttachedToWindow();

private:
			void				_Okay();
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
			BString				fExpected;
};

#endif
