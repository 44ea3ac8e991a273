// The launcher folder, applications and the documents they open, and
// launching through the roster.
#include "LauncherTestSupport.h"
#include "Utilities.h"

#include <Command.h>
#include <AppDefs.h>
#include <Directory.h>
#include <Entry.h>
#include <Message.h>
#include <MimeType.h>
#include <OS.h>
#include <Roster.h>
#include <private/AppInstall.h>

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>

#include <string>
#include <vector>

using namespace wqltest;

namespace {

const char* const kEditorSignature = "application/x-vnd.Test-Editor";
// The tests look for the recorder's output in /boot/home/launched.
const char* const kRecorderSignature = "application/x-vnd.vornix-test-recorder";


// Converts to standard strings so that whole lists can be compared with literal ones in a single
// expectation.
std::vector<std::string>
Strings(const std::vector<BString>& items)
{
	std::vector<std::string> strings;
	for (const BString& item : items)
		strings.push_back(item.String());
	return strings;
}


// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value; after a
// failure the test goes on with an unset ref. The path need not exist as long as its parent folder
// does, which the tests for missing entries rely on.
entry_ref
Ref(const char* path)
{
	entry_ref ref;
	EXPECT_EQ(B_OK, get_ref_for_path(path, &ref)) << path;
	return ref;
}


class EntryUtilitiesTest : public ::testing::Test {
protected:
	// The framework builds a new fixture for each test, so each one has a root object of its own.
	vxtest::TempRoot fRoot;
};


TEST_F(EntryUtilitiesTest, LauncherFolderInItsOrder)
{
	// No folder: no items.
	EXPECT_EQ((std::vector<std::string>{ "", "" }), Strings(U::GetItems()));

	// An empty folder gives the same two empty strings as a missing one.
	ASSERT_EQ(B_OK, create_directory(U::kQuickLaunchFolder, 0755));
	EXPECT_EQ((std::vector<std::string>{ "", "" }), Strings(U::GetItems()));

	ASSERT_EQ(B_OK, create_directory("/boot/apps/Tools", 0755));
	PutFile("/boot/apps/Editor", "app");
	PutFile("/boot/home/config/QuickLaunch/Notes", "notes");
	MakeLink("/boot/home/config/QuickLaunch/Editor", "/boot/apps/Editor");
	// Relative, and through a chain of links.
	MakeLink("/boot/home/config/QuickLaunch/Chain", "Editor");
	// Three steps up from /boot/home/config/QuickLaunch lead to /boot, so the target is
	// /boot/apps/Tools.
	MakeLink("/boot/home/config/QuickLaunch/Tools", "../../../apps/Tools");
	MakeLink("/boot/home/config/QuickLaunch/Gone", "/boot/apps/Removed");

	// The folder's own order, links replaced by their final targets, a
	// broken link by itself, and an empty string after the last.
	EXPECT_EQ((std::vector<std::string>{ "/boot/apps/Editor",
			"/boot/apps/Editor", "/boot/home/config/QuickLaunch/Gone",
			"/boot/home/config/QuickLaunch/Notes", "/boot/apps/Tools", "", "" }),
		Strings(U::GetItems()));
	// The names explain the list above: Chain and Editor both end at /boot/apps/Editor, which
	// therefore appears twice. The entries were made in another order, starting with Notes, so
	// creation order does not decide.
	EXPECT_EQ((std::vector<std::string>{ "Chain", "Editor", "Gone", "Notes",
		"Tools" }), FolderNames(U::kQuickLaunchFolder));
}


TEST_F(EntryUtilitiesTest, PathsOfEntries)
{
	// The link must come back as its own path, unlike in GetItems, which replaces it by its
	// target.
	MakeLink("/boot/home/link", "/boot/apps");
	entry_ref link = Ref("/boot/home/link");
	EXPECT_STREQ("/boot/home/link", U::DecodeRef(&link).String());
	entry_ref missing = Ref("/boot/home/not-yet");
	EXPECT_STREQ("/boot/home/not-yet", U::DecodeRef(&missing).String());
	// An unset ref and a NULL pointer both give an empty string.
	entry_ref unset;
	EXPECT_STREQ("", U::DecodeRef(&unset).String());
	EXPECT_STREQ("", U::DecodeRef(NULL).String());
}


// Registers two applications with different supported types, then checks IsApp and AppSupports for
// pairs of application and document. Being an application depends on the signature attribute
// alone; support also needs the signature and the document's type to match.
TEST_F(EntryUtilitiesTest, ApplicationsAndWhatTheyOpen)
{
	// The editor opens plain text; another application opens all text.
	BMimeType editorType(kEditorSignature);
	BMessage types;
	types.AddString("types", "text/plain");
	ASSERT_EQ(B_OK, editorType.SetSupportedTypes(&types));
	BMimeType viewerType("application/x-vnd.test-viewer");
	BMessage allText;
	// The bare supertype covers text/plain and text/html but not an untyped file.
	allText.AddString("types", "text");
	ASSERT_EQ(B_OK, viewerType.SetSupportedTypes(&allText));

	ASSERT_EQ(B_OK, create_directory("/boot/apps", 0755));
	PutFile("/boot/apps/Editor", "");
	WriteTextAttr("/boot/apps/Editor", "BEOS:APP_SIG", kEditorSignature);
	PutFile("/boot/apps/Viewer", "");
	WriteTextAttr("/boot/apps/Viewer", "BEOS:APP_SIG",
		"application/x-vnd.test-viewer");
	// The signature only in another letter case.
	PutFile("/boot/apps/Lower", "");
	WriteTextAttr("/boot/apps/Lower", "BEOS:APP_SIG",
		"application/x-vnd.test-editor");
	PutFile("/boot/apps/Empty", "");
	// The attribute exists but holds a single zero byte: enough for IsApp, while no document is
	// supported.
	WriteAttr("/boot/apps/Empty", "BEOS:APP_SIG", 'MIMS', std::string(1, '\0'));
	PutFile("/boot/apps/Plain", "");
	MakeLink("/boot/home/EditorLink", "/boot/apps/Editor");

	PutFile("/boot/home/text", "");
	WriteTextAttr("/boot/home/text", "BEOS:TYPE", "text/plain");
	PutFile("/boot/home/html", "");
	WriteTextAttr("/boot/home/html", "BEOS:TYPE", "text/html");
	PutFile("/boot/home/picture", "");
	WriteTextAttr("/boot/home/picture", "BEOS:TYPE", "image/png");
	PutFile("/boot/home/untyped", "");

	// EditorLink gives the same answers as Editor, so the link is followed to the program. Plain
	// has no signature attribute and Missing has no node, so both fail the two questions.
	const struct {
		const char*	application;
		const char*	document;
		bool		isApp;
		bool		supports;
	} table[] = {
		{ "/boot/apps/Editor", "/boot/home/text", true, true },
		{ "/boot/home/EditorLink", "/boot/home/text", true, true },
		{ "/boot/apps/Editor", "/boot/home/html", true, false },
		{ "/boot/apps/Viewer", "/boot/home/html", true, true },
		{ "/boot/apps/Viewer", "/boot/home/text", true, true },
		{ "/boot/apps/Editor", "/boot/home/picture", true, false },
		{ "/boot/apps/Editor", "/boot/home/untyped", true, false },
		{ "/boot/apps/Viewer", "/boot/home/untyped", true, false },
		{ "/boot/apps/Lower", "/boot/home/text", true, false },
		{ "/boot/apps/Empty", "/boot/home/text", true, false },
		{ "/boot/apps/Plain", "/boot/home/text", false, false },
		{ "/boot/apps/Missing", "/boot/home/text", false, false },
	};
	for (const auto& row : table) {
		entry_ref application = Ref(row.application);
		entry_ref document = Ref(row.document);
		EXPECT_EQ(row.isApp, U::IsApp(&application)) << row.application;
		EXPECT_EQ(row.supports, U::AppSupports(&application, &document))
			<< row.application << " " << row.document;
	}
}


// The recorder's record, once it has written it; its process is waited
// for (and ended when it does not end by itself).
std::string
WaitForRecord()
{
	std::string record;
	// Waits at most about ten seconds, 1000 rounds of 10000 microseconds; after that the record is
	// still empty and the caller's expectations fail.
	for (int i = 0; i < 1000 && record.empty(); i++) {
		record = GetFile("/boot/home/launched");
		if (record.empty())
			snooze(10000);
	}
	size_t start = record.find("pid:");
	if (start != std::string::npos) {
		// Skips the four characters of "pid:"; stoi stops at the first character that is not a
		// digit, so the rest of the record does no harm.
		pid_t pid = std::stoi(record.substr(start + 4));
		// Allows five seconds for a normal end, then kills the process and waits again, so that it
		// is gone before the test goes on.
		if (!vxtest::WaitForProcessEnd(pid, 5000000)) {
			kill(pid, SIGKILL);
			vxtest::WaitForProcessEnd(pid, 5000000);
		}
	}
	// Without this a later call could take the old record for its own.
	BEntry("/boot/home/launched").Remove();
	return record;
}


class LaunchTest : public EntryUtilitiesTest {
protected:
	void SetUp() override
	{
		std::string program = vxtest::BuildBinDir() + "/wql_test_recorder";
		// B_MULTIPLE_LAUNCH lets each launch start a new process that writes its own record. The
		// tests then find the program as /boot/apps/wql_test_recorder.
		ASSERT_EQ(B_OK, BPrivate::InstallApplication(program.c_str(),
			"/boot/apps", kRecorderSignature, B_MULTIPLE_LAUNCH));
	}
};


TEST_F(LaunchTest, DocumentOpensWithTheApplication)
{
	// Whatever the path holds reaches the program as one argument.
	const char* document = "/boot/home/My Notes; echo $(id) 'x'";
	// The name holds spaces, a semicolon, a command substitution and quotes, which a shell would
	// split or run.
	PutFile(document, "text");
	entry_ref application = Ref("/boot/apps/wql_test_recorder");
	entry_ref documentRef = Ref(document);

	U::Launch(&application, &documentRef);
	std::string record = WaitForRecord();
	EXPECT_NE(std::string::npos,
		record.find(std::string("\nargv:") + document + "\n")) << record;
	// Two line ends mean one pid line and one argv line; a split path would add more.
	EXPECT_EQ(2, std::count(record.begin(), record.end(), '\n')) << record;
}


TEST_F(LaunchTest, ItemOfTheLauncherFolderLaunches)
{
	ASSERT_EQ(B_OK, create_directory(U::kQuickLaunchFolder, 0755));
	MakeLink("/boot/home/config/QuickLaunch/Recorder",
		"/boot/apps/wql_test_recorder");

	// GetItems has already replaced the link by its target, so the first item is the program's own
	// path.
	std::vector<BString> items = U::GetItems();
	ASSERT_STREQ("/boot/apps/wql_test_recorder", items[0].String());
	entry_ref item = Ref(items[0].String());
	EXPECT_TRUE(U::IsApp(&item));
	// Started through the roster without a document, so the record should hold a pid line and no
	// argv line.
	be_roster->Launch(&item);
	std::string record = WaitForRecord();
	EXPECT_EQ(0u, record.find("pid:")) << record;
	EXPECT_EQ(std::string::npos, record.find("argv:")) << record;
}

}	// namespace
