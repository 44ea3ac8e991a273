// The user options panel: the users of the user database as a strip of
// pictures, the selected user's details, and picture buttons to remove the
// user, change the password or whether it is remembered, set or clear the
// auto-login user and create a new user. Every change is written at once
// (after a backup of the database as it was); passwords are kept only as
// salted hashes.
#ifndef _P_USER_PREFS_H
#define _P_USER_PREFS_H

#include <LBitmapView.h>
#include <Message.h>
#include <String.h>

#include <functional>
#include <memory>

class PUserList;

class PUserPrefs : public LBitmapView {
public:
	// The side bar's background is not used: the panel has its own
	// pictures. The user database is read when the panel is first shown.
								PUserPrefs(BRect frame, BBitmap* background);
	virtual						~PUserPrefs();

	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				Draw(BRect update);
	virtual	void				Show();
	virtual	void				ButtonPressed(int32 index, const char* name);

			void				DrawFancyString(const char* text,
									BPoint where);

	// Makes the user selected; the strip calls it for a click on a
	// picture.
			void				UserSelected(const char* name);

	// The buttons' actions.
			void				ChangePass();
			void				ToggleAL();
			void				CreateNewUser();
			void				LaunchChgPass(bool change, bool removal);

	// Stores the hash of password and the remember-password flag for user.
	// Called with the panel's window unlocked (from the confirmation
	// window).
			void				PassChg(const char* user,
									const char* password, bool savePass);
	// Without confirmed: the checks and the question before a removal.
	// With it: removes the user named (from the confirmation window, with
	// the panel's window unlocked).
			void				RemoveUser(const char* name, int32 index,
									bool confirmed);

	// Runs change on the user database, writes it and refreshes the panel
	// and its strip; failures are reported to the user. Call with the
	// panel's window unlocked or locked by this thread.
			status_t			ChangeUsers(
									const std::function<status_t(
										BMessage& database)>& change);
	// The password hash the user database holds for user at this moment
	// (StoredPasswordHash()).
			status_t			StoredPassword(const char* user,
									BString* hash);
	// Shows the user database in memory in the strip.
			void				UpdateData();

	// What the panel shows (for tests).
			const BMessage&		UserMessage() const { return *fUserMsg; }
			const BString&		SelectedUser() const { return fSelectedUser; }
			int32				SelectedIndex() const { return fSelected; }
			int32				UserCount() const { return fUserCount; }
			bool				SavePass() const { return fSavePass; }
			bool				AutoLogin() const { return fAutoLogin; }
			PUserList*			Strip() const { return fStrip; }

private:
			void				_ReadDatabase();
			void				_Refresh();
			void				_ShowPicture(BBitmap* picture);

private:
			int32				fSelected;
			int32				fUserCount;

			std::unique_ptr<BMessage> fUserMsg;
			BString				fCurUser;
			BString				fALUser;
			BString				fSelectedUser;
			BString				fCreated;
			BString				fLastLogin;
			bool				fSavePass;
			bool				fAutoLogin;
			bool				fRead;

			std::unique_ptr<BBitmap> fDisabledMap;
			std::unique_ptr<BBitmap> fPressedMap;
			std::unique_ptr<BBitmap> fNormalMap;
			PUserList*			fStrip;
};

#endif
