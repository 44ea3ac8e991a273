// The server's counters, connections, unknown and malformed requests, and
// how it ends.
#include "ServerTestSupport.h"

#include <ServerProtocol.h>

#include <AppDefs.h>
#include <Roster.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace servertest;


namespace {

void
ExpectCounters(const BMessenger& server, int32 active, int32 total,
	int32 requests, int32 unknown)
{
	Counters counters;
	ASSERT_TRUE(AskCounters(server, &counters));
	EXPECT_EQ(active, counters.active);
	EXPECT_EQ(total, counters.total);
	EXPECT_EQ(requests, counters.requests);
	EXPECT_EQ(unknown, counters.unknown);
}

}


TEST(ServerStatusTest, ConnectionsAndUnknownRequestsAreCounted)
{
	ServerRoot root;
	root.WriteDatabase(root.MakeDatabase({}));
	ASSERT_TRUE(root.Start());
	BMessenger server = root.Server();

	// A fresh server has counted one request already.
	ExpectCounters(server, 0, 0, 1, 0);

	// Connecting is answered, the answer to a status request is the
	// request itself without what the client put in.
	for (int i = 0; i < 2; i++) {
		BMessage connect(P_SERVER_CONNECT);
		BMessage reply;
		ASSERT_EQ(B_OK, Ask(server, &connect, &reply));
		EXPECT_EQ((uint32)P_SERVER_CONNECTED, reply.what);
		EXPECT_TRUE(reply.IsEmpty());
	}
	BMessage status(P_SERVER_STATUS);
	status.AddString("stray", "x");
	BMessage reply;
	ASSERT_EQ(B_OK, Ask(server, &status, &reply));
	EXPECT_EQ((uint32)P_SERVER_STATUS, reply.what);
	EXPECT_FALSE(reply.HasString("stray"));
	EXPECT_EQ(4, reply.CountNames(B_ANY_TYPE));
	EXPECT_EQ(2, ReadCounters(reply).active);

	// A disconnect of an open connection is not answered.
	BMessage disconnect(P_SERVER_DISCONNECT);
	EXPECT_EQ(B_OK, Ask(server, &disconnect, &reply));
	EXPECT_EQ((uint32)B_NO_REPLY, reply.what);
	ExpectCounters(server, 1, 2, 1, 0);

	// One disconnect too many: the client is told to quit, the count of
	// connections stays at 0, and the server goes on.
	EXPECT_EQ(B_OK, Ask(server, &disconnect, &reply));
	EXPECT_EQ((uint32)B_NO_REPLY, reply.what);
	EXPECT_EQ(B_OK, Ask(server, &disconnect, &reply));
	EXPECT_EQ((uint32)B_QUIT_REQUESTED, reply.what);
	ExpectCounters(server, 0, 2, 1, 1);

	// Unknown codes, the gaps between the known ones and the neighbours of
	// the panel codes among them, are counted and otherwise ignored.
	for (uint32 what : { (uint32)'abcd', (uint32)3, (uint32)9,
			(uint32)'CPL0', (uint32)'CPL6' }) {
		EXPECT_EQ(B_OK, server.SendMessage(what));
	}
	ExpectCounters(server, 0, 2, 1, 6);
	EXPECT_TRUE(be_roster->IsRunning(P_SERVER_SIGNATURE));

	EXPECT_NE(std::string::npos, root.Output().find(
		"Server sent termination signal to errant client\n"));
	EXPECT_TRUE(root.Stop());
}


TEST(ServerStatusTest, DisconnectTooManyAsTheLoginWindowSendsIt)
{
	ServerRoot root;
	root.WriteDatabase(root.MakeDatabase({}));
	ASSERT_TRUE(root.Start());
	ReplyCollector::Running collector;

	// Without waiting, replies to a looper of the client: the quit request
	// reaches it as a quit request.
	BMessage disconnect(P_SERVER_DISCONNECT);
	ASSERT_EQ(B_OK, collector->Send(root.Server(), &disconnect));
	ASSERT_TRUE(collector->WaitFor(1));
	EXPECT_EQ((uint32)B_QUIT_REQUESTED, collector->Arrivals()[0].message.what);
	EXPECT_TRUE(root.Stop());
}


TEST(ServerStatusTest, MalformedRequestsDoNoHarm)
{
	ServerRoot root;
	root.WriteDatabase(root.MakeDatabase({ { "anna", "secret" },
		{ "bert", "", false, "Never Logged In", true } }, "anna"));
	root.MakeActiveHome("anna");
	root.AddUserFolder("bert");
	std::string database = root.DatabaseBytes();
	ASSERT_TRUE(root.Start());
	BMessenger server = root.Server();

	// Fields of the wrong type count as missing.
	struct Case {
		const char* name;
		BMessage request;
		int32 error;
	} cases[] = {
		{ "no fields", BMessage(P_SERVER_LOGIN), P_LOGIN_UNKNOWN_USER },
		{ "user as a number", BMessage(P_SERVER_LOGIN),
			P_LOGIN_UNKNOWN_USER },
		{ "password as a number", BMessage(P_SERVER_LOGIN),
			P_LOGIN_WRONG_PASSWORD },
		{ "flag as a text", BMessage(P_SERVER_LOGIN),
			P_LOGIN_WRONG_PASSWORD },
		{ "flag false", BMessage(P_SERVER_LOGIN), P_LOGIN_WRONG_PASSWORD },
		{ "a very long name", BMessage(P_SERVER_LOGIN),
			P_LOGIN_WRONG_PASSWORD },
	};
	cases[1].request.AddInt32(P_FIELD_USER, 7);
	cases[2].request.AddString(P_FIELD_USER, "anna");
	cases[2].request.AddInt32(P_FIELD_PASSWORD, 0);
	cases[3].request.AddString(P_FIELD_USER, "bert");
	cases[3].request.AddString(P_FIELD_REMEMBERED, "true");
	cases[3].request.AddString(P_FIELD_PASSWORD, "x");
	cases[4].request.AddString(P_FIELD_USER, "bert");
	cases[4].request.AddBool(P_FIELD_REMEMBERED, false);
	cases[4].request.AddString(P_FIELD_PASSWORD, "x");
	cases[5].request.AddString(P_FIELD_USER, std::string(100000, 'a').c_str());
	cases[5].request.AddString(P_FIELD_PASSWORD, "x");
	for (Case& c : cases) {
		BMessage reply;
		ASSERT_EQ(B_OK, Ask(server, &c.request, &reply)) << c.name;
		EXPECT_EQ((uint32)P_SERVER_LOGIN, reply.what) << c.name;
		EXPECT_EQ(c.error, ErrorOf(reply)) << c.name;
	}

	// A device request without a usable device names nothing; a "name"
	// of another type is replaced.
	BMessage device(P_SERVER_DEVICE_NAME);
	device.AddInt32(P_FIELD_DEVICE, 1);
	device.AddInt32(P_FIELD_NAME, 1);
	BMessage reply;
	ASSERT_EQ(B_OK, Ask(server, &device, &reply));
	const char* name = NULL;
	EXPECT_EQ(B_OK, reply.FindString(P_FIELD_NAME, &name));
	EXPECT_STREQ("", name);
	EXPECT_TRUE(reply.HasInt32(P_FIELD_DEVICE));

	// Fields nobody asked for change nothing.
	BMessage connect(P_SERVER_CONNECT);
	connect.AddString(P_FIELD_USER, "anna");
	ASSERT_EQ(B_OK, Ask(server, &connect, &reply));
	EXPECT_EQ((uint32)P_SERVER_CONNECTED, reply.what);
	BMessage list(P_SERVER_USER_INFO);
	list.AddInt32(P_FIELD_USER, 3);
	ASSERT_EQ(B_OK, Ask(server, &list, &reply));
	EXPECT_EQ(2, reply.CountNames(B_ANY_TYPE));

	// Six logins and the device request; nothing was written, nobody
	// logged in, and the server is still there.
	Counters counters;
	ASSERT_TRUE(AskCounters(server, &counters));
	EXPECT_EQ(1 + 6 + 1, counters.requests);
	EXPECT_EQ(1, counters.active);
	EXPECT_EQ(0, counters.unknown);
	EXPECT_EQ(database, root.DatabaseBytes());
	EXPECT_EQ("anna", mustest::ReadText(root.Host("/boot/home/owner")));
	EXPECT_TRUE(root.Stop());
}


TEST(ServerStatusTest, QuitsCleanlyWithItsThreadAndManager)
{
	ServerRoot root;
	ASSERT_TRUE(root.Start());
	// Without a database the server's manager makes one, by the time the
	// server answers.
	Counters counters;
	ASSERT_TRUE(AskCounters(root.Server(), &counters));
	EXPECT_TRUE(std::filesystem::exists(root.Host(mustest::kDatabase)));
	team_id team = root.ServerTeam();

	// Only one server runs: a second launch finds the first.
	team_id second = -1;
	EXPECT_EQ(B_ALREADY_RUNNING,
		be_roster->Launch(P_SERVER_SIGNATURE, (BMessage*)NULL, &second));
	EXPECT_EQ(team, be_roster->TeamFor(P_SERVER_SIGNATURE));

	// Ends on a quit request, with its component thread stopped and its
	// manager freed: under the sanitizers anything left over would be
	// reported on the way out.
	EXPECT_TRUE(root.Stop());
	EXPECT_FALSE(be_roster->IsRunning(P_SERVER_SIGNATURE));
	std::string output = root.Output();
	EXPECT_EQ(std::string::npos, output.find("Sanitizer")) << output;
	EXPECT_EQ(std::string::npos, output.find("runtime error")) << output;
}
