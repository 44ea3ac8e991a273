// Loading, reading and keeping the user database.
#include "MUSTestSupport.h"
#include "UserDatabase.h"

#include <UserManager.h>

#include <gtest/gtest.h>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

using namespace mustest;


namespace {

// Frees the arrays AllInfo() hands out.
struct AllInfoHolder {
	// The holder owns the arrays behind these pointers, so each AllInfo() result needs exactly one
	// holder; a copied holder would delete the same arrays twice.
	mus_all_user_info info;

	explicit AllInfoHolder(const mus_all_user_info& all) : info(all) {}
	~AllInfoHolder()
	{
		delete[] info.user_name_array;
		delete[] info.creation_date_array;
		delete[] info.last_login_array;
		delete[] info.pass_md5_array;
		delete[] info.save_pass_array;
	}
};


int32
CountStringFields(const BMessage& message)
{
	return message.CountNames(B_STRING_TYPE);
}

}


TEST(UserDatabase, FirstStartCreatesADatabaseWithoutUsers)
{
	MUSRoot root;
	{
		// The inner scope destroys the manager before the file is read, so the checks below see
		// what a finished session leaves on disk, including anything written on the way out.
		LUserManager manager;
		AllInfoHolder all(manager.AllInfo());
		EXPECT_EQ(0, all.info.num_users);
		EXPECT_EQ(-1, manager.CurrentUser().id);
	}

	BMessage database;
	ASSERT_TRUE(root.ReadDatabase(&database));
	// One marker field and nothing else.
	EXPECT_EQ(1, CountStringFields(database));
	// Equal to the string count above, so no field of another type is present either.
	EXPECT_EQ(1, database.CountNames(B_ANY_TYPE));
	EXPECT_FALSE(database.HasString(L_MUS_USER_NAME));

	// Only its owner may read it.
	struct stat st;
	ASSERT_EQ(0, stat(root.Host(kDatabase).c_str(), &st));
	EXPECT_EQ(0600u, st.st_mode & 0777);

	// A second start finds it and keeps it as it is.
	std::string bytes = root.DatabaseBytes();
	{
		LUserManager manager;
		AllInfoHolder all(manager.AllInfo());
		EXPECT_EQ(0, all.info.num_users);
	}
	// Comparing raw bytes also catches a rewrite that keeps the same users but changes the stored
	// form.
	EXPECT_EQ(bytes, root.DatabaseBytes());
}


TEST(UserDatabase, CountsUsersByTheirNames)
{
	MUSRoot root;
	// The expectations below show the order of the later values: the fourth is the last login, the
	// fifth the save-password flag. Carl leaves them out.
	BMessage database = root.MakeDatabase({ { "anna", "a" },
		{ "bert", "b", false, "Mon, Jan 05, 2026 ( 10:00:00 )", true },
		{ "Carl", "" } }, "bert");
	// A stray creation date without a name is not a user.
	database.AddString(L_CREATION_DATE, "stray");
	// The file now holds one creation date more than it has names, so a count taken from the dates
	// would give 4 instead of 3.
	root.WriteDatabase(database);

	LUserManager manager;
	AllInfoHolder all(manager.AllInfo());
	ASSERT_EQ(3, all.info.num_users);
	EXPECT_STREQ("anna", all.info.user_name_array[0]);
	EXPECT_STREQ("bert", all.info.user_name_array[1]);
	EXPECT_STREQ("Carl", all.info.user_name_array[2]);
	EXPECT_STREQ("Mon, Jan 05, 2026 ( 10:00:00 )",
		all.info.last_login_array[1]);
	EXPECT_FALSE(all.info.save_pass_array[0]);
	EXPECT_TRUE(all.info.save_pass_array[1]);
	// The stray date was appended behind the users' own, so index 2 must still give Carl's.
	EXPECT_STREQ("Tue, Dec 15, 2026 ( 00:39:20 )",
		all.info.creation_date_array[2]);

	mus_user_info bert = manager.UserInfo("bert");
	// An id is the position of the name in the database: anna 0, bert 1, Carl 2. CurrentUser() and
	// FindUser() have to agree with it.
	EXPECT_EQ(1, bert.id);
	EXPECT_STREQ("bert", bert.user_name);
	EXPECT_TRUE(bert.save_pass);
	EXPECT_EQ(1, manager.CurrentUser().id);
	EXPECT_EQ(2, manager.FindUser("Carl"));
}


TEST(UserDatabase, NamesAreCaseSensitiveAndTheFirstMatchWins)
{
	MUSRoot root;
	// "anna" is stored at 0 and again at 2, with "Anna" between them at 1, so each possible match
	// has its own index.
	root.WriteDatabase(root.MakeDatabase({ { "anna", "first" },
		{ "Anna", "upper" }, { "anna", "second", true } }));

	LUserManager manager;
	// Near misses: another case, a prefix, a trailing space and the empty name. Only an exact
	// match may count.
	for (const char* name : { "ANNA", "ann", "anna ", "" }) {
		mus_user_info info = manager.UserInfo(name);
		// A failed lookup is told by id -1; the strings come back empty, so they can be compared
		// without a null check.
		EXPECT_EQ(-1, info.id) << name;
		EXPECT_STREQ("", info.user_name);
		EXPECT_STREQ("", info.pass_md5);
		EXPECT_STREQ("", info.last_login);
		EXPECT_STREQ("", info.creation_date);
		EXPECT_FALSE(info.save_pass);
		EXPECT_EQ(-1, manager.FindUser(name)) << name;
	}
	EXPECT_EQ(0, manager.FindUser("anna"));
	EXPECT_EQ(1, manager.FindUser("Anna"));
	EXPECT_EQ(0, manager.UserInfo("anna").id);
	// NULL is answered like an unknown name.
	EXPECT_EQ(-1, manager.FindUser(NULL));
}


TEST(UserDatabase, MissingFieldsReadAsEmpty)
{
	MUSRoot root;
	BMessage database;
	// Only the name is stored. The lookup must still find the user at index 0 and fill the absent
	// fields with empty strings and false.
	database.AddString(L_MUS_USER_NAME, "solo");
	database.AddString(L_CURRENT_USER, "ghost");
	root.WriteDatabase(database);

	LUserManager manager;
	mus_user_info info = manager.UserInfo("solo");
	EXPECT_EQ(0, info.id);
	EXPECT_STREQ("", info.pass_md5);
	EXPECT_STREQ("", info.last_login);
	EXPECT_FALSE(info.save_pass);
	// The current user is no longer in the database.
	EXPECT_EQ(-1, manager.CurrentUser().id);
	// With the stored name matching no user, nobody is logged in, and Logout() reports that
	// instead of succeeding.
	EXPECT_EQ(B_UNSUPPORTED, manager.Logout());
}


TEST(UserDatabase, CorruptDatabaseIsNeverSavedOver)
{
	MUSRoot root;
	BMessage good = root.MakeDatabase({ { "anna", "pw" } });
	ssize_t size = good.FlattenedSize();
	std::string bytes(size, '\0');
	ASSERT_EQ(B_OK, good.Flatten(bytes.data(), size));

	// Each content breaks the format differently. "trailing bytes" begins with a complete, valid
	// message, so it is refused only if the reader also checks that nothing follows it.
	struct Case {
		const char* what;
		std::string content;
	} cases[] = {
		{ "text", "this is not a message" },
		{ "cut", bytes.substr(0, bytes.size() / 2) },
		{ "trailing bytes", bytes + "junk" },
		{ "empty", "" },
	};
	for (const Case& c : cases) {
		WriteText(root.Host(kDatabase), c.content);
		// Capturing starts before the manager is made, so a complaint printed while loading is
		// caught as well.
		testing::internal::CaptureStdout();
		{
			LUserManager manager;
			// Name and password are the ones in the good database, so the refusal can only come
			// from the file being unreadable.
			login_status_type result = manager.Login("anna", "pw", true);
			EXPECT_NE(0, result.status) << c.what;
		}
		std::string output = testing::internal::GetCapturedStdout();
		EXPECT_NE(std::string::npos, output.find("cannot be read")) << c.what;
		// The manager is already destroyed here, so a save made by its destructor would show too.
		EXPECT_EQ(c.content, root.DatabaseBytes()) << c.what;
		// No leftovers beside it but the lock every change takes.
		int files = 0;
		// The database itself is the one file expected; a temporary file left by a broken-off save
		// would raise the count to 2.
		for (const auto& item : std::filesystem::directory_iterator(
				root.Host("/boot/beos/etc"))) {
			if (item.path().filename() != "WMUS.lock")
				files++;
		}
		EXPECT_EQ(1, files) << c.what;
	}
}


// What the manager does with a database it cannot read, in a process of
// its own: a login refused, a change refused, and the file as it was.
// Exits 0 when the file is untouched.
void
UseUnreadableDatabase(const MUSRoot& root, const std::string& bytes,
	bool dropPrivileges)
{
	// Root reads every file: the manager runs as nobody, who may still
	// replace the file (the folder is nobody's), so a save made over it
	// would show.
	if (dropPrivileges) {
		const uid_t kNobody = 65534;
		// Groups go first, then the group id, then the user id, because a process that has given
		// up root may no longer change its groups. The saved ids stay 0, which lets seteuid(0)
		// below take root back.
		if (setgroups(0, NULL) != 0 || setresgid(kNobody, kNobody, 0) != 0
			|| setresuid(kNobody, kNobody, 0) != 0) {
			exit(2);
		}
	}
	{
		testing::internal::CaptureStdout();
		LUserManager manager;
		login_status_type result = manager.Login("anna", "pw", true);
		status_t changed = manager.SavePassword("anna", true);
		testing::internal::GetCapturedStdout();
		// Each exit code names the step that failed: 3 means that the login or the change was
		// accepted.
		if (result.status == 0 || changed == B_OK)
			exit(3);
	}
	if (dropPrivileges && seteuid(0) != 0)
		exit(4);
	struct stat st;
	if (stat(root.Host(kDatabase).c_str(), &st) != 0)
		exit(5);
	// The file has mode 0, so its owner needs the chmod before reading it back. A folder has no
	// bytes of its own to compare and skips this.
	if (S_ISREG(st.st_mode) && (chmod(root.Host(kDatabase).c_str(), 0600) != 0
			|| root.DatabaseBytes() != bytes)) {
		exit(6);
	}
	// EXPECT_EXIT needs the statement to end the process; returning would fail the test.
	exit(0);
}


TEST(UserDatabase, UnreadableDatabaseIsKept)
{
	// The test body runs again in the child, which then makes its own root.
	GTEST_FLAG_SET(death_test_style, "threadsafe");

	struct Case {
		const char* what;
		bool folder;
	} cases[] = {
		{ "a folder at its name", true },
		{ "a file nobody may read", false },
	};
	for (const Case& c : cases) {
		MUSRoot root;
		root.WriteDatabase(root.MakeDatabase({ { "anna", "pw" } }));
		std::string bytes = root.DatabaseBytes();
		std::string database = root.Host(kDatabase);
		bool asRoot = geteuid() == 0;
		if (c.folder) {
			// The folder gets a file inside, so it is not empty and a rename cannot replace it.
			std::filesystem::remove(database);
			WriteText(database + "/inside", bytes);
		} else {
			// Mode 0 shuts out even the owner, but not root, hence the extra steps for a test run
			// as root.
			ASSERT_EQ(0, chmod(database.c_str(), 0));
			if (asRoot) {
				// Nobody must be able to pass through the test's root folder and to create and
				// rename files in etc; otherwise a wrongful save would fail for lack of permission
				// and go unnoticed.
				ASSERT_EQ(0, chmod(root.Root().Path().c_str(), 0755));
				ASSERT_EQ(0, chown(root.Host("/boot/beos/etc").c_str(), 65534,
					65534));
			}
		}
		// Privileges are dropped only for the unreadable file; a folder cannot be read as a file
		// by root either.
		EXPECT_EXIT(UseUnreadableDatabase(root, bytes, !c.folder && asRoot),
			testing::ExitedWithCode(0), "") << c.what;
		if (c.folder) {
			EXPECT_EQ(bytes, ReadText(database + "/inside")) << c.what;
		}
	}
}


TEST(UserDatabase, WriterReplacesTheFileWhole)
{
	MUSRoot root;
	// Old content and a wider mode are set up first, so both the new message and mode 0600 must
	// come from the writer.
	WriteText(root.Host(kDatabase), "old");
	chmod(root.Host(kDatabase).c_str(), 0644);

	BMessage message = root.MakeDatabase({ { "anna", "pw" } }, "anna");
	ASSERT_EQ(B_OK, WriteUserDatabase(message, kDatabase));

	BMessage read;
	ASSERT_EQ(B_OK, ReadUserDatabase(kDatabase, &read));
	const char* current;
	ASSERT_EQ(B_OK, read.FindString(L_CURRENT_USER, &current));
	EXPECT_STREQ("anna", current);
	struct stat st;
	ASSERT_EQ(0, stat(root.Host(kDatabase).c_str(), &st));
	EXPECT_EQ(0600u, st.st_mode & 0777);

	// The unusual what code shows whether a failed read alters the caller's message.
	BMessage untouched('keep');
	EXPECT_EQ(B_ENTRY_NOT_FOUND, ReadUserDatabase("/boot/beos/etc/none",
		&untouched));
	EXPECT_EQ((uint32)'keep', untouched.what);
	// A missing folder makes the write fail; the writer must report it.
	EXPECT_NE(B_OK, WriteUserDatabase(message, "/boot/beos/nowhere/WMUS"));
}
