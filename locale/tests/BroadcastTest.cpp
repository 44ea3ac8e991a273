// A language change made in one program reaches the others: real
// applications (tongues_test_probe) in a temporary root.
#include "LocaleTestSupport.h"

#include <Command.h>

#include <AppDefs.h>
#include <Message.h>
#include <Messenger.h>
#include <OS.h>
#include <Roster.h>
#include <private/AppInstall.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <sstream>

using namespace tonguestest;

namespace {

const char* const kProbeFolder = "/boot/beos/apps/Probe";
const char* const kNotice = "GFLFilter::Filter(): Detected change of language";
// Ten seconds in microseconds: the limit for a start, for sending a message and for its reply.
const bigtime_t kWait = 10000000;


int32
Int32(const BMessage& message, const char* field)
{
	// A missing field leaves -1, so a check for a count of 0 cannot pass on an empty reply.
	int32 value = -1;
	message.FindInt32(field, &value);
	return value;
}


std::string
String(const BMessage& message, const char* field)
{
	const char* value;
	// FindString points into the message, so the text is copied out before the caller drops the
	// message; a missing field reads as "(none)".
	return message.FindString(field, &value) == B_OK ? value : "(none)";
}


// One running probe application, ended when the object goes.
class Probe {
public:
	// Returns when the program answers to its signature, has ended or has used up kWait; the last
	// two are recorded as test failures. The output file is named after the part behind the last
	// dot: "application/x-vnd.vornix-tongues-first" gives "vornix-tongues-first.out".
	Probe(const vxtest::TempRoot& root, const std::string& installed,
		const std::string& signature, bool early = false)
		:
		fSignature(signature),
		fOutput(root.HostPath("/boot/var/tmp/" + signature.substr(
			signature.rfind('.') + 1) + ".out"))
	{
		std::string program = root.HostPath(installed);
		// Without early its slot is NULL, which ends the argument list there.
		std::vector<char*> argv = {(char*)program.c_str(),
			(char*)fSignature.c_str(), (char*)(early ? "early" : NULL), NULL};
		vxtest::Environment environment({"VORNIX_HEADLESS=1"});

		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		// The program's standard output goes to a file named after its signature, emptied first,
		// where Notices() looks for the change lines.
		posix_spawn_file_actions_addopen(&actions, 1, fOutput.c_str(),
			O_WRONLY | O_CREAT | O_TRUNC, 0644);
		int error = posix_spawn(&fPid, program.c_str(), &actions, NULL,
			argv.data(), environment.Variables());
		posix_spawn_file_actions_destroy(&actions);
		if (error != 0) {
			fPid = -1;
			ADD_FAILURE() << "cannot start " << program;
			return;
		}
		// Ready once it is registered and answers.
		for (bigtime_t waited = 0; waited < kWait; waited += 10000) {
			if (BMessenger(fSignature.c_str()).IsValid())
				return;
			int status;
			if (waitpid(fPid, &status, WNOHANG) == fPid) {
				// waitpid() has collected the process, so its id must not be used again: -1 makes
				// the destructor leave it alone.
				fPid = -1;
				ADD_FAILURE() << fSignature << " ended at its start";
				return;
			}
			snooze(10000);
		}
		// fPid stays set here, so the destructor still asks the program to quit and kills it if
		// need be.
		ADD_FAILURE() << fSignature << " did not start";
	}

	~Probe()
	{
		if (fPid < 0)
			return;
		// Sent without waiting for a reply; what counts is that the process then exits with 0
		// within about five seconds.
		BMessenger(fSignature.c_str()).SendMessage(B_QUIT_REQUESTED);
		for (bigtime_t waited = 0; waited < 5000000; waited += 10000) {
			int status;
			if (waitpid(fPid, &status, WNOHANG) == fPid) {
				EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
					<< fSignature << " ended badly";
				return;
			}
			snooze(10000);
		}
		ADD_FAILURE() << fSignature << " did not quit";
		kill(fPid, SIGKILL);
		// Collects the killed child, which would otherwise stay as a zombie while the tests run.
		waitpid(fPid, NULL, 0);
	}

	BMessage Info(const char* key = "HELLO") const
	{
		BMessage request('info');
		request.AddString("key", key);
		BMessage reply;
		// A failed send is recorded and leaves the reply empty, which String() and Int32() turn
		// into "(none)" and -1.
		EXPECT_EQ(BMessenger(fSignature.c_str()).SendMessage(&request, &reply,
			kWait, kWait), B_OK) << fSignature;
		return reply;
	}

	std::string Language() const
	{
		return String(Info(), "language");
	}

	std::string Text(const char* key = "HELLO") const
	{
		return String(Info(key), "text");
	}

	int32 Count(const char* field) const
	{
		return Int32(Info(), field);
	}

	status_t SetLanguage(const char* code) const
	{
		BMessage request('setl');
		request.AddString("code", code);
		BMessage reply;
		EXPECT_EQ(BMessenger(fSignature.c_str()).SendMessage(&request, &reply,
			kWait, kWait), B_OK);
		int32 status = B_ERROR;
		reply.FindInt32("status", &status);
		return status;
	}

	// Waits until a count it reports ("app_notices", "window_notices")
	// reaches a value. Messages from different programs may arrive in any
	// order, so the tests wait rather than assume one.
	bool WaitFor(const char* field, int32 count) const
	{
		for (bigtime_t waited = 0; waited < kWait; waited += 5000) {
			// At least, not exactly: a further notice may arrive between two polls. Tests that
			// need the exact number compare it afterwards.
			if (Count(field) >= count)
				return true;
			snooze(5000);
		}
		return false;
	}

	// The lines it printed that are change notices.
	std::vector<std::string> Notices() const
	{
		std::ifstream output(fOutput);
		std::vector<std::string> notices;
		std::string line;
		while (std::getline(output, line)) {
			if (line.find(kNotice) == 0)
				notices.push_back(line);
		}
		return notices;
	}

private:
	std::string	fSignature;
	std::string	fOutput;
	pid_t		fPid = -1;
};


std::string
Notice(const char* code)
{
	return std::string(kNotice) + " to '" + code + "'";
}


class BroadcastTest : public LocaleTest {
protected:
	void SetUp() override
	{
		// GOODBYE is in the German file alone, and en heads the settings, so the probes start in
		// English.
		WriteFile(std::string(kSystemDictionaries) + "/Probe.en",
			"HELLO Hello\n");
		WriteFile(std::string(kSystemDictionaries) + "/Probe.de",
			"HELLO Hallo\nGOODBYE Tschuess\n");
		WriteFile(std::string(kSystemDictionaries) + "/Probe.fr",
			"HELLO Bonjour\n");
		WriteSettings({"en", "fr", "de"});
		ASSERT_EQ(BPrivate::InstallApplication(TONGUES_TEST_PROBE,
			kProbeFolder, "application/x-vnd.vornix-tongues-probe",
			B_MULTIPLE_LAUNCH, &fInstalled), B_OK);
		// The program's own dictionaries win over the system's.
		WriteFile(std::string(kProbeFolder) + "/Language/Dictionaries/Own.de",
			"HELLO Servus\n");
	}

	std::string	fInstalled;
};

}


TEST_F(BroadcastTest, AChangeReachesEveryApplicationAndItsWindows)
{
	Probe first(fRoot, fInstalled, "application/x-vnd.vornix-tongues-first");
	Probe second(fRoot, fInstalled, "application/x-vnd.vornix-tongues-second");
	// Made before its application: follows nothing.
	Probe early(fRoot, fInstalled, "application/x-vnd.vornix-tongues-early",
		true);
	ASSERT_FALSE(HasFatalFailure());

	for (const Probe* probe : {&first, &second, &early}) {
		EXPECT_EQ(probe->Language(), "en");
		EXPECT_EQ(probe->Text(), "Hello");
	}

	// The file is written before the broadcast goes out, so it can be read as soon as the reply is
	// here; "de" has replaced the three languages of SetUp().
	EXPECT_EQ(first.SetLanguage("de"), B_OK);
	std::vector<std::string> stored;
	ASSERT_TRUE(ReadSettings(&stored));
	EXPECT_EQ(stored, std::vector<std::string>{"de"});

	// The broadcast comes back to the program that sent it as well, so first is waited for like
	// second.
	ASSERT_TRUE(first.WaitFor("window_notices", 1));
	ASSERT_TRUE(second.WaitFor("window_notices", 1));
	for (const Probe* probe : {&first, &second}) {
		BMessage info = probe->Info();
		EXPECT_EQ(String(info, "language"), "de");
		// Own.de overrides HELLO of Probe.de, while GOODBYE still comes from Probe.de: the files
		// of a language are merged.
		EXPECT_EQ(String(info, "text"), "Servus");
		EXPECT_EQ(probe->Text("GOODBYE"), "Tschuess");
		// The application still gets the message; its window gets one
		// without fields, and reads the new language by then.
		EXPECT_EQ(Int32(info, "app_notices"), 1);
		EXPECT_EQ(Int32(info, "window_notices"), 1);
		EXPECT_EQ(Int32(info, "window_fields"), 0);
		EXPECT_EQ(String(info, "window_text"), "Servus");
		EXPECT_EQ(probe->Notices(), std::vector<std::string>{Notice("de")});
	}

	// The message arrives here too, but nothing acts on it: the language stays en and no window
	// hears of it.
	ASSERT_TRUE(early.WaitFor("app_notices", 1));
	BMessage info = early.Info();
	EXPECT_EQ(String(info, "language"), "en");
	EXPECT_EQ(Int32(info, "app_notices"), 1);
	EXPECT_EQ(Int32(info, "window_notices"), 0);
	EXPECT_TRUE(early.Notices().empty());
}


TEST_F(BroadcastTest, ReceiversNeitherStoreNorBroadcastAgain)
{
	Probe first(fRoot, fInstalled, "application/x-vnd.vornix-tongues-first");
	Probe second(fRoot, fInstalled, "application/x-vnd.vornix-tongues-second");
	ASSERT_FALSE(HasFatalFailure());

	// A change from outside any store: followed, not written down.
	BMessage change('GFLC');
	// The raw message code and field name that LocaleShared.h defines, sent without
	// setPreferredLanguages(), which is where a change would be saved.
	change.AddString("gfl:code", "fr");
	ASSERT_EQ(be_roster->Broadcast(&change), B_OK);
	ASSERT_TRUE(first.WaitFor("window_notices", 1));
	ASSERT_TRUE(second.WaitFor("window_notices", 1));

	// Without a code the message passes untouched.
	BMessage bare('GFLC');
	ASSERT_EQ(be_roster->Broadcast(&bare), B_OK);
	ASSERT_TRUE(first.WaitFor("app_notices", 2));
	ASSERT_TRUE(second.WaitFor("app_notices", 2));

	for (const Probe* probe : {&first, &second}) {
		BMessage info = probe->Info();
		EXPECT_EQ(String(info, "language"), "fr");
		EXPECT_EQ(String(info, "text"), "Bonjour");
		EXPECT_EQ(Int32(info, "app_notices"), 2);
		EXPECT_EQ(Int32(info, "window_notices"), 1);
		EXPECT_EQ(probe->Notices(), std::vector<std::string>{Notice("fr")});
	}
	std::vector<std::string> stored;
	ASSERT_TRUE(ReadSettings(&stored));
	EXPECT_EQ(stored, (std::vector<std::string>{"en", "fr", "de"}));

	// A language nobody has: reported to the caller, kept out of the
	// settings, and followed everywhere to no language at all.
	EXPECT_EQ(first.SetLanguage("zz"), B_NAME_NOT_FOUND);
	// The lookup of zz fails, yet setPreferredLanguages() broadcasts it. second has to be waited
	// for; first lost its current language in its own call.
	ASSERT_TRUE(second.WaitFor("window_notices", 2));
	for (const Probe* probe : {&first, &second}) {
		BMessage info = probe->Info();
		EXPECT_FALSE(info.HasString("language"));
		EXPECT_EQ(String(info, "text"), "HELLO");
		bool same = false;
		EXPECT_EQ(info.FindBool("same", &same), B_OK);
		EXPECT_TRUE(same);
	}
	// save() returns before it writes when there is no current language, so the list of SetUp() is
	// still there.
	ASSERT_TRUE(ReadSettings(&stored));
	EXPECT_EQ(stored, (std::vector<std::string>{"en", "fr", "de"}));
}
