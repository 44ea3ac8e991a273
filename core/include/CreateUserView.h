// The new-user form that LUserManager::CreateUser() puts into its window: a
// new user name checked against the user database, then the password twice
// and whether to remember it. The form creates nothing itself; the manager
// polls UserName() and UserPass().
#ifndef _Q_CREATE_USER_VIEW_H
#define _Q_CREATE_USER_VIEW_H

#include <Locker.h>
#include <String.h>
#include <View.h>

class BButton;
class BCheckBox;
class BStringView;
class BTextControl;
class LUserManager;

// B_OK: value is ready; B_BUSY: not yet, ask again; B_INTERRUPTED: the
// user cancelled.
struct l_complex_t {
	status_t	status;
	const char*	value;
};

// Messages the form's controls send to the form.
enum {
	L_CHECK_NAME = 'l_15',
	L_CHECK_PASSWORD = 'l_32',
	L_APPLY = 'l_44',
	L_CANCEL = 'l_42'
};

class CreateUserView : public BView {
public:
								CreateUserView(BRect rect, LUserManager* man);
	virtual						~CreateUserView();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				AttachedToWindow();

			// May be asked from any thread; a value given with B_OK stays
			// valid while the form lives.
			l_complex_t			UserName();
			l_complex_t			UserPass();
			// Whether "Save Password" was checked when the password was
			// handed over.
			bool				SavePassword();

private:
			void				_CheckName();
			void				_CheckPassword();
			void				_Apply();
			void				_Cancel();
			void				_SetStatus(const char* text, rgb_color color);
			l_complex_t			_Result(const BString& value);

			// Copies of the fields' texts: the fields' own texts change as
			// the user types.
			BString				user_name;
			BString				user_pass;
			BString				priv_user_pass;
			LUserManager*		manager;
			BTextControl*		UserNameCon;
			BTextControl*		PassCon1;
			BTextControl*		PassCon2;
			BCheckBox*			SavePass;
			BStringView*		status;
			BButton*			Apply;
			BButton*			Cancel;
			BButton*			Help;
			bool				QuitNow;

			// Guards what the polling thread reads.
			BLocker				fValueLock;
			bool				fNameTaken;
			bool				fPasswordTaken;
			bool				fSavePassword;
};

#endif
