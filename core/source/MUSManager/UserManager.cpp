#include "UserManager.h"

#include "HelperFunctions.h"
#include "HomeSwitch.h"
#include "MUSPaths.h"
#include "PasswordHash.h"
#include "RunProgram.h"
#include "UserDatabase.h"

#include <stdio.h>
#include <string.h>

#include <mutex>


// The one field of a database this library makes from nothing.
static const char* const kMarkerName = "Q\xc3\xa4rv\xc3\xaf" "ckMark\xc3\xab" "42";
static const char* const kMarkerValue
	= "V\xc3\xa9\xe2\x82\xac" "0\xc3\xbc\xe2\x88\x9e" "r\xc3\xb8\xe2\x98\x85";

static const bigtime_t kHomeSwitchDelay = 2000000;
static const char* const kNoPreviousUserText = "\t\tVornix Multi User\n\n"
	"ERROR\n\nA problem occured during login, no user is currently set as "
	"logged in!";


void
DEBUG(const char*)
{
}


// A hash of the kind the database stores, checked against for names that
// are not stored.
static const char*
UnknownUserHash()
{
	static std::once_flag sMade;
	static BString sHash;
	std::call_once(sMade, []() {
		if (MakePasswordHash("", &sHash) != B_OK)
			sHash = "";
	});
	return sHash.String();
}


static mus_user_info
UnknownUser()
{
	mus_user_info info;
	info.id = -1;
	info.user_name = "";
	info.creation_date = "";
	info.last_login = "";
	info.pass_md5 = "";
	info.save_pass = false;
	return info;
}


static const char*
StringAt(const BMessage* message, const char* field, int32 index)
{
	const char* value = NULL;
	if (message->FindString(field, index, &value) != B_OK || value == NULL)
		return "";
	return value;
}


static bool
BoolAt(const BMessage* message, const char* field, int32 index)
{
	bool value = false;
	if (message->FindBool(field, index, &value) != B_OK)
		return false;
	return value;
}


// The index of the user named user in database, -1 when not stored.
static int32
IndexOf(const BMessage* database, const char* user)
{
	const char* name;
	for (int32 i = 0;
			database->FindString(L_MUS_USER_NAME, i, &name) == B_OK; i++) {
		if (strcmp(name, user) == 0)
			return i;
	}
	return -1;
}


LUserManager::LUserManager()
	:
	lDataMsg(new BMessage()),
	lFileEntry(kUserDatabasePath, false),
	percent(0),
	fSaveRefused(false),
	fHomeSwitchThread(-1),
	fCreationThread(-1),
	fCreationStatus(B_OK),
	fHadCurrentUser(false),
	fHadLastLogin(false)
{
	// Another program may be making it at the same moment.
	UserDatabaseLock lock(kUserDatabasePath);
	status_t status = LoadData();
	if (status == B_ERROR) {
		// Only a database that is not there at all is made anew.
		lDataMsg->AddString(kMarkerName, kMarkerValue);
		SaveData();
		LoadData();
	}
}


LUserManager::~LUserManager()
{
	Free();
}


mus_all_user_info
LUserManager::AllInfo()
{
	mus_all_user_info all;
	int32 count = 0;
	if (lDataMsg != NULL) {
		const char* name;
		while (lDataMsg->FindString(L_MUS_USER_NAME, count, &name) == B_OK)
			count++;
	}

	all.num_users = count;
	all.user_name_array = new const char*[count];
	all.creation_date_array = new const char*[count];
	all.last_login_array = new const char*[count];
	all.pass_md5_array = new const char*[count];
	all.save_pass_array = new bool[count];
	for (int32 i = 0; i < count; i++) {
		all.user_name_array[i] = StringAt(lDataMsg, L_MUS_USER_NAME, i);
		all.creation_date_array[i] = StringAt(lDataMsg, L_CREATION_DATE, i);
		all.last_login_array[i] = StringAt(lDataMsg, L_LAST_LOGIN, i);
		all.pass_md5_array[i] = StringAt(lDataMsg, L_MUS_PASS_MD5, i);
		all.save_pass_array[i] = BoolAt(lDataMsg, L_SAVE_PASS, i);
	}
	return all;
}


mus_user_info
LUserManager::UserInfo(const char* user)
{
	int32 index = FindUser(user);
	if (index < 0)
		return UnknownUser();

	mus_user_info info;
	info.id = index;
	info.user_name = StringAt(lDataMsg, L_MUS_USER_NAME, index);
	info.creation_date = StringAt(lDataMsg, L_CREATION_DATE, index);
	info.last_login = StringAt(lDataMsg, L_LAST_LOGIN, index);
	info.pass_md5 = StringAt(lDataMsg, L_MUS_PASS_MD5, index);
	info.save_pass = BoolAt(lDataMsg, L_SAVE_PASS, index);
	return info;
}


mus_user_info
LUserManager::CurrentUser()
{
	const char* current = NULL;
	if (lDataMsg == NULL
		|| lDataMsg->FindString(L_CURRENT_USER, &current) != B_OK) {
		return UnknownUser();
	}
	return UserInfo(current);
}


int32
LUserManager::FindUser(const char* user)
{
	if (lDataMsg == NULL || user == NULL)
		return -1;
	return IndexOf(lDataMsg, user);
}


// The verdict on u and p in database: the login result code, and the
// user's index in *index when accepted.
static uint32
CheckAgainst(const BMessage* database, const char* u, const char* p,
	int32* index)
{
	*index = u[0] == '\0' ? -1 : IndexOf(database, u);
	if (*index < 0) {
		// As much work as for a stored name, so that the time an answer
		// takes does not tell which names are stored.
		CheckPassword(p, UnknownUserHash());
		// An unknown name with a password typed counts as a wrong password.
		return p[0] == '\0' ? P_LOGIN_UNKNOWN_USER : P_LOGIN_WRONG_PASSWORD;
	}
	if (!CheckPassword(p, StringAt(database, L_MUS_PASS_MD5, *index)))
		return P_LOGIN_WRONG_PASSWORD;
	return P_LOGIN_OK;
}


uint32
LUserManager::CheckLogin(const char* u, const char* p)
{
	if (u == NULL)
		u = "";
	if (p == NULL)
		p = "";
	// A database that cannot be read has no users.
	BMessage database;
	ReadUserDatabase(kUserDatabasePath, &database);
	int32 index;
	return CheckAgainst(&database, u, p, &index);
}


login_status_type
LUserManager::Login(const char* u, const char* p, bool silent)
{
	if (u == NULL)
		u = "";
	if (p == NULL)
		p = "";

	login_status_type result = _BeginLogin(u, silent);
	if (lDataMsg == NULL)
		return result;

	int32 index;
	result.error = CheckAgainst(lDataMsg, u, p, &index);
	if (result.error != P_LOGIN_OK)
		return result;
	BString checked = StringAt(lDataMsg, L_MUS_PASS_MD5, index);

	// The login is recorded in what is on disk now, which another program
	// may have changed since it was checked.
	UserDatabaseLock lock(kUserDatabasePath);
	LoadData();
	index = FindUser(u);
	if (index < 0) {
		result.error = P_LOGIN_UNKNOWN_USER;
		return result;
	}
	const char* stored = StringAt(lDataMsg, L_MUS_PASS_MD5, index);
	if (checked != stored && !CheckPassword(p, stored)) {
		result.error = P_LOGIN_WRONG_PASSWORD;
		return result;
	}

	// A password an older writer kept as typed is replaced by its hash now
	// that it is known to be right.
	if (!IsPasswordHash(stored)) {
		BString hash;
		if (MakePasswordHash(p, &hash) == B_OK)
			lDataMsg->ReplaceString(L_MUS_PASS_MD5, index, hash.String());
	}

	_StartLogin(index, u, &result);
	return result;
}


login_status_type
LUserManager::LoginRemembered(const char* u, bool silent)
{
	if (u == NULL)
		u = "";

	login_status_type result = _BeginLogin(u, silent);
	if (lDataMsg == NULL)
		return result;

	int32 index = u[0] == '\0' ? -1 : FindUser(u);
	if (index < 0) {
		result.error = P_LOGIN_UNKNOWN_USER;
		return result;
	}

	// No password comes with it: only the users the login window may log
	// in without asking are let in.
	const char* autoUser = NULL;
	bool isAutoUser = lDataMsg->FindString(L_AL_USER, &autoUser) == B_OK
		&& autoUser != NULL && strcmp(autoUser, u) == 0;
	if (!BoolAt(lDataMsg, L_SAVE_PASS, index) && !isAutoUser) {
		result.error = P_LOGIN_WRONG_PASSWORD;
		return result;
	}

	UserDatabaseLock lock(kUserDatabasePath);
	LoadData();
	if (FindUser(u) != index) {
		result.error = P_LOGIN_UNKNOWN_USER;
		return result;
	}
	_StartLogin(index, u, &result);
	return result;
}


// What every login does before its check.
login_status_type
LUserManager::_BeginLogin(const char* u, bool silent)
{
	login_status_type result;
	result.status = -1;
	result.thread = -1;
	result.silent = silent;
	result.user = u;
	result.error = P_LOGIN_OK;

	if (lDataMsg == NULL)
		return result;

	// One switch at a time: the members it reads are about to change.
	_WaitForHomeSwitch();

	// Start from what is on disk, so that changes another program saved
	// meanwhile are checked against and kept.
	LoadData();
	return result;
}


// Records the accepted login of the user at index and starts the home
// switch. Called with the database's lock held.
void
LUserManager::_StartLogin(int32 index, const char* u, login_status_type* result)
{
	log_this_user_in = u;

	// What the login replaces, for a switch that fails to put back.
	const char* lastLogin;
	fHadLastLogin = lDataMsg->FindString(L_LAST_LOGIN, index, &lastLogin)
		== B_OK;
	if (fHadLastLogin) {
		fReplacedLastLogin = lastLogin;
		fRecordedLastLogin = LStringTime(L_DATE_FORMAT);
		lDataMsg->ReplaceString(L_LAST_LOGIN, index,
			fRecordedLastLogin.String());
	}

	const char* current;
	fHadCurrentUser = lDataMsg->FindString(L_CURRENT_USER, &current) == B_OK;
	if (fHadCurrentUser) {
		prev_user = current;
		lDataMsg->ReplaceString(L_CURRENT_USER, log_this_user_in.String());
	} else
		lDataMsg->AddString(L_CURRENT_USER, log_this_user_in.String());

	// Both changes reach the file in one save.
	SaveData();
	LoadData();

	thread_id thread = spawn_thread(LoginUser, "VORN:LOG_USER_IN", 20, this);
	if (thread < 0) {
		result->status = thread;
		return;
	}
	fHomeSwitchThread = thread;
	resume_thread(thread);

	result->status = B_OK;
	result->thread = thread;
}


status_t
LUserManager::Logout()
{
	return B_UNSUPPORTED;
}


void
LUserManager::SetCurrentUserSettings(bool)
{
}


void
LUserManager::Free()
{
	// The switch thread reads the database, the creation thread the name
	// being created; they have to end first.
	_WaitForHomeSwitch();
	_WaitForCreation();

	delete lDataMsg;
	lDataMsg = NULL;
	log_this_user_in = "";
	prev_user = "";
	lFileEntry.Unset();
}


status_t
LUserManager::LoadData()
{
	if (lDataMsg == NULL)
		return B_NO_INIT;

	status_t status = ReadUserDatabase(kUserDatabasePath, lDataMsg);
	if (status == B_ENTRY_NOT_FOUND)
		return B_ERROR;
	if (status != B_OK) {
		if (!fSaveRefused) {
			printf("LUserManager: the user database %s cannot be read; it is "
				"left as it is and will not be saved over.\n",
				kUserDatabasePath);
			fflush(stdout);
		}
		fSaveRefused = true;
		return status;
	}
	fSaveRefused = false;
	return B_OK;
}


status_t
LUserManager::SaveData()
{
	if (lDataMsg == NULL)
		return B_NO_INIT;
	if (fSaveRefused) {
		printf("LUserManager: not saving over the unreadable user database "
			"%s.\n", kUserDatabasePath);
		fflush(stdout);
		return B_NOT_ALLOWED;
	}
	return WriteUserDatabase(*lDataMsg, kUserDatabasePath);
}


void
LUserManager::_WaitForHomeSwitch()
{
	if (fHomeSwitchThread < 0)
		return;

	status_t exitValue;
	while (wait_for_thread(fHomeSwitchThread, &exitValue) == B_INTERRUPTED)
		;
	fHomeSwitchThread = -1;
}


int32
LUserManager::LoginUser(void* data)
{
	LUserManager* manager = (LUserManager*)data;

	snooze(kHomeSwitchDelay);

	const char* oldUser = manager->prev_user.String();
	const char* newUser = manager->log_this_user_in.String();

	status_t status;
	if (oldUser[0] == '\0') {
		DEBUG("no previous user: the active home becomes this user's");
		const char* argv[] = { kAlertTool, kNoPreviousUserText, NULL };
		RunAndWait(2, argv, NULL);
		status = TakeOverActiveHome(newUser);
	} else if (manager->FindUser(oldUser) < 0)
		status = B_NAME_NOT_FOUND;
	else
		status = SwapHomes(oldUser, newUser);

	if (status != B_OK) {
		// The database names as logged in only the user whose home is the
		// active one, so that the next switch files that home correctly.
		manager->_UndoLogin();
		return -1;
	}

	const char* argv[] = { kBootScript, NULL };
	RunAndWait(1, argv, NULL);

	manager->SetCurrentUserSettings(false);
	return 0;
}


// Puts back what _StartLogin recorded, where nobody changed it since.
void
LUserManager::_UndoLogin()
{
	UserDatabaseLock lock(kUserDatabasePath);
	if (LoadData() != B_OK)
		return;

	const char* user = log_this_user_in.String();
	const char* current = NULL;
	if (lDataMsg->FindString(L_CURRENT_USER, &current) == B_OK
		&& current != NULL && strcmp(current, user) == 0) {
		if (fHadCurrentUser)
			lDataMsg->ReplaceString(L_CURRENT_USER, prev_user.String());
		else
			lDataMsg->RemoveName(L_CURRENT_USER);
	}

	int32 index = FindUser(user);
	const char* lastLogin = NULL;
	if (fHadLastLogin && index >= 0
		&& lDataMsg->FindString(L_LAST_LOGIN, index, &lastLogin) == B_OK
		&& fRecordedLastLogin == lastLogin) {
		lDataMsg->ReplaceString(L_LAST_LOGIN, index,
			fReplacedLastLogin.String());
	}

	SaveData();
	LoadData();
}
