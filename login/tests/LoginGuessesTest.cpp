// Guessing passwords at the login server: refusals of one name slow the
// next tries at that name, and only at that name; whatever other clients
// send, a try is never answered without its password being checked, and
// the right password gets in once its wait has passed.
#include "LoginThrottle.h"
#include "Server.h"
#include "ServerTestSupport.h"

#include <ServerProtocol.h>

#include <gtest/gtest.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

using namespace servertest;

extern char** environ;


namespace {

BMessage
LoginRequest(const char* user, const char* password)
{
	BMessage request(P_SERVER_LOGIN);
	request.AddString(P_FIELD_USER, user);
	request.AddString(P_FIELD_PASSWORD, password);
	return request;
}


// The guessing client, a program of its own (a client of the server apart
// from this test's), and what it prints.
class Guesser {
public:
	struct Reply {
		int32		error;
		bigtime_t	when;
	};

	Guesser(const std::vector<std::string>& arguments)
		:
		fPid(-1),
		fInput(-1),
		fOutput(-1),
		fSent(false)
	{
		int input[2];
		int output[2];
		if (pipe2(input, O_CLOEXEC) != 0)
			return;
		if (pipe2(output, O_CLOEXEC) != 0) {
			close(input[0]);
			close(input[1]);
			return;
		}
		std::string program = vxtest::BuildBinDir() + "/login_test_guesser";
		std::vector<char*> argv;
		argv.push_back((char*)program.c_str());
		for (const std::string& argument : arguments)
			argv.push_back((char*)argument.c_str());
		argv.push_back(NULL);
		posix_spawn_file_actions_t actions;
		posix_spawn_file_actions_init(&actions);
		posix_spawn_file_actions_adddup2(&actions, input[0], 0);
		posix_spawn_file_actions_adddup2(&actions, output[1], 1);
		if (posix_spawn(&fPid, program.c_str(), &actions, NULL, argv.data(),
				environ) != 0) {
			fPid = -1;
		}
		posix_spawn_file_actions_destroy(&actions);
		close(input[0]);
		close(output[1]);
		fInput = input[1];
		fOutput = output[0];
	}

	~Guesser()
	{
		Kill();
		if (fOutput >= 0)
			close(fOutput);
	}

	bool IsRunning() const { return fPid > 0; }

	// Reads what it prints until condition holds or the time-out passes.
	bool WaitUntil(const std::function<bool()>& condition,
		bigtime_t timeout = 60000000)
	{
		bigtime_t deadline = system_time() + timeout;
		while (!condition()) {
			bigtime_t left = deadline - system_time();
			if (left <= 0 || fOutput < 0)
				return false;
			struct pollfd poller = { fOutput, POLLIN, 0 };
			// Conditions may ask the server as well: looked at again now
			// and then.
			int ready = poll(&poller, 1,
				(int)(std::min<bigtime_t>(left, 50000) / 1000) + 1);
			if (ready < 0 && errno != EINTR)
				return false;
			if (ready > 0 && !_Read())
				return condition();
		}
		return true;
	}

	bool AllSent() const { return fSent; }
	const std::vector<Reply>& Replies() const { return fReplies; }

	size_t CountReplies(const std::function<bool(const Reply&)>& which) const
	{
		size_t count = 0;
		for (const Reply& reply : fReplies) {
			if (which(reply))
				count++;
		}
		return count;
	}

	// Ends it at once, as a client that goes without a word.
	void Kill()
	{
		if (fInput >= 0) {
			close(fInput);
			fInput = -1;
		}
		if (fPid > 0) {
			kill(fPid, SIGKILL);
			waitpid(fPid, NULL, 0);
			fPid = -1;
		}
	}

private:
	bool _Read()
	{
		char buffer[4096];
		ssize_t got = read(fOutput, buffer, sizeof(buffer));
		if (got <= 0)
			return false;
		fPending.append(buffer, got);
		size_t end;
		while ((end = fPending.find('\n')) != std::string::npos) {
			std::istringstream line(fPending.substr(0, end));
			fPending.erase(0, end + 1);
			std::string word;
			line >> word;
			if (word == "sent")
				fSent = true;
			else if (word == "reply") {
				Reply reply;
				long long when;
				line >> reply.error >> when;
				reply.when = when;
				fReplies.push_back(reply);
			}
		}
		return true;
	}

	pid_t				fPid;
	int					fInput;
	int					fOutput;
	std::string			fPending;
	bool				fSent;
	std::vector<Reply>	fReplies;
};


bool
IsVerdict(const Guesser::Reply& reply)
{
	return reply.error == P_LOGIN_UNKNOWN_USER
		|| reply.error == P_LOGIN_WRONG_PASSWORD;
}


// Refuses the first tries at user, which are answered at once, so that the
// next try waits.
void
UseFreeTries(const BMessenger& server, const char* user)
{
	for (int32 i = 0; i < PLoginThrottle::kFreeTries; i++) {
		BMessage login = LoginRequest(user, "guess");
		BMessage reply;
		EXPECT_EQ(B_OK, Ask(server, &login, &reply));
		EXPECT_EQ(P_LOGIN_WRONG_PASSWORD, ErrorOf(reply)) << i;
	}
}


// Refuses the free tries at user, and then four more sent together, which
// wait for one turn: the next try waits sixteen times the first wait, time
// enough for a guesser to come (and go) on a busy machine. Returns when
// that try's turn comes.
bigtime_t
MakeWait(const BMessenger& server, const char* user)
{
	UseFreeTries(server, user);
	ReplyCollector::Running collector;
	for (int32 i = 0; i < 4; i++) {
		BMessage login = LoginRequest(user, "guess");
		EXPECT_EQ(B_OK, collector->Send(server, &login));
	}
	EXPECT_TRUE(collector->WaitFor(4, 60000000));
	bigtime_t lastRefused = 0;
	for (const auto& arrival : collector->Arrivals()) {
		EXPECT_EQ(P_LOGIN_WRONG_PASSWORD, ErrorOf(arrival.message));
		lastRefused = std::max(lastRefused, arrival.when);
	}
	return lastRefused + 16 * PLoginThrottle::kFirstWait;
}


class LoginGuessesAtServer : public testing::Test {
protected:
	void SetUp() override
	{
		root.WriteDatabase(root.MakeDatabase({ { "anna", "anna-secret" },
			{ "bert", "bert-secret" } }, "bert"));
		root.MakeActiveHome("bert");
		root.AddUserFolder("anna");
		ASSERT_TRUE(root.Start());
		server = root.Server();
	}

	int32 Requests()
	{
		Counters counters;
		EXPECT_TRUE(AskCounters(server, &counters));
		return counters.requests;
	}

	ServerRoot root;
	BMessenger server;
};

}


TEST(LoginGuesses, RepeatedFailuresOfANameAreSlowedAndNoOtherName)
{
	ServerRoot root;
	root.WriteDatabase(root.MakeDatabase({ { "anna", "anna-secret" },
		{ "bert", "bert-secret" } }, "anna"));
	root.MakeActiveHome("anna");
	root.AddUserFolder("bert");
	ASSERT_TRUE(root.Start());
	BMessenger server = root.Server();

	UseFreeTries(server, "anna");

	// Each further try waits, twice as long as the one before; meanwhile
	// another name is answered.
	const bigtime_t kSlack = 100000;
	bigtime_t wait = PLoginThrottle::kFirstWait;
	for (int32 i = 0; i < 2; i++, wait *= 2) {
		ReplyCollector::Running collector;
		BMessage login = LoginRequest("anna", "guess");
		bigtime_t sent = system_time();
		ASSERT_EQ(B_OK, collector->Send(server, &login));

		BMessage other = LoginRequest(i == 0 ? "bert" : "nobody", "guess");
		BMessage reply;
		ASSERT_EQ(B_OK, Ask(server, &other, &reply));
		bigtime_t otherAnswered = system_time();
		EXPECT_EQ(P_LOGIN_WRONG_PASSWORD, ErrorOf(reply));

		// The other name's check began at once, the waiting one's only at
		// its turn: on a busy machine the first may take as long as the
		// wait, but it does not come after the waiting one.
		ASSERT_TRUE(collector->WaitFor(1, wait + 30000000));
		auto arrivals = collector->Arrivals();
		EXPECT_LE(otherAnswered, arrivals[0].when + kSlack) << i;
		EXPECT_EQ(P_LOGIN_WRONG_PASSWORD, ErrorOf(arrivals[0].message));
		EXPECT_GE(arrivals[0].when - sent, wait - kSlack) << i;
	}
}


TEST(LoginGuesses, ThrottleFollowsEachNameOnItsOwn)
{
	PLoginThrottle throttle;
	const bigtime_t start = 1000000000LL;
	bigtime_t now = start;
	for (int32 i = 1; i < PLoginThrottle::kFreeTries; i++) {
		EXPECT_EQ(0, throttle.Wait("anna", now)) << i;
		throttle.Tried("anna", now);
	}
	EXPECT_EQ(0, throttle.Wait("anna", now));

	struct Step {
		bigtime_t wait;	// after one more refusal
	} steps[] = {
		{ PLoginThrottle::kFirstWait },
		{ 2 * PLoginThrottle::kFirstWait },
		{ 4 * PLoginThrottle::kFirstWait },
	};
	for (const Step& step : steps) {
		throttle.Tried("anna", now);
		EXPECT_EQ(step.wait, throttle.Wait("anna", now));
		EXPECT_EQ(0, throttle.Wait("bert", now));
		now += step.wait;
		EXPECT_EQ(0, throttle.Wait("anna", now));
	}
	for (int32 i = 0; i < 40; i++)
		throttle.Tried("anna", now);
	EXPECT_EQ(PLoginThrottle::kMaxWait, throttle.Wait("anna", now));

	// A success clears the name; a long quiet while too.
	throttle.Succeeded("anna");
	throttle.Tried("anna", now);
	EXPECT_EQ(0, throttle.Wait("anna", now));
	for (int32 i = 0; i < PLoginThrottle::kFreeTries; i++)
		throttle.Tried("cleo", now);
	EXPECT_GT(throttle.Wait("cleo", now), 0);
	now += PLoginThrottle::kForgetAfter + PLoginThrottle::kMaxWait + 1;
	throttle.Tried("cleo", now);
	EXPECT_EQ(0, throttle.Wait("cleo", now));

	// Many names keep the records bounded; a flood of names tried once
	// does not make a name under attack start afresh, while it waits or
	// after.
	for (int32 i = 0; i < PLoginThrottle::kFreeTries + 3; i++)
		throttle.Tried("dora", now);
	bigtime_t doraWait = throttle.Wait("dora", now);
	EXPECT_GT(doraWait, 0);
	for (size_t i = 0; i < PLoginThrottle::kMaxNames + 10; i++)
		throttle.Tried(("name" + std::to_string(i)).c_str(), now + i);
	EXPECT_EQ(doraWait - (bigtime_t)PLoginThrottle::kMaxNames - 10,
		throttle.Wait("dora", now + PLoginThrottle::kMaxNames + 10));
	bigtime_t later = now + doraWait + 1;
	for (size_t i = 0; i < PLoginThrottle::kMaxNames + 10; i++)
		throttle.Tried(("other" + std::to_string(i)).c_str(), later);
	throttle.Tried("dora", later);
	EXPECT_EQ(2 * doraWait, throttle.Wait("dora", later));
	// The newest name under attack is followed too.
	for (int32 i = 0; i < PLoginThrottle::kFreeTries; i++)
		throttle.Tried("emil", later);
	EXPECT_GT(throttle.Wait("emil", later), 0);
}


// A client leaves many tries at a name that has to wait: none of them is
// answered with a verdict before its turn, and the right password, sent
// after them all by another client, gets in once the wait that stood when
// it came has passed.
TEST_F(LoginGuessesAtServer, RightPasswordGetsInOnceItsWaitHasPassed)
{
	bigtime_t turn = MakeWait(server, "anna");

	const int32 kTries = 80;
	Guesser guesser({ "anna", "guess", std::to_string(kTries),
		std::to_string(kTries) });
	ASSERT_TRUE(guesser.IsRunning());
	// Every try that the server does not hold is answered at once.
	ASSERT_TRUE(guesser.WaitUntil([&] {
		return guesser.AllSent() && Requests() >= PLoginThrottle::kFreeTries
			+ 4 + 1 + kTries;
	}));

	ReplyCollector::Running collector;
	BMessage login = LoginRequest("anna", "anna-secret");
	bigtime_t sent = system_time();
	ASSERT_EQ(B_OK, collector->Send(server, &login));
	ASSERT_LT(sent, turn) << "the guesser came after the turn";
	ASSERT_TRUE(collector->WaitFor(2, 60000000));
	auto arrivals = collector->Arrivals();
	EXPECT_EQ(P_LOGIN_IN_PROGRESS, ErrorOf(arrivals[0].message));
	EXPECT_EQ(P_LOGIN_OK, ErrorOf(arrivals[1].message));
	// It waited for its turn, and no longer than a check after it.
	EXPECT_GE(arrivals[0].when, turn - 100000);
	EXPECT_LT(arrivals[0].when, turn + 10 * PLoginThrottle::kFirstWait);

	// Before the turn came, the guesser heard only that it should try
	// later.
	guesser.WaitUntil([] { return false; }, 200000);
	EXPECT_EQ(0u, guesser.CountReplies([&](const Guesser::Reply& reply) {
		return IsVerdict(reply) && reply.when < sent;
	}));
	EXPECT_GE(guesser.CountReplies([](const Guesser::Reply& reply) {
		return reply.error == P_LOGIN_TRY_LATER;
	}), (size_t)kTries - kMaxLoginTriesPerClient);
}


// Tries left behind by a client that has gone count for nothing: the name
// waits no longer than it did before they came.
TEST_F(LoginGuessesAtServer, TriesOfAGoneClientDoNotHoldTheName)
{
	bigtime_t turn = MakeWait(server, "anna");
	int32 before = Requests();
	{
		Guesser guesser({ "anna", "guess", "4", "4" });
		ASSERT_TRUE(guesser.IsRunning());
		ASSERT_TRUE(guesser.WaitUntil([&] {
			return guesser.AllSent() && Requests() >= before + 4;
		}));
		EXPECT_TRUE(guesser.Replies().empty());
		guesser.Kill();
	}
	ASSERT_LT(system_time(), turn) << "the guesser went after its turn";

	// Once the turn of the tries left behind has passed, the right
	// password is let in at once. Had they counted, it would wait for
	// a minute.
	snooze_until(turn + 500000, B_SYSTEM_TIMEBASE);
	ReplyCollector::Running collector;
	BMessage login = LoginRequest("anna", "anna-secret");
	bigtime_t sent = system_time();
	ASSERT_EQ(B_OK, collector->Send(server, &login));
	ASSERT_TRUE(collector->WaitFor(1, 60000000));
	auto arrivals = collector->Arrivals();
	EXPECT_EQ(P_LOGIN_IN_PROGRESS, ErrorOf(arrivals[0].message));
	EXPECT_LT(arrivals[0].when - sent, 8 * PLoginThrottle::kFirstWait);
	ASSERT_TRUE(collector->WaitFor(2, 60000000));
	EXPECT_EQ(P_LOGIN_OK, ErrorOf(collector->Arrivals()[1].message));
}


// A client sending tries at many names keeps the server hashing, but
// another client's login is checked after a few of its tries at most.
TEST_F(LoginGuessesAtServer, ManyNamesOfOneClientDoNotHoldUpAnother)
{
	const int32 kTries = 300;
	Guesser guesser({ "name", "guess", std::to_string(kTries),
		std::to_string(kTries), "numbered" });
	ASSERT_TRUE(guesser.IsRunning());
	int32 before = Requests();
	ASSERT_TRUE(guesser.WaitUntil([&] {
		return guesser.AllSent() && Requests() >= before + kTries;
	}));

	BMessage login = LoginRequest("bert", "guess");
	BMessage reply;
	bigtime_t sent = system_time();
	ASSERT_EQ(B_OK, Ask(server, &login, &reply));
	bigtime_t answered = system_time();
	EXPECT_EQ(P_LOGIN_WRONG_PASSWORD, ErrorOf(reply));

	guesser.WaitUntil([&] {
		return guesser.CountReplies(IsVerdict) >= kMaxLoginTriesPerClient;
	});
	size_t between = guesser.CountReplies([&](const Guesser::Reply& r) {
		return IsVerdict(r) && r.when > sent && r.when < answered;
	});
	EXPECT_LE(between, kMaxLoginTriesPerClient);
	EXPECT_GE(guesser.CountReplies([](const Guesser::Reply& r) {
		return r.error == P_LOGIN_TRY_LATER;
	}), (size_t)kTries - kMaxLoginTriesPerClient);
}


// The server's own wake-ups and verdicts are not taken from other
// programs.
TEST_F(LoginGuessesAtServer, VerdictsFromOtherProgramsAreUnknownCodes)
{
	Counters before;
	ASSERT_TRUE(AskCounters(server, &before));
	BMessage verdict(kLoginChecked);
	verdict.AddInt64("id", 0);
	verdict.AddInt32("verdict", P_LOGIN_OK);
	ASSERT_EQ(B_OK, server.SendMessage(&verdict));
	BMessage due(kLoginDue);
	ASSERT_EQ(B_OK, server.SendMessage(&due));
	Counters after;
	ASSERT_TRUE(AskCounters(server, &after));
	EXPECT_EQ(before.unknown + 2, after.unknown);
}
