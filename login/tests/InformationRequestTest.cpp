// Device names and the user list.
#include "ServerTestSupport.h"

#include <ServerProtocol.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace servertest;


namespace {

// Collects the values at index 0, 1, 2 and so on until FindString fails. A missing field gives an
// empty vector, so one comparison checks number, order and text together.
std::vector<std::string>
Strings(const BMessage& message, const char* field)
{
	std::vector<std::string> strings;
	const char* text;
	for (int32 i = 0; message.FindString(field, i, &text) == B_OK; i++)
		strings.push_back(text);
	return strings;
}


std::vector<bool>
Flags(const BMessage& message, const char* field)
{
	std::vector<bool> flags;
	bool flag;
	for (int32 i = 0; message.FindBool(field, i, &flag) == B_OK; i++)
		flags.push_back(flag);
	return flags;
}

}


TEST(InformationRequestTest, DeviceNamesFromTheHardwareNameFile)
{
	ServerRoot root;
	root.WriteDatabase(root.MakeDatabase({}));
	// The three lines differ in what separates path and name: a space, a tab, and nothing. Both
	// %S% and %s% are expected to come out as a space. Although the third line names
	// audio/card/es, the case for a device below it expects the name from the second.
	mustest::WriteText(root.Host("/etc/hwabstract"),
		"net/card \"My%S%Card\" ?\n"
		"audio/card\t\"Sound%s%Card\"?\n"
		"audio/card/es\"Chip\"&/es'\n");
	ASSERT_TRUE(root.Start());
	BMessenger server = root.Server();

	struct Case {
		uint32 what;
		const char* device;
		const char* name;
	} cases[] = {
		{ P_SERVER_DEVICE_NAME, "/dev/net/card/0", "My Card" },
		{ P_SERVER_GET_DEVICE, "/dev/net/card/0", "My Card" },
		{ P_SERVER_GET_DEVICE, "/dev/audio/card/es/1", "Sound Card" },
		{ P_SERVER_DEVICE_NAME, "/dev/ports/none", "" },
		{ P_SERVER_DEVICE_NAME, "", "" },
	};
	// The server's counter starts at 1, not 0. The five cases and the request after the file is
	// gone add one each, so 7 is expected at the end.
	int32 requests = 1;
	for (const Case& c : cases) {
		SCOPED_TRACE(c.device);
		BMessage request(c.what);
		request.AddString(P_FIELD_DEVICE, c.device);
		BMessage reply;
		ASSERT_EQ(B_OK, Ask(server, &request, &reply));
		// The request itself comes back, with the name added.
		EXPECT_EQ(c.what, reply.what);
		EXPECT_EQ(std::vector<std::string>{ c.device },
			Strings(reply, P_FIELD_DEVICE));
		// The whole vector is compared, so a missing or a second name fails as surely as a wrong
		// one.
		EXPECT_EQ(std::vector<std::string>{ c.name },
			Strings(reply, P_FIELD_NAME));
		requests++;
	}

	// Neither the file nor its backup: the name says so.
	std::filesystem::remove(root.Host("/etc/hwabstract"));
	// The server is still the one that answered this device with a name above, so ERROR also shows
	// that it does not go on using the earlier answer.
	BMessage request(P_SERVER_DEVICE_NAME);
	request.AddString(P_FIELD_DEVICE, "/dev/net/card/0");
	BMessage reply;
	ASSERT_EQ(B_OK, Ask(server, &request, &reply));
	EXPECT_EQ(std::vector<std::string>{ "ERROR" },
		Strings(reply, P_FIELD_NAME));
	requests++;

	Counters counters;
	ASSERT_TRUE(AskCounters(server, &counters));
	EXPECT_EQ(requests, counters.requests);
	EXPECT_TRUE(root.Stop());
}


TEST(InformationRequestTest, UserListTellsWhoIsRememberedWithoutSecrets)
{
	ServerRoot root;
	// bert's password is remembered; cleo's database entry is an old one
	// with the password as typed.
	root.WriteDatabase(root.MakeDatabase({ { "anna", "anna-secret-1" },
		{ "bert", "bert-secret-2", false, "Never Logged In", true },
		{ "cleo", "cleo-secret-3", true, "Never Logged In", true } }));
	ASSERT_TRUE(root.Start());
	BMessenger server = root.Server();

	BMessage request(P_SERVER_USER_INFO);
	BMessage reply;
	ASSERT_EQ(B_OK, Ask(server, &request, &reply));
	EXPECT_EQ((uint32)P_SERVER_USER_INFO, reply.what);
	EXPECT_EQ((std::vector<std::string>{ "anna", "bert", "cleo" }),
		Strings(reply, P_FIELD_USER));
	EXPECT_EQ((std::vector<bool>{ false, true, true }),
		Flags(reply, P_FIELD_PASSWORD));
	// Nothing else: no password, no hash.
	EXPECT_EQ(2, reply.CountNames(B_ANY_TYPE));
	// Names are counted, not values: three users still make two names, and only the user field
	// holds strings. A password or hash sent as text under a name of its own would raise this
	// count.
	EXPECT_EQ(1, reply.CountNames(B_STRING_TYPE));

	// The list is read afresh each time.
	BMessage database;
	ASSERT_TRUE(root.ReadDatabase(&database));
	// Users are stored as parallel fields, so each of the five gets one value to make dora the
	// fourth user.
	database.AddString(L_MUS_USER_NAME, "dora");
	database.AddString(L_MUS_PASS_MD5, "dora-secret-4");
	database.AddString(L_CREATION_DATE, "Tue, Dec 15, 2026 ( 00:39:20 )");
	database.AddString(L_LAST_LOGIN, "Never");
	database.AddBool(L_SAVE_PASS, false);
	root.WriteDatabase(database);
	ASSERT_EQ(B_OK, Ask(server, &request, &reply));
	EXPECT_EQ((std::vector<std::string>{ "anna", "bert", "cleo", "dora" }),
		Strings(reply, P_FIELD_USER));
	EXPECT_EQ((std::vector<bool>{ false, true, true, false }),
		Flags(reply, P_FIELD_PASSWORD));

	// No users at all: an empty list.
	root.WriteDatabase(root.MakeDatabase({}));
	ASSERT_EQ(B_OK, Ask(server, &request, &reply));
	EXPECT_EQ((uint32)P_SERVER_USER_INFO, reply.what);
	EXPECT_TRUE(reply.IsEmpty());

	// Not counted as requests.
	Counters counters;
	ASSERT_TRUE(AskCounters(server, &counters));
	// The counter still has its starting value after three list requests.
	EXPECT_EQ(1, counters.requests);
	EXPECT_EQ(0, counters.unknown);

	ASSERT_TRUE(root.Stop());
	std::string output = root.Output();
	EXPECT_NE(std::string::npos, output.find(
		"User info requested\nFound anna\nFound bert\nFound cleo\n"))
		<< output;
	// Each password used above contains this word, dora's later one included, so a single search
	// covers all four.
	EXPECT_EQ(std::string::npos, output.find("secret")) << output;
	// Hashes made by yescrypt begin with this prefix, so a printed one would be found.
	EXPECT_EQ(std::string::npos, output.find("$y$")) << output;
}
