// The stream server under abusive clients, taken ports, failing encoders,
// restarts and stops.
#include <Message.h>
#include <OS.h>
#include <TempRoot.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "EncoderWrapper.h"
#include "MixerMute.h"
#include "ServerTestKit.h"

using namespace airtest;

namespace {

const char* kMP3Encoder = "lame -b 320 -f - -";
const char kGarbage[] = "\x16\x03\x01\x02\x00garbage\r\n\r\n";


std::string
StreamRequestText(const std::string& extra = "")
{
	return "GET / HTTP/1.0\r\nUser-Agent: airtest/1.0\r\n" + extra + "\r\n";
}


class StreamRobustness : public testing::Test {
protected:
	void SetUp() override
	{
		if (!HaveProgram("lame"))
			GTEST_SKIP() << "lame is not installed";
	}

	vxtest::TempRoot fRoot;
};


TEST_F(StreamRobustness, JunkConnectionsDoNotStallTheListeners)
{
	RunningServer server(kMP3Encoder, 400);
	server.Start();
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients"));
	Listener listener(server.Port(), StreamRequestText());
	ASSERT_EQ(0u, listener.Header().find("ICY 200 OK"));
	snooze(1000000);

	// 200 connections: idle, garbage, oversized headers and other methods
	std::vector<std::unique_ptr<Client>> junk;
	for (int i = 0; i < 200; i++) {
		junk.emplace_back(new Client(server.Port()));
		switch (i % 10) {
			case 0:
				break;
			case 1:
			case 2:
			case 3:
			case 4:
				junk.back()->Send(std::string(kGarbage, sizeof(kGarbage) - 1));
				break;
			case 5:
			case 6:
			case 7:
				junk.back()->Send("GET / HTTP/1.0\r\nX-Long: "
					+ std::string(5000, 'x'));
				break;
			default:
				junk.back()->Send("POST / HTTP/1.0\r\n\r\n");
				break;
		}
	}

	// The listener keeps getting the stream at its rate meanwhile
	int64 before = listener.Bytes();
	bigtime_t start = system_time();
	snooze(3000000);
	double seconds = (system_time() - start) / 1000000.0;
	double rate = (listener.Bytes() - before) / seconds;
	EXPECT_GT(rate, 40000 * 0.7) << rate << " bytes/s";

	// Every junk connection is ended by the server, unanswered
	start = system_time();
	for (auto& client : junk)
		EXPECT_TRUE(client->WaitForClose(15000000));
	// Idle ones when their request time runs out
	EXPECT_LT(system_time() - start, 8000000);
	EXPECT_EQ(1, server.Wrapper()->CountClients());

	// And a new listener is served at once
	Client late(server.Port());
	late.Send(StreamRequestText());
	EXPECT_EQ(0u, late.ReadHeader(3000000).find("ICY 200 OK"));
}


TEST_F(StreamRobustness, AListenerThatStopsReadingIsDroppedOnceTheRingPasses)
{
	// Eight times the playing speed: the ring passes sooner
	RunningServer server(kMP3Encoder, 10, 8.0);
	server.Start();
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients"));

	Client stuck(server.Port(), 4096);
	stuck.Send(StreamRequestText());
	ASSERT_EQ(0u, stuck.ReadHeader().find("ICY 200 OK"));
	Listener reading(server.Port(), StreamRequestText());

	EXPECT_TRUE(server.Window()->WaitForLog("Lost client at 127.0.0.1: "
		"timeout", 60000000));
	EXPECT_EQ(1, server.Wrapper()->CountClients());
	int64 bytes = reading.Bytes();
	snooze(500000);
	EXPECT_GT(reading.Bytes(), bytes);
}


TEST_F(StreamRobustness, ATakenPortMovesTheServerToTheNextOne)
{
	unsigned short port = FreePort(true);
	int taken = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	struct sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_port = htons(port);
	address.sin_addr.s_addr = htonl(INADDR_ANY);
	ASSERT_EQ(0, bind(taken, (struct sockaddr*)&address, sizeof(address)));
	ASSERT_EQ(0, listen(taken, 1));

	entry_ref ref;
	auto wrapper = std::make_unique<EncoderWrapper>(ref, nullptr,
		RecordingWindow::Make);
	BMessage settings;
	settings.AddString("command", kMP3Encoder);
	settings.AddInt32("port", port);
	settings.AddInt32("limit", 2);
	wrapper->SetConfig(&settings);
	std::unique_ptr<RecordingWindow> window(RecordingWindow::sLast);
	EXPECT_TRUE(window->WaitForLog("Error: port " + std::to_string(port)
		+ " not available"));
	EXPECT_TRUE(window->WaitForLog("Waiting for clients on port "
		+ std::to_string(port + 1)));
	BMessage reported;
	wrapper->GetConfig(&reported);
	int32 reportedPort = 0;
	EXPECT_EQ(B_OK, reported.FindInt32("port", &reportedPort));
	EXPECT_EQ(port + 1, reportedPort);

	Client client(port + 1);
	client.Send(StreamRequestText());
	EXPECT_EQ(0u, client.ReadHeader().find("ICY 200 OK"));
	client.Close();
	close(taken);

	// Nothing to bind at all: no listening on a port of the system's
	// choice, and the settings keep the configured port
	settings.ReplaceInt32("port", 70000);
	wrapper->SetConfig(&settings);
	EXPECT_TRUE(window->WaitForLog("Error: port not available"));
	EXPECT_TRUE(window->WaitForLog("Error: port 70009 not available"));
	wrapper->GetConfig(&reported);
	EXPECT_EQ(B_OK, reported.FindInt32("port", &reportedPort));
	EXPECT_EQ(70000, reportedPort);
	wrapper.reset();
}


TEST_F(StreamRobustness, StopEndsEveryConnectionAndThread)
{
	// The media kit's own threads, started by the mixer mute, stay
	ismuted();
	int threadsBefore = CountThreads();
	auto server = std::make_unique<RunningServer>(kMP3Encoder, 50, 1.0);
	server->Start();
	ASSERT_TRUE(server->Window()->WaitForLog("Waiting for clients"));

	std::vector<std::unique_ptr<Client>> streaming;
	for (int i = 0; i < 5; i++) {
		streaming.emplace_back(new Client(server->Port()));
		streaming.back()->Send(StreamRequestText());
		ASSERT_EQ(0u, streaming.back()->ReadHeader().find("ICY 200 OK"));
	}
	// Connections still being answered: their acceptors wait for a
	// request
	std::vector<std::unique_ptr<Client>> waiting;
	for (int i = 0; i < 5; i++) {
		waiting.emplace_back(new Client(server->Port()));
		waiting.back()->Send("GET / HTTP/1.0\r\n");
	}
	snooze(300000);

	bigtime_t start = system_time();
	server->Destroy();
	EXPECT_LT(system_time() - start, 3000000);

	for (auto& client : streaming)
		EXPECT_TRUE(client->WaitForClose(2000000));
	for (auto& client : waiting)
		EXPECT_TRUE(client->WaitForClose(2000000));
	// Sender, listener, acceptors and the encoder pipe's threads are gone
	bigtime_t deadline = system_time() + 2000000;
	while (CountThreads() > threadsBefore && system_time() < deadline)
		snooze(10000);
	EXPECT_EQ(threadsBefore, CountThreads()) << ThreadNames();
}


TEST_F(StreamRobustness, ARestartDropsTheListenersAndServesAnew)
{
	RunningServer server(kMP3Encoder, 10);
	server.Start();
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients"));
	Client before(server.Port());
	before.Send(StreamRequestText());
	ASSERT_EQ(0u, before.ReadHeader().find("ICY 200 OK"));

	BMessage settings;
	server.Settings(settings);
	server.Wrapper()->SetConfig(&settings);
	EXPECT_TRUE(before.WaitForClose(3000000));
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients", 10000000,
		2));

	Client after(server.Port());
	after.Send(StreamRequestText("Icy-MetaData: 1\r\n"));
	ASSERT_EQ(0u, after.ReadHeader().find("ICY 200 OK"));
	IcyReading reading;
	EXPECT_TRUE(ReadIcy(after, 1, reading));
}


TEST_F(StreamRobustness, EncoderFailuresStopTheServer)
{
	{
		// Cannot start
		entry_ref ref;
		auto wrapper = std::make_unique<EncoderWrapper>(ref, nullptr,
			RecordingWindow::Make);
		BMessage settings;
		settings.AddString("command", "no-such-encoder-anywhere -x");
		settings.AddInt32("port", FreePort());
		settings.AddInt32("limit", 2);
		wrapper->SetConfig(&settings);
		std::unique_ptr<RecordingWindow> window(RecordingWindow::sLast);
		EXPECT_TRUE(window->WaitForLog("Failed to start encoder", 10000000));
		EXPECT_NE(B_OK, wrapper->InitCheck());
		// Audio is ignored
		int16 frames[2048] = {};
		wrapper->EnqueueData(frames, 1024);
		wrapper.reset();
	}
	{
		// Ends on the first audio: the audio queued after it finds it gone.
		// (An encoder that ends before any audio may be found gone before
		// the first look at it.)
		entry_ref ref;
		auto wrapper = std::make_unique<EncoderWrapper>(ref, nullptr,
			RecordingWindow::Make);
		BMessage settings;
		settings.AddString("command", "head -c 1");
		settings.AddInt32("port", FreePort());
		settings.AddInt32("limit", 2);
		wrapper->SetConfig(&settings);
		std::unique_ptr<RecordingWindow> window(RecordingWindow::sLast);
		EXPECT_EQ(B_OK, wrapper->InitCheck());
		int16 frames[2048] = {};
		bigtime_t deadline = system_time() + 10000000;
		while (wrapper->InitCheck() == B_OK && system_time() < deadline) {
			wrapper->EnqueueData(frames, 1024);
			snooze(5000);
		}
		EXPECT_TRUE(window->WaitForLog("WARNING: encoder failed", 10000000));
		EXPECT_NE(B_OK, wrapper->InitCheck());
		wrapper.reset();
	}
}

}	// namespace
