// vornix-adduser <name>
//
// Adds a user to the user database of the root named by VORNIX_ROOT, with
// the password typed at a prompt (twice) or, when standard input is not a
// terminal, read as its first line. The password is stored only as a hash.
// The first user of a machine (no user is logged in yet) takes over the
// active home "/boot/home" and becomes the current user; later users get a
// home of their own in their folder.
//
// Exit status: 0 added, 1 refused or failed, 64 a wrong command line.
#include <HelperFunctions.h>
#include <PasswordHash.h>
#include <UserManager.h>
#include <UserName.h>

#include "UserDatabase.h"

#include <Directory.h>
#include <Message.h>
#include <String.h>

#include <stdio.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <string>


static const char* const kDatabasePath = "/boot/beos/etc/WMUS";
static const char* const kUsersFolder = "/boot/beos/system/users";
// The active home is "/boot/home".
static const char* const kBootVolume = "/boot";


// Echo stays off while the password is typed, and comes back whatever
// happens.
class EchoOff {
public:
	EchoOff()
		:
		fChanged(false)
	{
		if (tcgetattr(STDIN_FILENO, &fSaved) != 0)
			return;
		struct termios quiet = fSaved;
		quiet.c_lflag &= ~ECHO;
		fChanged = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
	}

	~EchoOff()
	{
		if (fChanged)
			tcsetattr(STDIN_FILENO, TCSAFLUSH, &fSaved);
	}

private:
	struct termios fSaved;
	bool fChanged;
};


static bool
ReadLine(std::string* line)
{
	line->clear();
	int c;
	while ((c = fgetc(stdin)) != EOF && c != '\n')
		line->push_back((char)c);
	if (!line->empty() && line->back() == '\r')
		line->pop_back();
	return c != EOF || !line->empty();
}


static bool
ReadPassword(const char* user, std::string* password)
{
	if (!isatty(STDIN_FILENO))
		return ReadLine(password);

	std::string again;
	{
		EchoOff quiet;
		fprintf(stderr, "Password for %s: ", user);
		bool read = ReadLine(password);
		fprintf(stderr, "\nThe same password again: ");
		read = read && ReadLine(&again);
		fprintf(stderr, "\n");
		if (!read)
			return false;
	}
	if (*password != again) {
		fprintf(stderr, "The two passwords differ.\n");
		return false;
	}
	return true;
}


static status_t
MakeFolders(const BString& base, const char* const* folders)
{
	for (const char* const* folder = folders; *folder != NULL; folder++) {
		BString path(base);
		path << *folder;
		status_t status = create_directory(path.String(), 0755);
		if (status != B_OK && status != B_FILE_EXISTS)
			return status;
	}
	return B_OK;
}


static int32
CountField(const BMessage& message, const char* field)
{
	type_code type;
	int32 count = 0;
	if (message.GetInfo(field, &type, &count) != B_OK)
		return 0;
	return count;
}


int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s <name>\n", argv[0]);
		return 64;
	}
	const char* name = argv[1];
	if (!IsValidUserName(name)) {
		fprintf(stderr, "%s: \"%s\" cannot be a user name\n", argv[0], name);
		return 1;
	}

	// The manager makes the database when there is none.
	{
		LUserManager manager;
		if (manager.FindUser(name) >= 0) {
			fprintf(stderr, "%s: %s is a user already\n", argv[0], name);
			return 1;
		}
	}

	std::string password;
	if (!ReadPassword(name, &password) || password.empty()) {
		fprintf(stderr, "%s: no password given\n", argv[0]);
		return 1;
	}
	BString hash;
	status_t status = MakePasswordHash(password.c_str(), &hash);
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot hash the password: %s\n", argv[0],
			strerror(status));
		return 1;
	}

	// From here to the write no other program changes the database, so
	// that no user another one adds at the same time is lost.
	UserDatabaseLock lock(kDatabasePath);
	status = lock.InitCheck();
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot lock the user database: %s\n", argv[0],
			strerror(status));
		return 1;
	}
	BMessage database;
	status = ReadUserDatabase(kDatabasePath, &database);
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot read the user database: %s\n", argv[0],
			strerror(status));
		return 1;
	}
	// Added meanwhile by another program.
	const char* stored;
	for (int32 i = 0; database.FindString(L_MUS_USER_NAME, i, &stored) == B_OK;
			i++) {
		if (strcmp(stored, name) == 0) {
			fprintf(stderr, "%s: %s is a user already\n", argv[0], name);
			return 1;
		}
	}
	// Each user's fields stand at one index; a database whose fields do
	// not line up would give the new user someone else's.
	int32 users = CountField(database, L_MUS_USER_NAME);
	for (const char* field : { L_MUS_PASS_MD5, L_CREATION_DATE, L_LAST_LOGIN,
			L_SAVE_PASS }) {
		if (CountField(database, field) != users) {
			fprintf(stderr, "%s: the user database's fields do not line up\n",
				argv[0]);
			return 1;
		}
	}

	BString folder(kUsersFolder);
	folder << "/" << name;
	bool first = !database.HasString(L_CURRENT_USER);
	static const char* const kFolder[] = { "", NULL };
	static const char* const kHome[] = { "/home", "/home/config",
		"/home/config/settings", "/home/config/be",
		"/home/config/be/Startup", NULL };
	status = MakeFolders(folder, kFolder);
	if (status == B_OK) {
		// The first user's home is the one that is active already.
		if (first)
			status = MakeFolders(kBootVolume, kHome);
		else
			status = MakeFolders(folder, kHome);
	}
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot make the folders of %s: %s\n", argv[0],
			name, strerror(status));
		return 1;
	}

	database.AddString(L_MUS_USER_NAME, name);
	database.AddString(L_MUS_PASS_MD5, hash.String());
	database.AddString(L_CREATION_DATE, LStringTime(L_DATE_FORMAT).String());
	database.AddString(L_LAST_LOGIN, "Never Logged In");
	database.AddBool(L_SAVE_PASS, false);
	if (first)
		database.AddString(L_CURRENT_USER, name);

	status = WriteUserDatabase(database, kDatabasePath);
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot write the user database: %s\n", argv[0],
			strerror(status));
		return 1;
	}
	printf("Added the user %s%s\n", name,
		first ? "; the active home is theirs" : "");
	return 0;
}
