// Messages between programs under load: several threads waiting for
// replies on one connection at once, replies out of order and late, order
// between messages that wait and messages that do not, a peer that dies or
// quits under waiting senders, a flood for a looper that is busy, and a
// program forked while its connections are read.
#include <gtest/gtest.h>

#include <AppDefs.h>
#include <Looper.h>
#include <Message.h>
#include <MessageQueue.h>
#include <Messenger.h>
#include <OS.h>
#include <Roster.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <TempRoot.h>

#include "ProgramHelpers.h"

using apptest::kPeerSignature;

namespace {

class ConcurrentMessaging : public ::testing::Test {
protected:
	void SetUp() override
	{
		apptest::InstallPeer(kPeerSignature, B_MULTIPLE_LAUNCH);
		ASSERT_EQ(be_roster->Launch(kPeerSignature, (BMessage*)NULL, &fPeer),
			B_OK);
		fMessenger = BMessenger(kPeerSignature);
		ASSERT_TRUE(fMessenger.IsValid());
	}

	void TearDown() override
	{
		apptest::EndProgram(fPeer);
	}

	vxtest::TempRoot fRoot;
	team_id fPeer = -1;
	BMessenger fMessenger;
};


// A message's int32 of that name, or the fallback.
int32
Int32(const BMessage& message, const char* name, int32 fallback)
{
	int32 value;
	return message.FindInt32(name, &value) == B_OK ? value : fallback;
}


// Runs each function in a thread of its own, all at once.
void
RunTogether(const std::vector<std::function<void()>>& functions)
{
	std::atomic<int> ready(0);
	std::vector<std::thread> threads;
	for (const std::function<void()>& function : functions) {
		threads.emplace_back([&ready, &functions, function] {
			ready++;
			while (ready < (int)functions.size())
				std::this_thread::yield();
			function();
		});
	}
	for (std::thread& thread : threads)
		thread.join();
}

}


// Every thread gets the reply to its own request, whichever order the
// replies come in; a reply that comes after its sender gave up reaches
// nobody else.
TEST_F(ConcurrentMessaging, EachWaitingSenderGetsItsOwnReply)
{
	struct Sender {
		int32		slowDelay;		// ms the peer keeps the first request
		bigtime_t	replyTimeout;
		status_t	expected;
	};
	// The slow replies come back in the opposite order of the requests.
	const Sender senders[] = {
		{400, B_INFINITE_TIMEOUT, B_OK},
		{300, B_INFINITE_TIMEOUT, B_OK},
		{200, 50000, B_TIMED_OUT},
		{100, B_INFINITE_TIMEOUT, B_OK},
		{0, B_INFINITE_TIMEOUT, B_OK},
		{250, 50000, B_TIMED_OUT},
	};
	const int kEchoes = 40;

	std::vector<std::function<void()>> work;
	for (int32 i = 0; i < (int32)(sizeof(senders) / sizeof(senders[0])); i++) {
		Sender sender = senders[i];
		BMessenger target = fMessenger;
		work.push_back([=] {
			BMessage slow('slow');
			slow.AddInt32("delay", sender.slowDelay);
			slow.AddInt32("id", i * 1000);
			BMessage reply;
			status_t status = target.SendMessage(&slow, &reply,
				B_INFINITE_TIMEOUT, sender.replyTimeout);
			EXPECT_EQ(status, sender.expected) << "sender " << i;
			if (status == B_OK) {
				EXPECT_EQ(Int32(reply, "id", -1), i * 1000)
					<< "sender " << i;
			}
			for (int32 n = 1; n <= kEchoes; n++) {
				BMessage echo('echo');
				echo.AddInt32("id", i * 1000 + n);
				ASSERT_EQ(target.SendMessage(&echo, &reply), B_OK)
					<< "sender " << i;
				ASSERT_EQ(reply.what, (uint32)'ecko');
				ASSERT_EQ(Int32(reply, "id", -1), i * 1000 + n)
					<< "sender " << i;
			}
		});
	}
	RunTogether(work);

	// The late replies were dropped; the connection still serves.
	snooze(300000);
	BMessage echo('echo');
	echo.AddInt32("id", 7);
	BMessage reply;
	ASSERT_EQ(fMessenger.SendMessage(&echo, &reply), B_OK);
	EXPECT_EQ(Int32(reply, "id", -1), 7);
}


// Messages from one thread to one target arrive in the order they were
// sent, whether or not the sender waits for each.
TEST_F(ConcurrentMessaging, MessagesThatWaitAndThatDoNotKeepTheirOrder)
{
	const int32 kCount = 90;
	for (int32 n = 0; n < kCount; n++) {
		BMessage note('note');
		note.AddInt32("n", n);
		if (n % 3 == 2) {
			BMessage reply;
			ASSERT_EQ(fMessenger.SendMessage(&note, &reply), B_OK);
			EXPECT_EQ(reply.what, (uint32)B_REPLY);
		} else
			ASSERT_EQ(fMessenger.SendMessage(&note, (BHandler*)NULL), B_OK);
	}
	std::vector<std::string> events = apptest::PeerEvents(kPeerSignature,
		kCount + 1);
	std::vector<std::string> notes;
	for (const std::string& event : events) {
		if (event.compare(0, 5, "note:") == 0)
			notes.push_back(event);
	}
	ASSERT_EQ(notes.size(), (size_t)kCount);
	for (int32 n = 0; n < kCount; n++)
		EXPECT_EQ(notes[n], "note:" + std::to_string(n));
}


// A peer that dies under senders waiting for its replies answers each of
// them with B_NO_REPLY, at once rather than never.
TEST_F(ConcurrentMessaging, PeerDeathAnswersEveryWaitingSender)
{
	const int kSenders = 4;
	std::atomic<int> sent(0);
	std::vector<std::function<void()>> work;
	for (int i = 0; i < kSenders; i++) {
		BMessenger target = fMessenger;
		work.push_back([&sent, target] {
			BMessage slow('slow');
			slow.AddInt32("delay", 60000);
			BMessage reply;
			sent++;
			bigtime_t start = system_time();
			EXPECT_EQ(target.SendMessage(&slow, &reply, B_INFINITE_TIMEOUT,
				30000000), B_OK);
			EXPECT_EQ(reply.what, (uint32)B_NO_REPLY);
			EXPECT_LT(system_time() - start, 20000000);
		});
	}
	work.push_back([&sent, this] {
		bigtime_t deadline = system_time() + 10000000;
		while (sent < kSenders && system_time() < deadline)
			snooze(1000);
		// Let the requests reach the peer (they need not: its end answers
		// them either way).
		snooze(100000);
		kill(fPeer, SIGKILL);
	});
	RunTogether(work);
	EXPECT_TRUE(vxtest::WaitForProcessEnd(fPeer, 10000000));

	BMessage reply;
	EXPECT_NE(fMessenger.SendMessage('echo', &reply), B_OK);
}


// A peer whose looper quits with requests still queued answers each
// waiting sender with B_NO_REPLY.
TEST_F(ConcurrentMessaging, LooperQuittingUnderWaitingSendersAnswersEach)
{
	BMessage quit('quit');
	quit.AddInt32("delay", 300);
	ASSERT_EQ(fMessenger.SendMessage(&quit, (BHandler*)NULL), B_OK);

	// Queued behind 'quit' (sent after it on the same connection).
	const int kSenders = 3;
	std::vector<std::function<void()>> work;
	for (int i = 0; i < kSenders; i++) {
		BMessenger target = fMessenger;
		work.push_back([target] {
			BMessage echo('echo');
			BMessage reply;
			EXPECT_EQ(target.SendMessage(&echo, &reply, B_INFINITE_TIMEOUT,
				30000000), B_OK);
			EXPECT_EQ(reply.what, (uint32)B_NO_REPLY);
		});
	}
	RunTogether(work);
	EXPECT_TRUE(vxtest::WaitForProcessEnd(fPeer, 10000000));
}


// A looper busy with one message still has what a peer sends it meanwhile
// taken in, in order, so the peer is not held up; nobody else in the
// program waits for messages meanwhile.
TEST_F(ConcurrentMessaging, BusyLooperDoesNotHoldUpAPeersFlood)
{
	struct Busy : BLooper {
		Busy() : BLooper("busy") {}
		void MessageReceived(BMessage* message)
		{
			if (message->what == 'wait')
				acquire_sem_etc(release, 1, B_RELATIVE_TIMEOUT, 60000000);
			else
				got.push_back(*message);
		}
		sem_id release = create_sem(0, "release");
		std::vector<BMessage> got;
	};
	Busy* busy = new Busy;
	sem_id release = busy->release;
	busy->Run();
	ASSERT_EQ(busy->PostMessage('wait'), B_OK);

	// Far more than a socket holds.
	const int32 kCount = 300;
	BMessage spam('spam');
	spam.AddInt32("count", kCount);
	spam.AddInt32("size", 8192);
	spam.AddInt32("timeout", 3000);
	ASSERT_EQ(fMessenger.SendMessage(&spam, busy), B_OK);

	// Everything (the parts and 'done') waits in the busy looper's queue.
	bigtime_t deadline = system_time() + 30000000;
	while (busy->MessageQueue()->CountMessages() < kCount + 1
		&& system_time() < deadline)
		snooze(10000);
	EXPECT_EQ(busy->MessageQueue()->CountMessages(), kCount + 1);
	release_sem(release);

	deadline = system_time() + 30000000;
	while (system_time() < deadline) {
		ASSERT_TRUE(busy->Lock());
		size_t count = busy->got.size();
		busy->Unlock();
		if (count >= (size_t)kCount + 1)
			break;
		snooze(10000);
	}
	ASSERT_TRUE(busy->Lock());
	ASSERT_EQ(busy->got.size(), (size_t)kCount + 1);
	for (int32 n = 0; n < kCount; n++) {
		ASSERT_EQ(busy->got[n].what, (uint32)'part');
		EXPECT_EQ(Int32(busy->got[n], "n", -1), n);
	}
	EXPECT_EQ(busy->got[kCount].what, (uint32)'done');
	EXPECT_EQ(Int32(busy->got[kCount], "failed", -1), 0);
	busy->Quit();
	delete_sem(release);
}


// A child forked while a thread of its parent waits for a reply (and reads
// the parent's connections) talks over connections of its own: its reply
// reaches it, and the parent's reply still reaches the parent.
TEST_F(ConcurrentMessaging, ForkedChildTalksOnItsOwnConnections)
{
	BMessage reply;
	ASSERT_EQ(fMessenger.SendMessage('echo', &reply), B_OK);

	std::atomic<bool> sent(false);
	std::thread waiting([this, &sent] {
		BMessage slow('slow');
		slow.AddInt32("delay", 1500);
		slow.AddInt32("id", 1);
		BMessage answer;
		sent = true;
		EXPECT_EQ(fMessenger.SendMessage(&slow, &answer, B_INFINITE_TIMEOUT,
			30000000), B_OK);
		EXPECT_EQ(answer.what, (uint32)B_REPLY);
		EXPECT_EQ(Int32(answer, "id", -1), 1);
	});
	bigtime_t deadline = system_time() + 10000000;
	while (!sent && system_time() < deadline)
		snooze(1000);
	// Let the request go out, so that its sender waits for the reply.
	snooze(100000);

	pid_t child = fork();
	if (child == 0) {
		BMessage echo('echo');
		echo.AddInt32("id", 2);
		BMessage answer;
		status_t status = fMessenger.SendMessage(&echo, &answer,
			B_INFINITE_TIMEOUT, 10000000);
		if (status != B_OK)
			_exit(1);
		_exit(answer.what == 'ecko' && Int32(answer, "id", -1) == 2 ? 0 : 2);
	}
	ASSERT_GT(child, 0);
	int status = -1;
	deadline = system_time() + 30000000;
	while (waitpid(child, &status, WNOHANG) == 0) {
		if (system_time() > deadline) {
			kill(child, SIGKILL);
			waitpid(child, &status, 0);
			break;
		}
		snooze(10000);
	}
	waiting.join();
	ASSERT_TRUE(WIFEXITED(status));
	EXPECT_EQ(WEXITSTATUS(status), 0);

	BMessage echo('echo');
	echo.AddInt32("id", 3);
	ASSERT_EQ(fMessenger.SendMessage(&echo, &reply), B_OK);
	EXPECT_EQ(Int32(reply, "id", -1), 3);
}
