// Programs talking to each other: real processes found by signature,
// launched by the roster, answering, watching and refusing strangers.
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <Application.h>
#include <Entry.h>
#include <File.h>
#include <List.h>
#include <Message.h>
#include <Messenger.h>
#include <Node.h>
#include <Roster.h>
#include <private/AppInstall.h>

#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include <LinkSwapper.h>
#include <TempRoot.h>

#include "ProgramHelpers.h"
#include "messaging/Send.h"
#include "transport/Wire.h"

using apptest::kPeerSignature;

namespace {

class ProgramTest : public ::testing::Test {
protected:
	// This runs before fRoot is destroyed, so the programs are ended while their root still
	// exists. The variables are unset because later tests in this process would pass them on to
	// their own peers.
	void TearDown() override
	{
		for (team_id team : fTeams)
			apptest::EndProgram(team);
		unsetenv("VX_PEER_SIGNATURE");
		unsetenv("VX_PEER_DELAY_MS");
		unsetenv("VX_PEER_RUN_DELAY_MS");
	}

	// The arguments leave out the program's own path, which the peer sees in front of them. A
	// caller that expects a failure names the status, and the result is then the team the roster
	// filled in, or -1 if it set none.
	team_id Launch(const char* signature, std::vector<std::string> args = {},
		status_t expected = B_OK)
	{
		std::vector<char*> argv;
		// These pointers lead into the strings of args, which must not change until Launch() has
		// returned.
		for (std::string& arg : args)
			argv.push_back(arg.data());
		team_id team = -1;
		status_t status = args.empty()
			? be_roster->Launch(signature, (BMessage*)NULL, &team)
			: be_roster->Launch(signature, (int)argv.size(), argv.data(),
				&team);
		EXPECT_EQ(status, expected);
		// With B_ALREADY_RUNNING the team belongs to an earlier launch that is on the list
		// already.
		if (status == B_OK)
			fTeams.push_back(team);
		return team;
	}

	vxtest::TempRoot fRoot;
	std::vector<team_id> fTeams;
};


// Collects values by index until the first failure, so a missing field gives an empty list.
std::vector<std::string>
Strings(const BMessage& message, const char* name)
{
	std::vector<std::string> strings;
	const char* text;
	for (int32 i = 0; message.FindString(name, i, &text) == B_OK; i++)
		strings.push_back(text);
	return strings;
}

}


TEST_F(ProgramTest, LaunchBySignatureDeliversArgumentsBeforeReadyToRun)
{
	// The installed path is kept because the peer reports it as the first of its arguments.
	std::string path = apptest::InstallPeer(kPeerSignature, B_MULTIPLE_LAUNCH);
	EXPECT_FALSE(be_roster->IsRunning(kPeerSignature));

	team_id team = Launch(kPeerSignature, {"-V", "two words", "--x=1"});
	ASSERT_GT(team, 0);
	// Launch returned: the program takes messages now.
	BMessenger peer(kPeerSignature);
	ASSERT_TRUE(peer.IsValid());
	EXPECT_FALSE(peer.IsTargetLocal());
	EXPECT_EQ(peer.Team(), team);
	EXPECT_TRUE(be_roster->IsRunning(kPeerSignature));
	EXPECT_EQ(be_roster->TeamFor(kPeerSignature), team);

	// Two events are waited for, since "ready" may be recorded after Launch() has returned.
	std::vector<std::string> events = apptest::PeerEvents(kPeerSignature, 2);
	ASSERT_GE(events.size(), 2u);
	// The peer joins its arguments with bars, so "two words" between two bars shows that the space
	// did not split it.
	EXPECT_EQ(events[0], "argv:" + path + "|-V|two words|--x=1");
	EXPECT_EQ(events[1], "ready");

	app_info info;
	ASSERT_EQ(be_roster->GetAppInfo(kPeerSignature, &info), B_OK);
	EXPECT_EQ(info.team, team);
	EXPECT_STREQ(info.signature, kPeerSignature);
	EXPECT_STREQ(info.ref.name, "app_test_peer");
	BList teams;
	be_roster->GetAppList(kPeerSignature, &teams);
	EXPECT_EQ(teams.CountItems(), 1);
}


TEST_F(ProgramTest, LaunchReturnsOnlyOnceTheProgramTakesMessages)
{
	apptest::InstallPeer(kPeerSignature, B_MULTIPLE_LAUNCH);
	// The peer waits before it makes its application.
	setenv("VX_PEER_DELAY_MS", "400", 1);
	// The clock starts before the launch. The delay of 400 milliseconds is 400000 in the
	// microseconds of system_time(), and a Launch() that returned early would fall below it.
	bigtime_t start = system_time();
	team_id team = Launch(kPeerSignature);
	EXPECT_GE(system_time() - start, 400000);
	ASSERT_GT(team, 0);
	BMessenger peer(kPeerSignature);
	ASSERT_TRUE(peer.IsValid());
	BMessage reply;
	ASSERT_EQ(peer.SendMessage('info', &reply), B_OK);
	// Starts at -1 so that a missing field cannot pass for a team.
	int32 replyTeam = -1;
	EXPECT_EQ(reply.FindInt32("team", &replyTeam), B_OK);
	EXPECT_EQ(replyTeam, team);
}


TEST_F(ProgramTest, RequestAnsweredTwiceAcrossProcesses)
{
	// The peer answers 'twce' two times, with "step" 1 at first and "step" 2 after the delay the
	// request asks for.
	apptest::InstallPeer(kPeerSignature, B_MULTIPLE_LAUNCH);
	Launch(kPeerSignature);
	BMessenger peer(kPeerSignature);

	// This program has no application: the replies come back on the
	// connection the request went out on.
	struct Collector : BLooper {
		// Runs in the looper's own thread. The test reads these lists only after both releases of
		// the semaphore and with the looper locked.
		void MessageReceived(BMessage* message)
		{
			int32 step = 0;
			message->FindInt32("step", &step);
			steps.push_back(step);
			times.push_back(system_time());
			isReply.push_back(message->IsReply());
			// Zero stands for a reply that carries no previous message.
			previous.push_back(message->Previous() != NULL
				? message->Previous()->what : 0);
			// Comes last, so that a count on the semaphore means the lists already hold that
			// reply.
			release_sem(arrived);
		}
		std::vector<int32> steps;
		std::vector<bigtime_t> times;
		std::vector<bool> isReply;
		std::vector<uint32> previous;
		sem_id arrived = create_sem(0, "arrived");
	};
	Collector* collector = new Collector;
	// A copy of the id, because Quit() deletes the looper and the semaphore is still to be deleted
	// after that.
	sem_id arrived = collector->arrived;
	collector->Run();

	bigtime_t start = system_time();
	BMessage request('twce');
	request.AddInt32("delay", 300);
	ASSERT_EQ(peer.SendMessage(&request, collector), B_OK);
	// Takes two counts at once, one for each reply, and gives up after ten seconds instead of
	// hanging.
	ASSERT_EQ(acquire_sem_etc(arrived, 2, B_RELATIVE_TIMEOUT, 10000000), B_OK);
	ASSERT_TRUE(collector->Lock());
	ASSERT_EQ(collector->steps.size(), 2u);
	EXPECT_EQ(collector->steps[0], 1);
	EXPECT_EQ(collector->steps[1], 2);
	// The second reply is held back by 300 milliseconds, so it cannot come less than 300000
	// microseconds after the start.
	EXPECT_GE(collector->times[1] - start, 300000);
	EXPECT_TRUE(collector->isReply[0] && collector->isReply[1]);
	EXPECT_EQ(collector->previous[1], (uint32)'twce');
	// Quit() must be called with the looper locked, which the Lock() above took care of. The
	// collector is gone afterwards.
	collector->Quit();
	delete_sem(arrived);
}


TEST_F(ProgramTest, SynchronousRepliesAndTimeOutsAcrossProcesses)
{
	apptest::InstallPeer(kPeerSignature, B_MULTIPLE_LAUNCH);
	Launch(kPeerSignature);
	BMessenger peer(kPeerSignature);

	BMessage request('echo');
	request.AddString("text", "across");
	request.AddRect("frame", BRect(1, 2, 3, 4));
	BMessage reply;
	ASSERT_EQ(peer.SendMessage(&request, &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)'ecko');
	EXPECT_TRUE(reply.IsReply());
	EXPECT_TRUE(reply.IsSourceRemote());
	const char* text;
	ASSERT_EQ(reply.FindString("text", &text), B_OK);
	EXPECT_STREQ(text, "across");
	ASSERT_NE(reply.Previous(), (const BMessage*)NULL);
	EXPECT_EQ(reply.Previous()->what, (uint32)'echo');

	BMessage slow('slow');
	slow.AddInt32("delay", 500);
	bigtime_t start = system_time();
	// Delivery may take as long as it needs, but the reply gets 100 milliseconds while the peer
	// waits 500. The call has to return in between, before the answer exists.
	EXPECT_EQ(peer.SendMessage(&slow, &reply, B_INFINITE_TIMEOUT, 100000),
		B_TIMED_OUT);
	EXPECT_LT(system_time() - start, 500000);

	BMessage drop('drop');
	// The peer lets this request go without answering. The sender is still released, with B_OK and
	// a B_NO_REPLY message in place of an answer.
	ASSERT_EQ(peer.SendMessage(&drop, &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)B_NO_REPLY);

	// After the late answer to 'slow', the connection still works.
	snooze(500000);
	// The late answer must not be taken for the reply to this request, so the code is checked
	// again.
	ASSERT_EQ(peer.SendMessage(&request, &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)'ecko');
}


TEST_F(ProgramTest, SingleLaunchProgramGetsLaterArguments)
{
	apptest::InstallPeer(kPeerSignature, B_SINGLE_LAUNCH);
	// The first instance takes messages before its loop runs; the second
	// launch comes in that time, and its arguments still come after
	// ReadyToRun() (as on a busy machine, where the gap is by chance).
	setenv("VX_PEER_RUN_DELAY_MS", "500", 1);
	team_id first = Launch(kPeerSignature, {"first"});
	// The expected status is not B_OK, so the helper does not record the team a second time.
	team_id second = Launch(kPeerSignature, {"second", "run"},
		B_ALREADY_RUNNING);
	EXPECT_EQ(second, first);

	std::vector<std::string> events = apptest::PeerEvents(kPeerSignature, 3);
	ASSERT_EQ(events.size(), 3u);
	// The installed path in front is left out of the comparison by looking at the end of the
	// event: "|first" has 6 characters and "|second|run" has 11.
	EXPECT_EQ(events[0].substr(events[0].size() - 6), "|first");
	EXPECT_EQ(events[1], "ready");
	EXPECT_EQ(events[2].substr(events[2].size() - 11), "|second|run");
	BList teams;
	// Without a signature the list covers the whole roster. The test has no application of its
	// own, so the single peer is the one entry.
	be_roster->GetAppList(&teams);
	EXPECT_EQ(teams.CountItems(), 1);
}


TEST_F(ProgramTest, LaunchByRefWithMessagesAndDocuments)
{
	std::string path = apptest::InstallPeer(kPeerSignature, B_MULTIPLE_LAUNCH);
	entry_ref app;
	ASSERT_EQ(be_roster->FindApp(kPeerSignature, &app), B_OK);
	EXPECT_STREQ(app.name, "app_test_peer");

	// A document naming the peer as its preferred program.
	BFile document("/boot/home/letter.txt", B_CREATE_FILE | B_WRITE_ONLY);
	ASSERT_EQ(document.InitCheck(), B_OK);
	BNode node("/boot/home/letter.txt");
	// The attribute is stored with its closing NUL, hence the length plus one.
	ASSERT_GT(node.WriteAttr("BEOS:PREFERRED_APP", B_MIME_STRING_TYPE, 0,
		kPeerSignature, strlen(kPeerSignature) + 1), 0);
	entry_ref documentRef;
	ASSERT_EQ(get_ref_for_path("/boot/home/letter.txt", &documentRef), B_OK);
	entry_ref found;
	ASSERT_EQ(be_roster->FindApp(&documentRef, &found), B_OK);
	EXPECT_TRUE(found == app);

	team_id team;
	// The code becomes the text "!int" in the peer's event, which shows that the message given to
	// Launch() arrived.
	BMessage initial('!int');
	initial.AddString("interface", "tu-mixer");
	ASSERT_EQ(be_roster->Launch(&documentRef, &initial, &team), B_OK);
	fTeams.push_back(team);
	std::vector<std::string> events = apptest::PeerEvents(kPeerSignature, 3);
	ASSERT_EQ(events.size(), 3u);
	// Launching the document starts the peer and hands it the document as a ref. The ref and the
	// initial message both come before ReadyToRun().
	EXPECT_EQ(events[0], "refs:letter.txt");
	EXPECT_EQ(events[1], "message:!int");
	EXPECT_EQ(events[2], "ready");
	// The peer allows several instances, so the first must be gone before the next launch.
	// Otherwise the signature could lead PeerEvents() to the old one.
	apptest::EndProgram(team);

	const char* args[] = {"/boot/home/letter.txt"};
	ASSERT_EQ(be_roster->Launch(&app, 1, args, &team), B_OK);
	fTeams.push_back(team);
	events = apptest::PeerEvents(kPeerSignature, 2);
	ASSERT_EQ(events.size(), 2u);
	// Started by its own ref with an argument, the peer gets the path as plain text and no ref.
	EXPECT_EQ(events[0], "argv:" + path + "|/boot/home/letter.txt");

	// What cannot start.
	EXPECT_EQ(be_roster->Launch("application/x-vnd.nobody"),
		B_LAUNCH_FAILED_APP_NOT_FOUND);
	entry_ref plain;
	// The unnamed BFile creates the file and closes it at the end of the statement.
	BFile("/boot/home/plain", B_CREATE_FILE | B_WRITE_ONLY);
	get_ref_for_path("/boot/home/plain", &plain);
	EXPECT_EQ(be_roster->Launch(&plain), B_LAUNCH_FAILED_NO_PREFERRED_APP);
}


TEST_F(ProgramTest, WatchersHearOfLaunchesAndQuits)
{
	apptest::InstallPeer(kPeerSignature, B_MULTIPLE_LAUNCH);
	// The watcher gives this process an application, which be_app_messenger needs as the target of
	// the notices.
	apptest::RunningApp watcher("application/x-vnd.vornix-test-watcher");
	ASSERT_EQ(watcher.InitCheck(), B_OK);
	ASSERT_EQ(be_roster->StartWatching(be_app_messenger,
		B_REQUEST_LAUNCHED | B_REQUEST_QUIT), B_OK);

	team_id team = Launch(kPeerSignature);
	BMessage notice;
	ASSERT_TRUE(watcher.Get()->WaitFor(B_SOME_APP_LAUNCHED, &notice));
	const char* signature;
	ASSERT_EQ(notice.FindString("be:signature", &signature), B_OK);
	EXPECT_STREQ(signature, kPeerSignature);
	int32 noticeTeam;
	EXPECT_EQ(notice.FindInt32("be:team", &noticeTeam), B_OK);
	EXPECT_EQ(noticeTeam, team);

	// Ended here and not in TearDown(), since the quit notice is what the next line waits for.
	apptest::EndProgram(team);
	ASSERT_TRUE(watcher.Get()->WaitFor(B_SOME_APP_QUIT, &notice));
	ASSERT_EQ(notice.FindString("be:signature", &signature), B_OK);
	EXPECT_STREQ(signature, kPeerSignature);

	// After StopWatching no more notices come.
	ASSERT_EQ(be_roster->StopWatching(be_app_messenger), B_OK);
	team = Launch(kPeerSignature);
	ASSERT_TRUE(BMessenger(kPeerSignature).IsValid());
	// An absence cannot be waited for, so a stray notice gets 200 milliseconds to arrive.
	snooze(200000);
	int launches = 0;
	for (const BMessage& message : watcher.Get()->Received())
		launches += message.what == B_SOME_APP_LAUNCHED;
	// The one notice is that of the first launch. The second came after StopWatching().
	EXPECT_EQ(launches, 1);
}


TEST_F(ProgramTest, BroadcastReachesEveryApplication)
{
	apptest::InstallPeer(kPeerSignature, B_MULTIPLE_LAUNCH);
	apptest::RunningApp self("application/x-vnd.vornix-test-self");
	ASSERT_EQ(self.InitCheck(), B_OK);
	Launch(kPeerSignature);

	BMessage request('bcst');
	BMessage reply;
	// The peer does the broadcast when asked with 'bcst' and reports its result in "status". The
	// reply therefore tells whether the broadcast was sent, not who received it.
	ASSERT_EQ(BMessenger(kPeerSignature).SendMessage(&request, &reply), B_OK);
	int32 status = B_ERROR;
	EXPECT_EQ(reply.FindInt32("status", &status), B_OK);
	EXPECT_EQ(status, B_OK);

	BMessage notice;
	ASSERT_TRUE(self.Get()->WaitFor('GFLC', &notice));
	int32 code = 0;
	EXPECT_EQ(notice.FindInt32("gfl:code", &code), B_OK);
	EXPECT_EQ(code, 42);
	// The broadcast crossed from the peer's process into this one.
	EXPECT_TRUE(notice.IsSourceRemote());
	std::vector<std::string> events = apptest::PeerEvents(kPeerSignature);
	ASSERT_FALSE(events.empty());
	// The sender is among the receivers of its own broadcast.
	EXPECT_EQ(events.back(), "message:GFLC");
}


TEST_F(ProgramTest, SendMessageToolPrintsEveryReply)
{
	apptest::InstallPeer(kPeerSignature, B_MULTIPLE_LAUNCH);
	Launch(kPeerSignature);
	std::string output;
	// Fields are written as name:type=value. The tool has to stay for two replies, the second of
	// which comes 100 milliseconds later.
	int status = apptest::RunTool({"sendmessage", "--replies", "2",
		kPeerSignature, "twce", "delay:int32=100", "note:string=a b"},
		&output);
	EXPECT_EQ(status, 0) << output;
	// The pattern is a value line as PrintToStream() writes it. The space after the number keeps 1
	// from matching a longer number such as 10.
	size_t first = output.find("\"step\" 'LONG' [0] 1 ");
	size_t second = output.find("\"step\" 'LONG' [0] 2 ");
	EXPECT_NE(first, std::string::npos) << output;
	EXPECT_NE(second, std::string::npos) << output;
	EXPECT_LT(first, second);

	// The exit status tells the failures apart: 2 when no reply comes in time, 1 when the
	// signature is unknown, and 64 when a field cannot be parsed.
	EXPECT_EQ(apptest::RunTool({"sendmessage", "--timeout", "200",
		kPeerSignature, "drop"}, &output), 2);
	EXPECT_EQ(apptest::RunTool({"sendmessage", "application/x-vnd.nobody",
		"abcd"}, &output), 1);
	EXPECT_EQ(apptest::RunTool({"sendmessage", kPeerSignature, "abcd",
		"bad field"}, &output), 64);
}


// A same-user peer that sends garbage is cut off; the application goes on.
TEST_F(ProgramTest, GarbageFromAPeerOnlyCostsItsConnection)
{
	apptest::RunningApp target("application/x-vnd.vornix-test-target");
	ASSERT_EQ(target.InitCheck(), B_OK);
	// The socket is named after the process id. The target runs in a thread of this process, so
	// getpid() gives its name.
	std::string socketPath = fRoot.Path() + "/.vornix/roster/"
		+ std::to_string(getpid()) + ".sock";

	int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
	ASSERT_GE(fd, 0);
	// Zeroed, and filled below with at most one byte less than its size, so the path stays
	// terminated.
	sockaddr_un address = {};
	address.sun_family = AF_UNIX;
	strncpy(address.sun_path, socketPath.c_str(), sizeof(address.sun_path) - 1);
	ASSERT_EQ(connect(fd, (sockaddr*)&address, sizeof(address)), 0);
	// A frame header claiming a huge frame, then noise.
	const unsigned char garbage[] = {0xff, 0xff, 0xff, 0x7f, 1, 2, 3, 4};
	ASSERT_EQ(write(fd, garbage, sizeof(garbage)), (ssize_t)sizeof(garbage));
	char byte;
	// The read blocks until the application hangs up, and a result of 0 is the end of the stream.
	// Data or an error would fail the test.
	EXPECT_EQ(read(fd, &byte, 1), 0) << "the connection was not closed";
	close(fd);

	// The application still answers.
	BMessage reply;
	ASSERT_EQ(BMessenger("application/x-vnd.vornix-test-target")
		.SendMessage(B_GET_SUPPORTED_SUITES, &reply), B_OK);
	EXPECT_FALSE(Strings(reply, "suites").empty());
}


// Only peers of the application's own user are accepted: a process of
// another user that reaches the socket is disconnected unheard.
TEST_F(ProgramTest, PeerOfAnotherUserIsRefused)
{
	// Only root may change to another user id, which the child below has to do.
	if (geteuid() != 0)
		GTEST_SKIP() << "needs to run as root to act as a second user";
	apptest::RunningApp target("application/x-vnd.vornix-test-target");
	ASSERT_EQ(target.InitCheck(), B_OK);
	std::string folder = fRoot.Path() + "/.vornix/roster";
	std::string socketPath = folder + "/" + std::to_string(getpid()) + ".sock";
	// Let the file system pass the stranger, so that the peer check is
	// what stops it.
	chmod(fRoot.Path().c_str(), 0755);
	chmod((fRoot.Path() + "/.vornix").c_str(), 0755);
	chmod(folder.c_str(), 0755);
	// On Linux, connecting to a socket file takes write permission on it, so the stranger gets
	// that too.
	chmod(socketPath.c_str(), 0777);

	// A well-formed frame for the application's looper, from a stranger.
	BMessenger app("application/x-vnd.vornix-test-target");
	BMessage message('strg');
	std::vector<uint8> frame;
	// Encoded before the fork. The child is a copy with a single thread of a process that has
	// several, and a lock held by another thread would stay locked in it, so it keeps to plain
	// system calls.
	ASSERT_EQ(BPrivate::EncodeFrame(app, message, BPrivate::Outgoing(), frame),
		B_OK);

	pid_t child = fork();
	ASSERT_GE(child, 0);
	if (child == 0) {
		// The group goes first, since after setuid() the child would no longer have the right to
		// change it. It leaves with _exit() so that the cleanup of the copied test process does
		// not run.
		if (setgid(65534) != 0 || setuid(65534) != 0)
			_exit(10);
		int fd = socket(AF_UNIX, SOCK_STREAM, 0);
		sockaddr_un address = {};
		address.sun_family = AF_UNIX;
		strncpy(address.sun_path, socketPath.c_str(),
			sizeof(address.sun_path) - 1);
		if (connect(fd, (sockaddr*)&address, sizeof(address)) != 0)
			_exit(11);
		// The frame may or may not go out before the server hangs up.
		(void)!send(fd, frame.data(), frame.size(), MSG_NOSIGNAL);
		// Hung up on at once, or the test fails after a while.
		struct timeval wait = {3, 0};
		// Without a limit, a server that kept the connection open would hang the child. After
		// three seconds the read fails with another error, which ends in status 12.
		setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
		char byte;
		ssize_t got = read(fd, &byte, 1);
		// An end of stream and a reset both count as hung up; a reset can come when the server
		// closes with the frame unread. Status 10 means the user change failed, 11 the connection,
		// and 12 that no hang-up was seen.
		_exit(got == 0 || (got < 0 && errno == ECONNRESET) ? 0 : 12);
	}
	int status;
	ASSERT_EQ(waitpid(child, &status, 0), child);
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0);
	snooze(100000);
	BMessage ignored;
	// Being disconnected is not enough: the message must not have reached the looper either. The
	// wait of 100 milliseconds is expected to run out.
	EXPECT_FALSE(target.Get()->WaitFor('strg', &ignored, 100000));
}


TEST_F(ProgramTest, InstalledProgramsAreFoundByTheSignatureTheyCarry)
{
	const char* signature = "application/x-vnd.vornix-test-installed";
	std::string output;
	// The tool runs as a separate process and prints the signature, a tab and the installed path.
	ASSERT_EQ(apptest::RunTool({"installapp",
		vxtest::BuildBinDir() + "/app_test_peer", "/boot/beos/preferences",
		signature, "exclusive"}, &output), 0) << output;
	EXPECT_EQ(output, std::string(signature)
		+ "\t/boot/beos/preferences/app_test_peer\n");

	// What the installation left: the attributes and the index line.
	BNode node("/boot/beos/preferences/app_test_peer");
	char text[B_MIME_TYPE_LENGTH] = {};
	// One byte less than the zeroed array is read, so the text is terminated whatever the
	// attribute holds.
	ASSERT_GT(node.ReadAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0, text,
		sizeof(text) - 1), 0);
	EXPECT_STREQ(text, signature);
	int32 flags = -1;
	ASSERT_EQ(node.ReadAttr("BEOS:APP_FLAGS", B_APP_FLAGS_TYPE, 0, &flags,
		sizeof(flags)), (ssize_t)sizeof(flags));
	EXPECT_EQ(flags, B_EXCLUSIVE_LAUNCH);
	std::string index;
	// fopen() knows nothing of the root, so the platform path is turned into the host's.
	FILE* file = fopen(fRoot.HostPath("/boot/beos/etc/app_index").c_str(), "r");
	ASSERT_NE(file, (FILE*)NULL);
	char line[512];
	// The pieces are joined before the search, so a line longer than the buffer would still be
	// found whole.
	while (fgets(line, sizeof(line), file) != NULL)
		index += line;
	fclose(file);
	EXPECT_NE(index.find(std::string(signature)
		+ "\t/boot/beos/preferences/app_test_peer\n"), std::string::npos);

	// Case does not matter in signatures.
	std::string path;
	ASSERT_EQ(BPrivate::FindInstalledApplication(
		"Application/X-Vnd.Vornix-Test-Installed", &path), B_OK);
	EXPECT_EQ(path, "/boot/beos/preferences/app_test_peer");

	// A stale index line is passed over; the program folders still find a
	// copy that carries the signature.
	std::string copy = fRoot.HostPath("/boot/beos/apps/peer-copy");
	// Installed under another signature, so that the index gains no second line for the one being
	// looked for.
	ASSERT_EQ(BPrivate::InstallApplication(
		(vxtest::BuildBinDir() + "/app_test_peer").c_str(), "/boot/beos/apps",
		"application/x-vnd.other", B_MULTIPLE_LAUNCH), B_OK);
	ASSERT_EQ(rename(fRoot.HostPath("/boot/beos/apps/app_test_peer").c_str(),
		copy.c_str()), 0);
	BNode copyNode("/boot/beos/apps/peer-copy");
	// Now the renamed copy carries the signature while the index does not name it, so a search of
	// the folders is the way to find it.
	ASSERT_GT(copyNode.WriteAttr("BEOS:APP_SIG", B_MIME_STRING_TYPE, 0,
		signature, strlen(signature) + 1), 0);
	// Removing the indexed file is what makes its line stale.
	ASSERT_EQ(unlink(fRoot.HostPath("/boot/beos/preferences/app_test_peer")
		.c_str()), 0);
	ASSERT_EQ(BPrivate::FindInstalledApplication(signature, &path), B_OK);
	EXPECT_EQ(path, "/boot/beos/apps/peer-copy");

	// Set before the launch, because a process takes over its environment when it starts.
	setenv("VX_PEER_SIGNATURE", signature, 1);
	team_id team = Launch(signature, {"x"});
	ASSERT_GT(team, 0);
	EXPECT_TRUE(BMessenger(signature).IsValid());
}


// A root whose path is too long for a socket address still works.
TEST_F(ProgramTest, LongRootPathsStillReachApplications)
{
	std::string longRoot = fRoot.Path();
	// A Unix socket address on Linux holds 108 bytes for the path. Each round adds 26 characters,
	// so a root of 30 grows through 56, 82, 108 and 134 to 160.
	while (longRoot.size() < 150)
		longRoot += "/a-rather-long-folder-name";
	// Made one level at a time.
	for (size_t slash = longRoot.find('/', fRoot.Path().size() + 1);
			slash != std::string::npos; slash = longRoot.find('/', slash + 1))
		mkdir(longRoot.substr(0, slash).c_str(), 0700);
	// The loop above makes the folders that end at a later slash. The last one has no slash after
	// it and is made here.
	ASSERT_EQ(mkdir(longRoot.c_str(), 0700), 0);
	// Both this process and the tool started below find the root through this variable.
	setenv("VORNIX_ROOT", longRoot.c_str(), 1);

	{
		apptest::RunningApp target("application/x-vnd.vornix-test-target");
		ASSERT_EQ(target.InitCheck(), B_OK);
		// Another program reaches it through its socket.
		std::string output;
		// With no replies asked for, the tool ends after sending, so its status 0 speaks for the
		// delivery alone.
		EXPECT_EQ(apptest::RunTool({"sendmessage", "--replies", "0",
			"application/x-vnd.vornix-test-target", "hiya"}, &output), 0)
			<< output;
		BMessage received;
		EXPECT_TRUE(target.Get()->WaitFor('hiya', &received));
		EXPECT_TRUE(received.IsSourceRemote());
	}
	// Put back after the block has ended the application, which thus stops under the root it was
	// started in.
	setenv("VORNIX_ROOT", fRoot.Path().c_str(), 1);
}


// A link planted at the roster's lock (by hand here: no platform path
// leads into the root's private folder) is not followed: registering a
// program makes nothing on the host.
TEST_F(ProgramTest, TheRostersLockFollowsNoLink)
{
	// An array and not a pointer to a literal, since mkdtemp() writes the name it chose into it.
	char pattern[] = "/tmp/vornix-outside-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	const std::string outside = pattern;
	const std::string folder = fRoot.Path() + "/.vornix/roster";
	// Made by hand before an application starts, so that the link is in place when the roster
	// first wants its lock.
	ASSERT_EQ(0, mkdir((fRoot.Path() + "/.vornix").c_str(), 0700));
	ASSERT_EQ(0, mkdir(folder.c_str(), 0700));
	// The target does not exist yet. An open that creates files and follows the link would make
	// it, and that is the trace looked for below.
	ASSERT_EQ(0, symlink((outside + "/made").c_str(),
		(folder + "/lock").c_str()));

	{
		apptest::RunningApp target("application/x-vnd.vornix-test-target");
		// The result is left aside: whether the program registers or not, nothing may appear
		// outside.
		target.InitCheck();
	}
	EXPECT_NE(0, access((outside + "/made").c_str(), F_OK));
	// Does nothing when the test passes. After a failure it empties the folder, which rmdir()
	// needs.
	unlink((outside + "/made").c_str());
	rmdir(outside.c_str());
}


// Another program of the root swaps the program's folder for a link to a
// host folder, over and over, while the roster starts the program: what
// runs is always the root's file, never the host's one of the same name.
TEST_F(ProgramTest, ALaunchedProgramIsTheRootsFileWhileItsFolderIsSwapped)
{
	char pattern[] = "/tmp/vornix-outside-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	const std::string outside = pattern;
	const std::string home = fRoot.HostPath("/boot/home");
	const std::string marker = outside + "/host-ran";
	ASSERT_EQ(0, mkdir((home + "/race").c_str(), 0755));
	// The link that takes the place of the program's folder, leading out of the root.
	ASSERT_EQ(0, symlink(outside.c_str(), (home + "/absolute").c_str()));
	// Returns nothing, as the ASSERT macros require. A failed one leaves this function but not the
	// test.
	auto writeScript = [](const std::string& path, const std::string& body) {
		FILE* file = fopen(path.c_str(), "w");
		ASSERT_NE(nullptr, file);
		fprintf(file, "#!/bin/sh\n%s\n", body.c_str());
		fclose(file);
		ASSERT_EQ(0, chmod(path.c_str(), 0755));
	};
	writeScript(home + "/race/program", "exit 0");
	// The shell line creates the empty marker file, so the marker exists exactly if the host's
	// program has run.
	writeScript(outside + "/program", ": > '" + marker + "'");

	entry_ref ref;
	// Taken before the swapping begins, so that the ref names the folder inside the root.
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/race/program", &ref));
	int launched = 0;
	{
		vxtest::LinkSwapper swapper(home, { "absolute" });
		ASSERT_TRUE(swapper.IsRunning());
		bigtime_t deadline = system_time() + 3000000;
		// Tries for three seconds, as the race is a matter of chance, and stops early once the
		// marker shows that it was lost.
		while (system_time() < deadline && access(marker.c_str(), F_OK) != 0) {
			team_id team;
			// A launch may fail while the link is in place, so failures are not counted as errors.
			// The teams are not recorded, since the script exits by itself.
			if (be_roster->Launch(&ref, (BMessage*)NULL, &team) == B_OK)
				launched++;
		}
	}
	// A host program started last has had the time to run.
	for (int i = 0; i < 100 && access(marker.c_str(), F_OK) != 0; i++)
		snooze(10000);
	// The loop before this has waited up to 100 times 10 milliseconds, one second in all.
	EXPECT_NE(0, access(marker.c_str(), F_OK)) << "after " << launched
		<< " launches";
	// If no launch had succeeded, the missing marker would prove nothing.
	EXPECT_GT(launched, 0);
	unlink(marker.c_str());
	unlink((outside + "/program").c_str());
	rmdir(outside.c_str());
}
