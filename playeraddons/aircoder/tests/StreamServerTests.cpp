// The stream server against real encoders and real HTTP and ICY clients on
// the loopback interface.
#include <Message.h>
#include <OS.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <sys/socket.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "ClientHandle.h"
#include "EncoderWrapper.h"
#include "ServerTestKit.h"

using namespace airtest;

namespace {

const char* kMP3Encoder = "lame -b 320 -f - -";
const char* kOggEncoder = "oggenc -Q -b 192 -";


std::string
StreamRequestText(const std::string& extra = "")
{
	return "GET / HTTP/1.0\r\nHost: 127.0.0.1\r\nUser-Agent: airtest/1.0\r\n"
		+ extra + "\r\n";
}


bool
Contains(const std::string& text, const std::string& part)
{
	return text.find(part) != std::string::npos;
}


class StreamServer : public testing::Test {
protected:
	void SetUp() override
	{
		for (const char* program : {"lame", "oggenc", "oggdec", "ffprobe",
				"ffmpeg", "curl"}) {
			ASSERT_TRUE(HaveProgram(program)) << program
				<< " is missing: run scripts/install-deps";
		}
	}

	vxtest::TempRoot fRoot;
};


TEST_F(StreamServer, IcyListenersGetTitlesEveryMetadataInterval)
{
	RunningServer server(kMP3Encoder);
	server.Start();
	EncoderWrapper* wrapper = server.Wrapper();
	wrapper->DoFileChange("First Song", "/boot/home/music/first.wav");
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients on port "
		+ std::to_string(server.Port())));

	Client client(server.Port());
	client.Send(StreamRequestText("Icy-MetaData: 1\r\n"));
	std::string header = client.ReadHeader();
	EXPECT_EQ(0u, header.find("ICY 200 OK\r\n")) << header;
	EXPECT_TRUE(Contains(header, "icy-name:Test Radio\r\n")) << header;
	EXPECT_TRUE(Contains(header, "icy-genre:Test Genre\r\n")) << header;
	EXPECT_TRUE(Contains(header, "icy-url:http://radio.test/\r\n")) << header;
	EXPECT_TRUE(Contains(header, "icy-metaint:32000\r\n")) << header;
	EXPECT_TRUE(Contains(header, "icy-br:")) << header;

	// The first block carries the title, the next ones are empty until the
	// song changes
	IcyReading reading;
	ASSERT_TRUE(ReadIcy(client, 3, reading));
	EXPECT_EQ("StreamTitle='First Song';", reading.blocks[0]);
	EXPECT_EQ("", reading.blocks[1]);
	EXPECT_EQ("", reading.blocks[2]);

	wrapper->DoFileChange("Second Song", "/boot/home/music/second.wav");
	ASSERT_TRUE(ReadIcy(client, 2, reading));
	EXPECT_EQ("StreamTitle='Second Song';", reading.blocks[3]);
	EXPECT_EQ("", reading.blocks[4]);

	// The stream bytes between the blocks are MP3 frames
	ASSERT_GE(reading.stream.size(), 5u * 32000);
	size_t sync = reading.stream.find('\xff');
	ASSERT_NE(std::string::npos, sync);
	EXPECT_EQ(0xe0, (uint8)reading.stream[sync + 1] & 0xe0);

	EXPECT_TRUE(server.Window()->WaitForLog(
		"Accepted connection from 127.0.0.1, client: airtest/1.0"));
}


TEST_F(StreamServer, RealPlayersReadAndDecodeTheStream)
{
	RunningServer server(kMP3Encoder);
	server.Start();
	server.Wrapper()->DoFileChange("Probe Song", "");
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients"));
	std::string url = "http://127.0.0.1:" + std::to_string(server.Port())
		+ "/";

	// ffprobe asks for metadata as real players do
	std::string output;
	EXPECT_EQ(0, RunProgram({"ffprobe", "-v", "error", "-show_entries",
		"format=format_name:format_tags:stream=codec_name,sample_rate", "-of",
		"default=noprint_wrappers=1", url}, &output, 20000000));
	EXPECT_TRUE(Contains(output, "format_name=mp3")) << output;
	EXPECT_TRUE(Contains(output, "codec_name=mp3")) << output;
	EXPECT_TRUE(Contains(output, "sample_rate=44100")) << output;
	EXPECT_TRUE(Contains(output, "TAG:icy-name=Test Radio")) << output;
	EXPECT_TRUE(server.Window()->WaitForLog("client: Lavf/"));

	// ffmpeg decodes two seconds of it: the tone is there
	std::string wav = fRoot.Path() + "/decoded.wav";
	EXPECT_EQ(0, RunProgram({"ffmpeg", "-v", "error", "-i", url, "-t", "2",
		"-ac", "1", "-f", "wav", wav}, NULL, 30000000));
	std::string decoded = ReadFile(wav);
	ASSERT_GT(decoded.size(), 44u + 2 * 44100);
	int crossings = 0;
	for (size_t i = 46; i + 1 < decoded.size(); i += 2) {
		int16 previous = (int16)((uint8)decoded[i - 2]
			| (uint8)decoded[i - 1] << 8);
		int16 current = (int16)((uint8)decoded[i] | (uint8)decoded[i + 1] << 8);
		if ((previous < 0) != (current < 0))
			crossings++;
	}
	// 440 Hz: about 880 crossings a second, some more for the noise
	double seconds = (decoded.size() - 44) / 2 / 44100.0;
	EXPECT_GT(crossings / seconds, 800) << crossings;

	// curl takes the ICY answer as HTTP and stores the plain stream
	std::string stored = fRoot.Path() + "/stored.mp3";
	RunProgram({"curl", "-s", "--http0.9", "-m", "2", "-o", stored, url},
		NULL, 10000000);
	std::string stream = ReadFile(stored);
	EXPECT_GT(stream.size(), 40000u);
	EXPECT_FALSE(Contains(stream, "StreamTitle"));
}


TEST_F(StreamServer, ListenersWithoutMetadataGetThePlainStream)
{
	RunningServer server(kMP3Encoder);
	server.Start();
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients"));

	// "Icy-MetaData: 0" and none at all: no interval, no blocks
	for (const char* extra : {"Icy-MetaData: 0\r\n", ""}) {
		Client client(server.Port());
		client.Send(StreamRequestText(extra));
		std::string header = client.ReadHeader();
		EXPECT_EQ(0u, header.find("ICY 200 OK\r\n")) << header;
		EXPECT_FALSE(Contains(header, "icy-metaint")) << header;
		std::string stream = client.ReadExactly(100000);
		ASSERT_EQ(100000u, stream.size());
		// No "StreamTitle" in the data
		EXPECT_FALSE(Contains(stream, "StreamTitle"));
	}
}


TEST_F(StreamServer, ARunningServerTakesManyListenersAtOnce)
{
	RunningServer server(kMP3Encoder, 20);
	server.Start();
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients"));

	// Each from a place of its own: the server keeps only a few waiting
	// connections from one address, and on a busy machine more than those
	// of one place could wait for their answers at once.
	std::vector<std::unique_ptr<Client>> clients;
	for (int i = 0; i < 12; i++) {
		std::string from = "127.0.2." + std::to_string(i + 1);
		clients.emplace_back(new Client(server.Port(), 0, from.c_str()));
		clients.back()->Send(StreamRequestText("Icy-MetaData:1\r\n"));
	}
	for (auto& client : clients) {
		std::string header = client->ReadHeader();
		ASSERT_EQ(0u, header.find("ICY 200 OK\r\n")) << header;
	}
	// Every one gets whole intervals of stream with its blocks
	for (auto& client : clients) {
		IcyReading reading;
		ASSERT_TRUE(ReadIcy(*client, 1, reading));
		EXPECT_EQ(1u, reading.blocks.size());
	}
	EXPECT_EQ(12, server.Wrapper()->CountClients());
}


TEST_F(StreamServer, ClientsBeyondTheLimitGetTheServerFullPage)
{
	RunningServer server(kMP3Encoder, 2);
	server.Start();
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients"));

	Client first(server.Port());
	first.Send(StreamRequestText());
	Client second(server.Port());
	second.Send(StreamRequestText());
	ASSERT_EQ(0u, first.ReadHeader().find("ICY 200 OK"));
	ASSERT_EQ(0u, second.ReadHeader().find("ICY 200 OK"));

	Client third(server.Port());
	std::string page = third.ReadAll();
	EXPECT_EQ(0u, page.find("HTTP/1.0 500 500 Server Full\r\n")) << page;
	EXPECT_TRUE(Contains(page, "Connection limit reached"));
	EXPECT_TRUE(server.Window()->WaitForLog(
		"Refused connection from 127.0.0.1: connection limit reached"));

	// A place that comes free is given again
	first.Close();
	bigtime_t deadline = system_time() + 10000000;
	while (server.Wrapper()->ConnectionCount() > 1 && system_time() < deadline)
		snooze(20000);
	Client fourth(server.Port());
	fourth.Send(StreamRequestText());
	EXPECT_EQ(0u, fourth.ReadHeader().find("ICY 200 OK"));
}


// The bytes of MPEG-1 layer III frames from the first frame found in the
// data on, while each frame is followed by the next one's header; where
// the chain breaks (data lost, doubled or out of order), "broken" says so.
size_t
ChainedMP3Bytes(const std::string& data, bool* broken)
{
	static const int kBitRates[16] = {0, 32, 40, 48, 56, 64, 80, 96, 112,
		128, 160, 192, 224, 256, 320, 0};
	static const int kSampleRates[4] = {44100, 48000, 32000, 0};
	auto frameAt = [&](size_t at) -> size_t {
		if (at + 4 > data.size())
			return 0;
		const uint8* header = (const uint8*)data.data() + at;
		// Sync, MPEG-1, layer III
		if (header[0] != 0xff || (header[1] & 0xfe) != 0xfa)
			return 0;
		int bitRate = kBitRates[header[2] >> 4];
		int sampleRate = kSampleRates[(header[2] >> 2) & 3];
		if (bitRate == 0 || sampleRate == 0)
			return 0;
		return 144000 * bitRate / sampleRate + ((header[2] >> 1) & 1);
	};
	*broken = false;
	// A header that three more follow is where the frames begin
	size_t start = 0;
	for (; start < data.size(); start++) {
		size_t at = start;
		int found = 0;
		for (size_t length; found < 4 && (length = frameAt(at)) > 0; found++)
			at += length;
		if (found == 4)
			break;
	}
	size_t at = start;
	while (at < data.size()) {
		size_t length = frameAt(at);
		if (length == 0) {
			// Only a frame cut off by the data's end may fail
			*broken = data.size() - at >= 4;
			break;
		}
		at += length;
	}
	return std::min(at, data.size()) - std::min(start, data.size());
}


TEST_F(StreamServer, ManyListenersGetTheStreamInOrderWhileOthersLeave)
{
	// Enough listeners for the sender to share them out among its threads
	const int kListeners = 160;
	const size_t kPart = 48000;
	RunningServer server(kMP3Encoder, kListeners + 10);
	server.Start();
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients"));

	std::vector<std::unique_ptr<Client>> clients;
	std::vector<std::string> received(kListeners);
	for (int i = 0; i < kListeners; i++) {
		// An address each: the server lets few connections of one address
		// wait for their request
		std::string from = "127.0.4." + std::to_string(i + 1);
		clients.emplace_back(new Client(server.Port(), 0, from.c_str()));
		ASSERT_TRUE(clients.back()->IsConnected()) << i;
		clients.back()->Send(StreamRequestText());
		ASSERT_EQ(0u, clients.back()->ReadHeader().find("ICY 200 OK")) << i;
	}
	for (int i = 0; i < kListeners; i++) {
		received[i] = clients[i]->ReadExactly(kPart);
		ASSERT_EQ(kPart, received[i].size()) << i;
	}
	EXPECT_EQ(kListeners, server.Wrapper()->CountClients());

	// Every other listener goes, at once, while the stream is being sent;
	// a reset makes the next send to it fail
	for (int i = 1; i < kListeners; i += 2) {
		struct linger reset = {1, 0};
		setsockopt(clients[i]->Socket(), SOL_SOCKET, SO_LINGER, &reset,
			sizeof(reset));
		clients[i]->Close();
	}
	for (int i = 0; i < kListeners; i += 2) {
		received[i] += clients[i]->ReadExactly(kPart);
		ASSERT_EQ(2 * kPart, received[i].size()) << i;
	}
	bigtime_t deadline = system_time() + 20000000;
	while (server.Wrapper()->CountClients() > kListeners / 2
		&& system_time() < deadline) {
		snooze(20000);
	}
	EXPECT_EQ(kListeners / 2, server.Wrapper()->CountClients());
	EXPECT_TRUE(server.Window()->WaitForLog("Lost client at 127.0.4.",
		10000000, kListeners / 2));

	// What each got is one run of whole frames, nothing lost, doubled or
	// out of place
	for (int i = 0; i < kListeners; i++) {
		bool broken;
		size_t chained = ChainedMP3Bytes(received[i], &broken);
		EXPECT_FALSE(broken) << "listener " << i;
		EXPECT_GT(chained, received[i].size() - 2000) << "listener " << i;
	}
}

}	// namespace


namespace {

TEST_F(StreamServer, OggLateListenersGetTheHeaderPagesThenWholePages)
{
	RunningServer server(kOggEncoder);
	server.Start();
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients"));
	// Late: the stream has long passed its header pages
	snooze(2000000);

	Client client(server.Port());
	client.Send(StreamRequestText("Icy-MetaData: 1\r\n"));
	std::string header = client.ReadHeader();
	EXPECT_EQ("HTTP/1.0 200 OK\r\n"
		"Content-Type: application/ogg\r\n"
		"ice-description: Aircoder stream-server plugin for Tunevar.\r\n"
		"ice-name: Test Radio\r\n"
		"ice-genre: Test Genre\r\n"
		"Server: Tunevar Aircoder\r\n"
		"ice-public:1\r\n\r\n", header);
	EXPECT_TRUE(server.Wrapper()->IsOgg());

	std::string stream = client.ReadExactly(60000);
	ASSERT_EQ(60000u, stream.size());
	std::string path = WriteTempFile(fRoot.Path(), "late.ogg", stream);

	// Valid from its first byte: every page follows the one before
	size_t offset = 0;
	int pages = 0;
	while (offset + 27 <= stream.size()) {
		ASSERT_EQ("OggS", stream.substr(offset, 4)) << "page " << pages;
		uint8 segments = stream[offset + 26];
		if (offset + 27 + segments > stream.size())
			break;
		size_t body = 0;
		for (int i = 0; i < segments; i++)
			body += (uint8)stream[offset + 27 + i];
		offset += 27 + segments + body;
		pages++;
	}
	EXPECT_GT(pages, 5);
	EXPECT_EQ(std::string("\x01vorbis", 7), stream.substr(28, 7));

	std::string output;
	EXPECT_EQ(0, RunProgram({"ffprobe", "-v", "error", "-show_entries",
		"stream=codec_name,sample_rate,channels", "-of",
		"default=noprint_wrappers=1", path}, &output));
	EXPECT_TRUE(Contains(output, "codec_name=vorbis")) << output;
	EXPECT_TRUE(Contains(output, "sample_rate=44100")) << output;
	EXPECT_TRUE(Contains(output, "channels=2")) << output;

	std::string wav = fRoot.Path() + "/late.wav";
	EXPECT_EQ(0, RunProgram({"oggdec", "-Q", "-o", wav, path}, NULL));
	// What came decodes: more than a second of audio
	EXPECT_GT(ReadFile(wav).size(), 44u + 176400u);
}


TEST_F(StreamServer, HeaderOnlyAnswersRefusalsAndPlayers)
{
	RunningServer server(kMP3Encoder);
	server.Start();
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients"));

	{
		Client client(server.Port());
		client.Send("HEAD / HTTP/1.0\r\nUser-Agent: x\r\n\r\n");
		EXPECT_EQ("HTTP/1.0 200 OK\r\nContent-type: audio/x-mpeg\r\n"
			"Server: BeOS/Tunevar\r\n\r\n", client.ReadAll());
	}
	{
		Client client(server.Port());
		client.Send("GET / HTTP/1.0\r\nUser-Agent: Mozilla/4.0 (compatible; "
			"MSIE 6.0; Windows NT 5.1)\r\n\r\n");
		std::string page = client.ReadAll();
		EXPECT_EQ(0u, page.find("HTTP/1.0 500 405 Not Allowed\r\n")) << page;
		EXPECT_TRUE(Contains(page,
			"Please use an mp3-player, not a web-browser"));
	}
	{
		Client client(server.Port());
		client.Send("GET / HTTP/1.0\r\nUser-Agent: "
			"Windows-Media-Player/9.00.00.2980\r\n\r\n");
		EXPECT_EQ("", client.ReadAll());
	}
	{
		Client client(server.Port());
		client.Send("GET / HTTP/1.0\r\nIcy-MetaData: 1\r\nUser-Agent: "
			"NSPlayer/9.0.0.2980\r\n\r\n");
		std::string header = client.ReadHeader();
		EXPECT_EQ(0u, header.find("HTTP/1.0 200 OK\r\n"
			"Content-Type: audio/mpeg\r\n")) << header;
		EXPECT_FALSE(Contains(header, "icy-metaint"));
		// The stream from its very first bytes, without blocks
		std::string stream = client.ReadExactly(40000);
		ASSERT_EQ(40000u, stream.size());
		EXPECT_FALSE(Contains(stream, "StreamTitle"));
	}
	// A request that is no GET is not answered
	{
		Client client(server.Port());
		client.Send("SOURCE / ICE/1.0\r\n\r\n");
		EXPECT_EQ("", client.ReadAll());
	}
}
}	// namespace
