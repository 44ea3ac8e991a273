// The user manager of the multi-user system: the user database
// "/boot/beos/etc/WMUS", logging a user in and the home switch that makes
// the user's home the active "/boot/home".
#ifndef _Q_USER_MANAGER_H
#define _Q_USER_MANAGER_H

#include <Entry.h>
#include <Message.h>
#include <OS.h>
#include <Point.h>
#include <String.h>
#include <SupportDefs.h>

// Fields of the user database.
#define L_MUS_USER_NAME "L_MUS_USER_NAME"
#define L_MUS_PASS_MD5 "L_MUS_PASS_MD5"
#define L_CREATION_DATE "L_CREATION_DATE"
#define L_LAST_LOGIN "L_LAST_LOGIN"
#define L_SAVE_PASS "L_SAVE_PASS"
#define L_CURRENT_USER "L_CURRENT_USER"
#define L_PREVIOUS_USER "L_PREVIOUS_USER"
#define L_AL_USER "L_AL_USER"

// Login result codes (login_status_type::error).
enum {
	P_LOGIN_OK = 0,
	P_LOGIN_UNKNOWN_USER = 1,
	P_LOGIN_WRONG_PASSWORD = 2
};

// One user. The texts point into the manager's database and stay valid until
// it is next reloaded or freed. pass_md5 is the stored password hash.
struct mus_user_info {
	int32 id;
	const char* user_name;
	const char* creation_date;
	const char* last_login;
	const char* pass_md5;
	bool save_pass;
};

// All users, in database order. The texts point into the manager's
// database; the five arrays belong to the caller, who delete[]s them.
struct mus_all_user_info {
	int32 num_users;
	const char** user_name_array;
	const char** creation_date_array;
	const char** last_login_array;
	const char** pass_md5_array;
	bool* save_pass_array;
};

// The result of LUserManager::Login().
struct login_status_type {
	status_t status;
	thread_id thread;
	bool silent;
	const char* user;
	uint32 error;
};

// Receives the user manager's progress texts; they are shown nowhere.
void DEBUG(const char* text);

class LUserManager {
public:
								LUserManager();
								~LUserManager();

			mus_all_user_info	AllInfo();
			mus_user_info		UserInfo(const char* user);
			mus_user_info		CurrentUser();
			int32				FindUser(const char* user);

			// Checks u and p against the database and, when they are
			// accepted, records the login and starts the home switch
			// thread (its exit value: 0 done, -1 failed, and then what the
			// login recorded is put back).
			login_status_type	Login(const char* u, const char* p,
									bool silent);
			// A login without a password, for a user the login window
			// remembers: accepted only when the user's password is
			// remembered ("L_SAVE_PASS" true) or the user is the auto-login
			// user ("L_AL_USER"); then as Login. Refused with
			// P_LOGIN_UNKNOWN_USER for an empty or unknown name and with
			// P_LOGIN_WRONG_PASSWORD otherwise.
			login_status_type	LoginRemembered(const char* u, bool silent);
			// The verdict Login would give on u and p against the database
			// as it is on disk (P_LOGIN_OK, P_LOGIN_UNKNOWN_USER or
			// P_LOGIN_WRONG_PASSWORD), recording nothing and starting
			// nothing; as slow for a name that is not stored. Any thread
			// may call it, beside any manager.
	static	uint32				CheckLogin(const char* u, const char* p);
			status_t			Logout();

			// Asks for a new user in the window "New User Creation" at
			// lWindowPlace, builds the user's folder from the new-user
			// archive and adds the user. B_OK when added; B_INTERRUPTED
			// when the user cancelled; B_FILE_EXISTS, with nothing added,
			// when a folder of the name was there already.
			status_t			CreateUser(BPoint lWindowPlace);
			// After asking, moves the user's folder to the Trash of the
			// active home and removes the user's entry. B_INTERRUPTED when
			// not confirmed or for the logged-in user; B_NAME_NOT_FOUND for
			// an unknown one; the move's error, with the user kept, when
			// the folder cannot go.
			status_t			RemoveUser(const char* user);
			// Renames user o and the user's folder to n. B_BAD_VALUE for a
			// name that cannot be a folder name, B_NAME_IN_USE when n is
			// taken, B_FILE_EXISTS when a folder of that name is there.
			status_t			ChangeName(const char* o, const char* n);
			// Sets whether the user's password is remembered.
			status_t			SavePassword(const char* user, bool pb);
			// Opens the "Change Password" window; changes nothing and
			// returns B_ERROR (B_NAME_NOT_FOUND for an unknown user).
			status_t			ChangePassword(const char* user,
									BPoint lWindowPlace);

			void				SetCurrentUserSettings(bool printOnly);

			// Releases the database; the manager is not used afterwards.
			void				Free();

private:
								LUserManager(const LUserManager&) = delete;
			LUserManager&		operator=(const LUserManager&) = delete;

			status_t			LoadData();
			status_t			SaveData();
			void				_WaitForHomeSwitch();
			login_status_type	_BeginLogin(const char* u, bool silent);
			void				_StartLogin(int32 index, const char* u,
									login_status_type* result);
			void				_UndoLogin();

	static	int32				LoginUser(void* manager);
	static	int32				CreateUserThread(void* manager);
			void				_WaitForCreation();
			status_t			_BeginChange();
			status_t			_SaveChange();

			BMessage*			lDataMsg;
			BEntry				lFileEntry;
			float				percent;
			BString				safe_user_name;
			BString				log_this_user_in;
			BString				prev_user;

			// Set when the file is there but unreadable: it is then kept as
			// it is and never saved over.
			bool				fSaveRefused;
			thread_id			fHomeSwitchThread;
			// Builds the folder of safe_user_name while it runs.
			thread_id			fCreationThread;
			// B_FILE_EXISTS when the folder it was to build was there.
			status_t			fCreationStatus;

			// What the last login replaced in the database, put back
			// when its home switch fails.
			bool				fHadCurrentUser;
			bool				fHadLastLogin;
			BString				fReplacedLastLogin;
			BString				fRecordedLastLogin;
};

#endif
