// Logins as the login window sends them: refused ones answered once,
// accepted ones answered twice on the same request around the home switch,
// with the requests sent meanwhile answered after it, in order.
#include "ServerTestSupport.h"

#include <ServerProtocol.h>

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

using namespace servertest;
using mustest::ReadText;


namespace {

// anna is logged in; bert's password is remembered; cleo's is not; dora
// is the auto-login user.
void
WriteUsers(ServerRoot& root)
{
	BMessage database = root.MakeDatabase({
		{ "anna", "anna-secret-1" },
		{ "bert", "bert-secret-2", false, "Never Logged In", true },
		{ "cleo", "cleo-secret-3" },
		{ "dora", "dora-secret-4" } }, "anna");
	database.AddString(L_AL_USER, "dora");
	root.WriteDatabase(database);
	root.MakeActiveHome("anna", true);
	for (const char* name : { "bert", "cleo", "dora" })
		root.AddUserFolder(name, true, true);
}


BMessage
LoginRequest(const char* user, const char* password, bool remembered = false)
{
	BMessage request(P_SERVER_LOGIN);
	request.AddString(P_FIELD_USER, user);
	if (password != NULL)
		request.AddString(P_FIELD_PASSWORD, password);
	if (remembered)
		request.AddBool(P_FIELD_REMEMBERED, true);
	return request;
}


std::string
StoredString(const BMessage& message, const char* field, int32 index = 0)
{
	const char* value = NULL;
	if (message.FindString(field, index, &value) != B_OK)
		return "<none>";
	return value;
}


// Sends the connect, login and disconnect of one login, and waits for
// the connect's answer and both of the login's.
// The boot script, the home switch's last step, waits while the returned
// file is there.
std::string
HoldHomeSwitch(ServerRoot& root)
{
	std::string hold = root.Host("/boot/var/log/musboot.hold");
	mustest::WriteText(hold, "");
	return hold;
}


// True when exactly count replies come while the switch is held (the first
// answer of a login comes before the switch ends); lets the switch go on.
bool
CameWhileTheSwitchIsHeld(ReplyCollector* collector, const std::string& hold,
	size_t count)
{
	bool arrived = collector->WaitFor(count, 30000000);
	size_t seen = collector->Arrivals().size();
	unlink(hold.c_str());
	return arrived && seen == count;
}


void
ExpectAcceptedLogin(ServerRoot& root, BMessage login, const char* user)
{
	ReplyCollector::Running collector;
	BMessenger server = root.Server();
	BMessage connect(P_SERVER_CONNECT);
	BMessage disconnect(P_SERVER_DISCONNECT);
	std::string hold = HoldHomeSwitch(root);
	ASSERT_EQ(B_OK, collector->Send(server, &connect));
	bigtime_t sent = system_time();
	ASSERT_EQ(B_OK, collector->Send(server, &login));
	ASSERT_EQ(B_OK, collector->Send(server, &disconnect));

	ASSERT_TRUE(CameWhileTheSwitchIsHeld(collector.Get(), hold, 2));
	ASSERT_TRUE(collector->WaitFor(3, 30000000));
	auto arrivals = collector->Arrivals();
	EXPECT_EQ((uint32)P_SERVER_CONNECTED, arrivals[0].message.what);
	EXPECT_EQ((uint32)P_SERVER_LOGIN, arrivals[1].message.what);
	EXPECT_EQ(P_LOGIN_IN_PROGRESS, ErrorOf(arrivals[1].message));
	EXPECT_EQ((uint32)P_SERVER_LOGIN, arrivals[2].message.what);
	EXPECT_EQ(P_LOGIN_OK, ErrorOf(arrivals[2].message));
	EXPECT_GE(arrivals[2].when - sent, 2000000);
	// Both are the request emptied: nothing of what the client sent.
	EXPECT_EQ(1, arrivals[1].message.CountNames(B_ANY_TYPE));
	EXPECT_EQ(1, arrivals[2].message.CountNames(B_ANY_TYPE));

	// The switch and the boot script after it had ended by the last
	// answer.
	EXPECT_EQ(user, ReadText(root.Host("/boot/home/owner")));
	EXPECT_EQ("done\n", root.Recorded("musboot.done"));
	EXPECT_EQ(user, root.Recorded("musboot.home"));
}

}


TEST(LoginRequestTest, RefusedLoginsAreAnsweredOnceAndChangeNothing)
{
	ServerRoot root;
	WriteUsers(root);
	std::string database = root.DatabaseBytes();
	ASSERT_TRUE(root.Start());
	BMessenger server = root.Server();
	ReplyCollector::Running collector;

	struct Case {
		const char* user;
		const char* password;
		bool remembered;
		int32 error;
	} cases[] = {
		{ "", "", false, P_LOGIN_UNKNOWN_USER },
		{ "", NULL, false, P_LOGIN_UNKNOWN_USER },
		{ "nobody", "", false, P_LOGIN_UNKNOWN_USER },
		{ "nobody", "typed-nobody-5", false, P_LOGIN_WRONG_PASSWORD },
		{ "anna", "typed-wrong-6", false, P_LOGIN_WRONG_PASSWORD },
		{ "anna", "", false, P_LOGIN_WRONG_PASSWORD },
		{ "anna", "anna-secret-1 ", false, P_LOGIN_WRONG_PASSWORD },
		{ "Anna", "anna-secret-1", false, P_LOGIN_WRONG_PASSWORD },
		// Without a password only remembered users and the auto-login user
		// come in; a password sent along is not looked at.
		{ "cleo", NULL, true, P_LOGIN_WRONG_PASSWORD },
		{ "anna", "anna-secret-1", true, P_LOGIN_WRONG_PASSWORD },
		{ "nobody", NULL, true, P_LOGIN_UNKNOWN_USER },
		{ "", NULL, true, P_LOGIN_UNKNOWN_USER },
	};
	size_t expected = 0;
	int32 requests = 1;
	for (const Case& c : cases) {
		SCOPED_TRACE(std::string(c.user) + "/"
			+ (c.password != NULL ? c.password : "(none)")
			+ (c.remembered ? " remembered" : ""));
		BMessage login = LoginRequest(c.user, c.password, c.remembered);
		BMessage status(P_SERVER_STATUS);
		ASSERT_EQ(B_OK, collector->Send(server, &login));
		ASSERT_EQ(B_OK, collector->Send(server, &status));
		expected += 2;
		requests++;

		// One answer, then the status: no second answer came between.
		ASSERT_TRUE(collector->WaitFor(expected));
		auto arrivals = collector->Arrivals();
		ASSERT_EQ(expected, arrivals.size());
		const BMessage& reply = arrivals[expected - 2].message;
		EXPECT_EQ((uint32)P_SERVER_LOGIN, reply.what);
		EXPECT_EQ(c.error, ErrorOf(reply));
		EXPECT_EQ(1, reply.CountNames(B_ANY_TYPE));
		EXPECT_EQ(requests,
			ReadCounters(arrivals[expected - 1].message).requests);
	}

	// The echo is counted and answers 8, without the fields.
	BMessage echo(P_SERVER_LOGIN_ECHO);
	echo.AddString(P_FIELD_USER, "anna");
	echo.AddString(P_FIELD_PASSWORD, "typed-echo-7");
	BMessage reply;
	ASSERT_EQ(B_OK, Ask(server, &echo, &reply));
	EXPECT_EQ((uint32)P_SERVER_LOGIN_ECHO, reply.what);
	EXPECT_EQ(P_SERVER_ECHO_REPLY, ErrorOf(reply));
	EXPECT_EQ(1, reply.CountNames(B_ANY_TYPE));
	Counters counters;
	ASSERT_TRUE(AskCounters(server, &counters));
	EXPECT_EQ(requests + 1, counters.requests);

	ASSERT_TRUE(root.Stop());
	EXPECT_EQ(database, root.DatabaseBytes());
	EXPECT_EQ("anna", ReadText(root.Host("/boot/home/owner")));
	EXPECT_TRUE(root.Recorded("musboot.done").empty());
	// No password typed ever shows in what the server prints.
	std::string output = root.Output();
	for (const char* typed : { "typed-", "secret-" })
		EXPECT_EQ(std::string::npos, output.find(typed)) << output;
}


TEST(LoginRequestTest, AcceptedLoginIsAnsweredTwiceAndLaterRequestsWait)
{
	ServerRoot root;
	WriteUsers(root);
	ASSERT_TRUE(root.Start());
	BMessenger server = root.Server();
	ReplyCollector::Running collector;

	// As the login window sends them, and more behind.
	BMessage connect(P_SERVER_CONNECT);
	BMessage login = LoginRequest("bert", "bert-secret-2");
	BMessage disconnect(P_SERVER_DISCONNECT);
	BMessage status(P_SERVER_STATUS);
	BMessage device('GDEV');
	device.AddString(P_FIELD_DEVICE, "/dev/net/none/0");
	BMessage echo(P_SERVER_LOGIN_ECHO);
	std::string hold = HoldHomeSwitch(root);
	ASSERT_EQ(B_OK, collector->Send(server, &connect));
	bigtime_t sent = system_time();
	for (BMessage* request : { &login, &disconnect, &status, &device, &echo })
		ASSERT_EQ(B_OK, collector->Send(server, request));

	// The first answer while the switch is unfinished, nothing else.
	ASSERT_TRUE(CameWhileTheSwitchIsHeld(collector.Get(), hold, 2));
	ASSERT_TRUE(collector->WaitFor(6, 30000000));
	auto arrivals = collector->Arrivals();
	ASSERT_EQ(6u, arrivals.size());
	EXPECT_EQ((uint32)P_SERVER_CONNECTED, arrivals[0].message.what);
	EXPECT_EQ(P_LOGIN_IN_PROGRESS, ErrorOf(arrivals[1].message));
	EXPECT_EQ(P_LOGIN_OK, ErrorOf(arrivals[2].message));
	EXPECT_EQ((uint32)P_SERVER_STATUS, arrivals[3].message.what);
	EXPECT_EQ((uint32)'GDEV', arrivals[4].message.what);
	EXPECT_EQ((uint32)P_SERVER_LOGIN_ECHO, arrivals[5].message.what);

	// The last answer after the two seconds of the home switch, and the
	// queued requests only after it.
	EXPECT_GE(arrivals[2].when - sent, 2000000);
	EXPECT_GE(arrivals[3].when, arrivals[2].when);

	// The disconnect was handled before the status request.
	Counters counters = ReadCounters(arrivals[3].message);
	EXPECT_EQ(0, counters.active);
	EXPECT_EQ(1, counters.total);
	EXPECT_EQ(2, counters.requests);
	EXPECT_EQ(0, counters.unknown);

	// Bert's home is the active one, anna's went back to her folder with
	// everything but the shared configuration folders.
	auto homes = root.HomeLocations();
	ASSERT_EQ(1u, homes["bert"].size());
	ASSERT_EQ(1u, homes["anna"].size());
	EXPECT_EQ("/boot/home", homes["bert"][0]);
	EXPECT_EQ("/boot/beos/system/users/anna/home", homes["anna"][0]);
	EXPECT_EQ("bert", root.Recorded("musboot.home"));

	BMessage database;
	ASSERT_TRUE(root.ReadDatabase(&database));
	EXPECT_EQ("bert", StoredString(database, L_CURRENT_USER));
	EXPECT_NE("Never Logged In", StoredString(database, L_LAST_LOGIN, 1));
	EXPECT_EQ("Never Logged In", StoredString(database, L_LAST_LOGIN, 0));

	ASSERT_TRUE(root.Stop());
	EXPECT_EQ(std::string::npos, root.Output().find("secret")) << root.Output();
}


TEST(LoginRequestTest, FailedHomeSwitchIsNotReportedAsSuccess)
{
	ServerRoot root;
	// The user logged in before has been removed from the database since.
	BMessage database = root.MakeDatabase({ { "anna", "anna-secret-1" },
		{ "bert", "bert-secret-2" } }, "ghost");
	root.WriteDatabase(database);
	root.AddUserFolder("anna");
	root.AddUserFolder("bert");
	root.MakeActiveHome("ghost");
	ASSERT_TRUE(root.Start());
	ReplyCollector::Running collector;

	BMessage login = LoginRequest("bert", "bert-secret-2");
	bigtime_t sent = system_time();
	ASSERT_EQ(B_OK, collector->Send(root.Server(), &login));
	ASSERT_TRUE(collector->WaitFor(2));
	auto arrivals = collector->Arrivals();
	EXPECT_EQ(P_LOGIN_IN_PROGRESS, ErrorOf(arrivals[0].message));
	EXPECT_EQ(P_LOGIN_HOME_SWITCH_FAILED, ErrorOf(arrivals[1].message));
	// After the switch's two seconds (a late first answer may come just
	// before the second one).
	EXPECT_GE(arrivals[1].when - sent, 2000000);

	// Nothing moved and the boot script did not run.
	auto homes = root.HomeLocations();
	EXPECT_EQ("/boot/home", homes["ghost"].at(0));
	EXPECT_EQ("/boot/beos/system/users/bert/home", homes["bert"].at(0));
	EXPECT_EQ("/boot/beos/system/users/anna/home", homes["anna"].at(0));
	EXPECT_TRUE(root.Recorded("musboot.done").empty());
	EXPECT_TRUE(root.Stop());
}


class RememberedLoginRequestTest : public ::testing::TestWithParam<const char*> {
};


TEST_P(RememberedLoginRequestTest, AcceptedWithoutAPassword)
{
	ServerRoot root;
	WriteUsers(root);
	ASSERT_TRUE(root.Start());
	ExpectAcceptedLogin(root, LoginRequest(GetParam(), NULL, true),
		GetParam());
	EXPECT_TRUE(root.Stop());
}


// bert's password is remembered, dora is the auto-login user.
INSTANTIATE_TEST_SUITE_P(Users, RememberedLoginRequestTest,
	::testing::Values("bert", "dora"));
