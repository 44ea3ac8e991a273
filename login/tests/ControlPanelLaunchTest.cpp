// 'CPL1' to 'CPL5' start the control panel by its signature at the
// networking panel.
#include "ServerTestSupport.h"

#include <ServerProtocol.h>

#include <Roster.h>

#include <gtest/gtest.h>

using namespace servertest;


TEST(ControlPanelLaunchTest, AllFiveCodesStartTheNetworkingPanel)
{
	ServerRoot root(true);
	root.WriteDatabase(root.MakeDatabase({}));
	ASSERT_TRUE(root.Start());
	BMessenger server = root.Server();

	uint32 codes[] = { P_SERVER_CONTROL_PANEL_1, P_SERVER_CONTROL_PANEL_2,
		P_SERVER_CONTROL_PANEL_3, P_SERVER_CONTROL_PANEL_4,
		P_SERVER_CONTROL_PANEL_5 };
	for (size_t i = 0; i < 5; i++) {
		// Not answered: a status request behind it shows it was handled,
		// since a launch returns once the program takes messages.
		ASSERT_EQ(B_OK, server.SendMessage(codes[i]));
		Counters counters;
		ASSERT_TRUE(AskCounters(server, &counters));
		EXPECT_EQ(1, counters.requests);
		EXPECT_EQ(0, counters.unknown);
		EXPECT_TRUE(be_roster->IsRunning(P_CONTROL_PANEL_SIGNATURE));

		// The running panel gets the later launches' arguments.
		bigtime_t deadline = system_time() + 10000000;
		while (root.ControlPanelRuns().size() < i + 1
			&& system_time() < deadline) {
			snooze(10000);
		}
		EXPECT_EQ(std::vector<std::string>(i + 1, "3"),
			root.ControlPanelRuns());
	}

	ASSERT_TRUE(root.Stop());
	std::string output = root.Output();
	size_t found = 0;
	for (size_t at = output.find("argv[0] = 3\n"); at != std::string::npos;
			at = output.find("argv[0] = 3\n", at + 1)) {
		found++;
	}
	EXPECT_EQ(5u, found) << output;
}


TEST(ControlPanelLaunchTest, AMissingControlPanelDoesNoHarm)
{
	ServerRoot root;
	root.WriteDatabase(root.MakeDatabase({}));
	ASSERT_TRUE(root.Start());
	BMessenger server = root.Server();

	ASSERT_EQ(B_OK, server.SendMessage(P_SERVER_CONTROL_PANEL_1));
	Counters counters;
	ASSERT_TRUE(AskCounters(server, &counters));
	EXPECT_EQ(0, counters.unknown);
	EXPECT_FALSE(be_roster->IsRunning(P_CONTROL_PANEL_SIGNATURE));
	EXPECT_TRUE(root.Stop());
}
