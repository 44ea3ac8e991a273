// The stream server under a flood of connections that send nothing or
// send their request slowly, while real listeners come and go: connections
// from other loopback addresses stand for the flooding hosts.
#include <OS.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ServerTestKit.h"

using namespace airtest;

namespace {

const char* kMP3Encoder = "lame -b 320 -f - -";
// lame -b 320: the bytes a second of the stream
const double kStreamRate = 40000;
const std::string kRequest
	= "GET / HTTP/1.0\r\nUser-Agent: floodtest/1.0\r\n\r\n";


// Until stopped: an idle connection from one address every 50 ms, and
// from another a client that sends a header line every 300 ms and never
// ends its request.
class Flood {
public:
	Flood(unsigned short port)
		:
		fRunning(true)
	{
		fThread = std::thread([this, port] { _Run(port); });
	}

	~Flood()
	{
		fRunning = false;
		fThread.join();
	}

	int Opened() const { return fOpened; }

private:
	void _Run(unsigned short port)
	{
		std::vector<std::unique_ptr<Client>> idle;
		std::vector<std::unique_ptr<Client>> slow;
		bigtime_t nextSlowLine = system_time();
		for (int tick = 0; fRunning; tick++) {
			idle.emplace_back(new Client(port, 0, "127.0.0.2"));
			if (tick % 2 == 0) {
				slow.emplace_back(new Client(port, 0, "127.0.0.3"));
				slow.back()->Send("GET / HTTP/1.0\r\n");
			}
			fOpened += 1 + (tick % 2 == 0);
			if (system_time() >= nextSlowLine) {
				for (auto& client : slow)
					client->Send("X-Slow: header\r\n");
				nextSlowLine += 300000;
			}
			snooze(50000);
		}
	}

	std::atomic<bool> fRunning;
	std::atomic<int> fOpened{0};
	std::thread fThread;
};


class StreamFlood : public testing::Test {
protected:
	void SetUp() override
	{
		if (!HaveProgram("lame") || !HaveProgram("ffmpeg"))
			GTEST_SKIP() << "lame and ffmpeg are needed: scripts/install-deps";
	}

	vxtest::TempRoot fRoot;
};


TEST_F(StreamFlood, SilentAndSlowConnectionsDoNotKeepListenersOut)
{
	// A listener already there, one raw client at a time and ffmpeg, and
	// one place for a raw client that has left but is not yet noticed
	RunningServer server(kMP3Encoder, 4);
	server.Start();
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients"));
	Listener existing(server.Port(), kRequest);
	ASSERT_EQ(0u, existing.Header().find("ICY 200 OK"));

	Flood flood(server.Port());
	// Long enough for idle connections to have filled every place
	snooze(1500000);

	// ffmpeg gives up when no data comes within a second; it decodes two
	// seconds of the stream
	std::string url = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
	std::string decoded = fRoot.Path() + "/decoded.raw";
	std::atomic<int> ffmpegStatus{-2};
	std::thread ffmpeg([&] {
		ffmpegStatus = RunProgram({"ffmpeg", "-v", "error", "-nostdin",
			"-rw_timeout", "1000000", "-i", url, "-t", "2", "-f", "s16le",
			"-ac", "2", "-ar", "44100", decoded}, NULL, 30000000);
	});

	for (int i = 0; i < 4; i++) {
		SCOPED_TRACE("raw client " + std::to_string(i));
		bigtime_t start = system_time();
		Client client(server.Port());
		client.Send(kRequest);
		std::string header = client.ReadHeader(1000000);
		EXPECT_EQ(0u, header.find("ICY 200 OK")) << header;
		EXPECT_LT(system_time() - start, 1000000);
		// Two seconds of stream come at once (a new listener starts that
		// far behind), then the stream's rate
		start = system_time();
		std::string data = client.ReadExactly((size_t)(kStreamRate * 3.5),
			3000000);
		EXPECT_GE(data.size(), kStreamRate * 3 * 0.8)
			<< (system_time() - start) << " us";
	}

	double rate = existing.Rate(2000000);
	EXPECT_GT(rate, kStreamRate * 0.7) << rate << " bytes/s";

	ffmpeg.join();
	EXPECT_EQ(0, ffmpegStatus.load());
	std::string samples = ReadFile(decoded);
	EXPECT_GE(samples.size(), 44100u * 4 * 19 / 10);

	EXPECT_GT(flood.Opened(), 100);
	// The flooding addresses were held to their share; the listeners'
	// address was never refused
	EXPECT_TRUE(server.Window()->WaitForLog("Refused connection from "
		"127.0.0.2: too many waiting connections"));
	for (const std::string& line : server.Window()->Log())
		EXPECT_NE(0u, line.find("Refused connection from 127.0.0.1")) << line;
}


TEST_F(StreamFlood, SilentConnectionsAreClosedSoon)
{
	RunningServer server(kMP3Encoder, 3);
	server.Start();
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients"));

	// Within the per-address share: answered by acceptors, which end them
	// when their first byte does not come, and their places are free
	std::vector<std::unique_ptr<Client>> idle;
	for (const char* from : {"127.0.0.2", "127.0.0.3", "127.0.0.4"})
		idle.emplace_back(new Client(server.Port(), 0, from));
	bigtime_t start = system_time();
	for (auto& client : idle)
		EXPECT_TRUE(client->WaitForClose(4000000));
	EXPECT_LT(system_time() - start, 3000000);
	EXPECT_EQ(0, server.Wrapper()->ConnectionCount());

	// A request that has come holds its place under the limit
	std::vector<std::unique_ptr<Client>> listeners;
	for (int i = 0; i < 3; i++) {
		listeners.emplace_back(new Client(server.Port()));
		listeners.back()->Send(kRequest);
		EXPECT_EQ(0u, listeners.back()->ReadHeader().find("ICY 200 OK"));
	}
	Client refused(server.Port());
	refused.Send(kRequest);
	EXPECT_EQ(0u, refused.ReadAll().find("HTTP/1.0 500 500 Server Full"));
}

}	// namespace
