// The plug-in's window on the headless display, over a running server:
// its settings and encoder descriptions, presets, the client list with
// Disconnect, and Restart.
#include <Arrange.h>
#include <Button.h>
#include <File.h>
#include <ListView.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Path.h>
#include <TempRoot.h>
#include <TextView.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <regex>
#include <thread>

#include "EncoderWrapper.h"
#include "LoggerWindow.h"
#include "ServerTestKit.h"
#include "StreamAnswers.h"
#include "WindowTestKit.h"

using namespace airtest;

namespace {

const char* const kPluginFolder = "/boot/home/config/add-ons/Tunevar";
const char* const kStreamRequest
	= "GET / HTTP/1.0\r\nUser-Agent: windowtest/1.0\r\n\r\n";


class LoggerWindowTest : public testing::Test {
protected:
	void SetUp() override
	{
		if (!HaveProgram("lame") || !HaveProgram("oggenc"))
			GTEST_SKIP() << "lame and oggenc are needed: scripts/install-deps";
		sKeptWindow = NULL;
	}

	// The plug-in file with its description folder beside it.
	entry_ref MakePluginFolder()
	{
		namespace fs = std::filesystem;
		fs::path folder = fRoot.HostPath(kPluginFolder);
		fs::path descriptions = folder / kDescriptionFolder;
		fs::create_directories(descriptions / "(old)");
		fs::create_directories(descriptions / "more");
		fs::copy_file(fs::path(AIRCODER_DESCRIPTIONS) / "LAME MP3",
			descriptions / "LAME MP3");
		fs::copy_file(fs::path(AIRCODER_DESCRIPTIONS) / "Ogg Vorbis",
			descriptions / "Ogg Vorbis");
		WriteTempFile((descriptions / "(old)").string(), "Skipped",
			"oldenc %B\n");
		WriteTempFile((descriptions / "more").string(), "Spoken",
			"# comment\n\n\tindented\nmyenc -b %B -s %S ?m=-m ?s=-s -\n");
		WriteTempFile(descriptions.string(), "Notes", "# only a comment\n");
		WriteTempFile(folder.string(), "Aircoder", "");

		entry_ref ref;
		EXPECT_EQ(B_OK, get_ref_for_path(
			(std::string(kPluginFolder) + "/Aircoder").c_str(), &ref));
		return ref;
	}

	vxtest::TempRoot fRoot;
};


TEST_F(LoggerWindowTest, ShowsTheOwnersSettingsAndTheDescribedEncoders)
{
	entry_ref plugin = MakePluginFolder();
	EncoderWrapper wrapper(plugin, NULL, MakeKeptLoggerWindow);
	unsigned short port = FreePort();
	BMessage settings;
	// Preset 0 of the lame description
	settings.AddString("command", "lame -b 128 --resample 44.1 -f - -");
	settings.AddInt32("port", port);
	settings.AddInt32("limit", 0);
	settings.AddBool("halverate", true);
	settings.AddBool("makemono", false);
	wrapper.SetConfig(&settings);
	LoggerWindow* window = sKeptWindow;
	ASSERT_NE(nullptr, window);

	Locked(window, [&] {
		EXPECT_STREQ("Aircoder", window->Title());
		// Found in name order, the parenthesised folder and the file
		// without a command left out
		ASSERT_EQ(3, window->CountEncoders());
		BMenu* encoders = window->EncoderPopup()->Menu()->Menu();
		ASSERT_EQ(3, encoders->CountItems());
		std::set<std::string> names;
		for (int32 i = 0; i < 3; i++)
			names.insert(encoders->ItemAt(i)->Label());
		EXPECT_EQ(std::set<std::string>({"LAME MP3", "Ogg Vorbis", "Spoken"}),
			names);

		BMenu* formats = window->FormatPopup()->Menu()->Menu();
		ASSERT_EQ(kPresetCount, formats->CountItems());
		EXPECT_STREQ("128 kbit, 44.1 kHz, stereo", formats->ItemAt(0)->Label());
		EXPECT_STREQ("56 kbit, 22.05 kHz, mono", formats->ItemAt(4)->Label());

		// The records of the "Spoken" description
		int32 spoken = -1;
		for (int32 i = 0; i < 3; i++) {
			if (strcmp(encoders->ItemAt(i)->Label(), "Spoken") == 0)
				spoken = i;
		}
		ASSERT_GE(spoken, 0);
		EXPECT_EQ(BString("myenc -b 128 -s 44.1 -s -"),
			window->EncoderStringAt(spoken * kPresetCount)->command);
		EXPECT_EQ(BString("myenc -b 64 -s 44.1 -m -"),
			window->EncoderStringAt(spoken * kPresetCount + 2)->command);

		// The command in use marks its encoder and format
		int32 lame = window->EncoderPopup()->ActiveIndex();
		ASSERT_GE(lame, 0);
		EXPECT_STREQ("LAME MP3", encoders->ItemAt(lame)->Label());
		EXPECT_EQ(0, window->FormatPopup()->ActiveIndex());

		EXPECT_STREQ("lame -b 128 --resample 44.1 -f - -",
			window->CommandControl()->Text());
		EXPECT_EQ((int32)port, window->PortSpin()->Value());
		EXPECT_EQ(2, window->LimitSpin()->Value());
		EXPECT_EQ(B_CONTROL_ON, window->HalveBox()->Value());
		EXPECT_EQ(B_CONTROL_OFF, window->MonoBox()->Value());
		EXPECT_STREQ("Radio Tunevar", window->NameControl()->Text());
		EXPECT_STREQ("Mixed Music", window->GenreControl()->Text());
		EXPECT_STREQ(kPlayerWebPage, window->URLControl()->Text());
	});

	// Every line of the log starts with the time
	ASSERT_TRUE(WaitFor([&] {
		return CountLogLines(window, "Waiting for clients") == 1; }));
	std::istringstream lines(EventsText(window));
	std::string line;
	std::getline(lines, line);
	EXPECT_TRUE(std::regex_match(line,
		std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2} - Starting server"))) << line;
}


TEST_F(LoggerWindowTest, TheLogKeepsOnlyTheLatestLinesUnderAFlood)
{
	entry_ref plugin = MakePluginFolder();
	EncoderWrapper wrapper(plugin, NULL, MakeKeptLoggerWindow);
	BMessage settings;
	settings.AddString("command", "lame -b 128 -f - -");
	settings.AddInt32("port", FreePort());
	settings.AddInt32("limit", 0);
	wrapper.SetConfig(&settings);
	LoggerWindow* window = sKeptWindow;
	ASSERT_NE(nullptr, window);
	ASSERT_TRUE(WaitFor([&] {
		return CountLogLines(window, "Waiting for clients") == 1; }));

	// Every connection is refused and logged. They come from many
	// addresses, as a flood does (and so that no connection meets an
	// earlier one's remains on the server's side)
	const int kConnections = 4000;
	for (int i = 0; i < kConnections; i++) {
		std::string from = "127.0.1." + std::to_string(1 + i % 250);
		Client client(wrapper.Port(), 0, from.c_str());
		ASSERT_TRUE(client.IsConnected()) << i;
		// Taken in and answered before the next comes: a flood faster
		// than the listener only loses connections in the backlog
		ASSERT_EQ(0u, client.ReadAll().find("HTTP/1.0 500 500 Server Full"))
			<< i;
	}
	// A listener let in afterwards: its line comes after every refusal's
	wrapper.SetClientLimit(1);
	Client listener(wrapper.Port());
	listener.Send(kStreamRequest);
	EXPECT_EQ(0u, listener.ReadHeader().find("ICY 200 OK"));
	// Looked for at the end of the log only: copying the whole log at
	// every look would hold the window up
	ASSERT_TRUE(WaitFor([&] {
		return Locked(window, [&] {
			BTextView* events = window->EventsView();
			int32 length = events->TextLength();
			int32 from = std::max(length - 300, (int32)0);
			return strstr(events->Text() + from, "Accepted connection from")
				!= NULL;
		});
	}, 120000000));
	// A few thousand of the latest lines stay
	EXPECT_GE(CountLogLines(window, "Refused connection from 127.0.1."),
		2990);
	int lines = CountLogLines(window, "");
	EXPECT_GE(lines, 3000);
	EXPECT_LE(lines, 3300);
	EXPECT_EQ(0, CountLogLines(window, "Waiting for clients"));
}


TEST_F(LoggerWindowTest, APresetFillsTheCommandButTheServerRunsOnUntilRestart)
{
	entry_ref plugin = MakePluginFolder();
	EncoderWrapper wrapper(plugin, NULL, MakeKeptLoggerWindow);
	BMessage settings;
	settings.AddString("command", "lame -b 64 -f - -");
	settings.AddInt32("port", FreePort());
	wrapper.SetConfig(&settings);
	LoggerWindow* window = sKeptWindow;
	ASSERT_NE(nullptr, window);
	ASSERT_TRUE(WaitFor([&] {
		return CountLogLines(window, "Waiting for clients") == 1; }));

	// Ogg Vorbis, then 56 kbit, 22.05 kHz, mono
	Locked(window, [&] {
		BMenu* encoders = window->EncoderPopup()->Menu()->Menu();
		for (int32 i = 0; i < encoders->CountItems(); i++) {
			if (strcmp(encoders->ItemAt(i)->Label(), "Ogg Vorbis") == 0)
				window->EncoderPopup()->SetActive(i, true);
		}
		window->FormatPopup()->SetActive(4, true);
		window->FormatPopup()->Menu()->Menu()->ItemAt(4)->Invoke();
	});
	EXPECT_TRUE(WaitFor([&] {
		return Locked(window, [&] {
			return strcmp(window->CommandControl()->Text(),
				"oggenc -Q -b 56 -") == 0;
		});
	})) << Locked(window, [&] {
		return std::string(window->CommandControl()->Text()); });
	Locked(window, [&] {
		EXPECT_EQ(B_CONTROL_ON, window->HalveBox()->Value());
		EXPECT_EQ(B_CONTROL_ON, window->MonoBox()->Value());
	});
	EXPECT_EQ(BString("lame -b 64 -f - -"), wrapper.Command());
	EXPECT_EQ(0, CountLogLines(window, "Stopping server"));
}


TEST_F(LoggerWindowTest, ClientRowsDisconnectAndRestart)
{
	// Downloads on: a Restart turns them off
	RunningServer server("lame -b 64 -f - -", 10, 1.0, true,
		MakeKeptLoggerWindow);
	server.name = "First Name";
	server.Start();
	LoggerWindow* window = sKeptWindow;
	ASSERT_NE(nullptr, window);
	ASSERT_TRUE(WaitFor([&] {
		return CountLogLines(window, "Waiting for clients") == 1; }));

	Client download(server.Port());
	download.Send("GET /0:0 HTTP/1.0\r\n\r\n");
	EXPECT_NE(std::string::npos, download.ReadAll(5000000).find("404 Not Found"));

	Client first(server.Port());
	first.Send(kStreamRequest);
	ASSERT_NE("", first.ReadHeader());
	// The answer goes out before the row is made: the rows keep the order
	// of the connections only if the second comes after the first's row
	ASSERT_TRUE(WaitFor([&] { return CountRows(window) == 1; }));
	Client second(server.Port());
	second.Send("GET / HTTP/1.0\r\n\r\n");
	ASSERT_NE("", second.ReadHeader());

	ASSERT_TRUE(WaitFor([&] { return CountRows(window) == 2; }));
	// The first client's row, made before the second connected
	const int32 named = 0;
	EXPECT_TRUE(std::regex_match(RowText(window, named), std::regex(
		"[0-9]{2}:[0-9]{2}:[0-9]{2} - 127\\.0\\.0\\.1 - windowtest/1\\.0")))
		<< RowText(window, named);
	EXPECT_TRUE(std::regex_match(RowText(window, 1 - named), std::regex(
		"[0-9:]{8} - 127\\.0\\.0\\.1 - \\(unknown client\\)")))
		<< RowText(window, 1 - named);
	EXPECT_EQ(1, CountLogLines(window,
		"Accepted connection from 127.0.0.1, client: windowtest/1.0"));
	EXPECT_EQ(1, CountLogLines(window,
		"Accepted connection from 127.0.0.1(unknown client)"));

	// The limit changes at once
	Locked(window, [&] {
		window->LimitSpin()->SetValue(7);
		window->LimitSpin()->Invoke();
	});
	EXPECT_TRUE(WaitFor([&] {
		return server.Wrapper()->ClientLimit() == 7; }));

	// Click the first client's row, then Disconnect
	BListView* list = window->ClientsView();
	BRect rowFrame = Locked(window, [&] { return list->ItemFrame(named); });
	TestDisplay::Click(ScreenCenter(list, rowFrame));
	ASSERT_TRUE(WaitFor([&] {
		return Locked(window, [&] { return list->CurrentSelection(); })
			== named;
	}));
	BView* disconnect = Locked(window, [&] {
		return window->FindView("Disconnect"); });
	ASSERT_NE(nullptr, disconnect);
	TestDisplay::Click(ScreenCenter(disconnect));

	EXPECT_TRUE(first.WaitForClose(20000000));
	ASSERT_TRUE(WaitFor([&] { return CountRows(window) == 1; }));
	EXPECT_NE(std::string::npos, RowText(window, 0).find("(unknown client)"));
	EXPECT_EQ(1, CountLogLines(window, "Lost client at 127.0.0.1 after "));
	EXPECT_EQ(1, CountLogLines(window, " seconds: disconnected"));
	EXPECT_TRUE(WaitFor([&] {
		return server.Wrapper()->ConnectionCount() == 1; }));

	// A new name, then Restart: the listener is let go, its row with it
	Locked(window, [&] { window->NameControl()->SetText("Window Radio"); });
	BView* restart = Locked(window, [&] {
		return window->FindView("Restart"); });
	ASSERT_NE(nullptr, restart);
	TestDisplay::Click(ScreenCenter(restart));

	EXPECT_TRUE(second.WaitForClose(20000000));
	EXPECT_TRUE(WaitFor([&] {
		return CountLogLines(window, "Waiting for clients on port "
			+ std::to_string(server.Port())) == 2;
	}));
	EXPECT_TRUE(WaitFor([&] { return CountRows(window) == 0; }));
	EXPECT_EQ(1, CountLogLines(window, "Stopping server"));
	EXPECT_EQ(1, CountLogLines(window, "Lost client"));

	Client third(server.Port());
	third.Send(kStreamRequest);
	std::string header = third.ReadHeader();
	EXPECT_NE(std::string::npos, header.find("icy-name:Window Radio\r\n"))
		<< header;
	EXPECT_TRUE(WaitFor([&] { return CountRows(window) == 1; }));

	Client forbidden(server.Port());
	forbidden.Send("GET /0:0 HTTP/1.0\r\n\r\n");
	EXPECT_NE(std::string::npos,
		forbidden.ReadAll(5000000).find("403 Forbidden"));
}


// The window's Restart sets the server up anew on its own thread while the
// player's thread keeps handing audio over.
TEST_F(LoggerWindowTest, RestartsWhileThePlayerFeedsTheEncoder)
{
	RunningServer server("lame -b 64 -f - -", 10, 4.0, false,
		MakeKeptLoggerWindow);
	server.Start();
	LoggerWindow* window = sKeptWindow;
	ASSERT_NE(nullptr, window);

	for (int restart = 1; restart <= 4; restart++) {
		ASSERT_TRUE(WaitFor([&] {
			return CountLogLines(window, "Waiting for clients") == restart;
		}));
		window->PostMessage(kMsgRestart);
	}
	ASSERT_TRUE(WaitFor([&] {
		return CountLogLines(window, "Waiting for clients") == 5; }));
	EXPECT_EQ(0, CountLogLines(window, "encoder failed"));

	// Still a working stream
	Client client(server.Port());
	client.Send(kStreamRequest);
	ASSERT_NE("", client.ReadHeader());
	EXPECT_EQ(4000u, client.ReadExactly(4000).size());
}

}	// namespace
