// Playlist downloads through the stream server, with the player's
// playlists in this process.
#include <Entry.h>
#include <TempRoot.h>

#include <TunevarController.h>

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "ServerTestKit.h"
#include "TunevarHost.h"

using namespace airtest;

namespace {

bool
Contains(const std::string& text, const std::string& part)
{
	return text.find(part) != std::string::npos;
}


class StreamDownloads : public testing::Test {
protected:
	void SetUp() override
	{
		if (!HaveProgram("lame"))
			GTEST_SKIP() << "lame is not installed";
		// A song whose name needs encoding, and one that vanishes
		fSong = std::string(100000, '\0');
		for (size_t i = 0; i < fSong.size(); i++)
			fSong[i] = (char)(i * 7 + i / 256);
		std::string folder = fRoot.HostPath("/boot/home");
		WriteTempFile(folder, "My Song #1.mp3", fSong);
		WriteTempFile(folder, "gone.mp3", "x");

		fPlaylist = fHost.AddPlaylist();
		entry_ref ref;
		ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/My Song #1.mp3", &ref));
		ASSERT_EQ(B_OK, fPlaylist->Add(ref));
		ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/gone.mp3", &ref));
		ASSERT_EQ(B_OK, fPlaylist->Add(ref));
		unlink(fRoot.HostPath("/boot/home/gone.mp3").c_str());

		char address[32];
		snprintf(address, sizeof(address), "/%x:0", (unsigned)fPlaylist->ID());
		fAddress = address;
	}

	std::string Get(unsigned short port, const std::string& path,
		const char* method = "GET")
	{
		Client client(port);
		client.Send(std::string(method) + " " + path
			+ " HTTP/1.0\r\nUser-Agent: airtest/1.0\r\n\r\n");
		return client.ReadAll();
	}

	// Adds a file of the given size to the playlist; the path that
	// downloads it.
	std::string AddSong(const std::string& name, size_t size,
		std::string* data)
	{
		data->resize(size);
		for (size_t i = 0; i < size; i++)
			(*data)[i] = (char)(i * 13 + i / 1000);
		WriteTempFile(fRoot.HostPath("/boot/home"), name, *data);
		entry_ref ref;
		EXPECT_EQ(B_OK, get_ref_for_path(("/boot/home/" + name).c_str(),
			&ref));
		int32 index = fPlaylist->CountItems();
		EXPECT_EQ(B_OK, fPlaylist->Add(ref));
		char address[32];
		snprintf(address, sizeof(address), "/%x:%x/",
			(unsigned)fPlaylist->ID(), (unsigned)index);
		return address + name;
	}

	vxtest::TempRoot fRoot;
	TunevarHost fHost;
	PlaylistPtr fPlaylist;
	std::string fSong;
	std::string fAddress;
};


TEST_F(StreamDownloads, AllowedDownloadsRedirectThenSendTheFile)
{
	RunningServer server("lame -b 64 - -", 10, 1.0, true);
	server.Start();
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients"));

	// The address alone: redirected to the file's name, encoded
	std::string location = fAddress + "/My%20Song%20%231.mp3";
	EXPECT_EQ("HTTP/1.0 302 Moved Temporarily\r\nLocation: " + location
		+ "\r\n\r\n", Get(server.Port(), fAddress));

	// The name in the path: the file, byte for byte
	std::string expectedHeader = "HTTP/1.0 200 OK\r\nContent-type: audio/x-mpeg"
		"\r\nContent-Length: 100000\r\nServer: BeOS/Tunevar\r\n\r\n";
	EXPECT_EQ(expectedHeader + fSong, Get(server.Port(), location));
	EXPECT_TRUE(server.Window()->WaitForLog(
		"Download of 'My Song #1.mp3' started."));
	EXPECT_EQ(expectedHeader, Get(server.Port(), location, "HEAD"));

	// A real client follows the redirect
	if (HaveProgram("curl")) {
		std::string path = fRoot.Path() + "/downloaded";
		EXPECT_EQ(0, RunProgram({"curl", "-s", "-L", "-o", path,
			"http://127.0.0.1:" + std::to_string(server.Port()) + fAddress},
			NULL));
		EXPECT_EQ(fSong, ReadFile(path));
	}

	// Missing playlist or item: not found; a vanished file: no answer
	EXPECT_EQ(0u, Get(server.Port(), "/7fff0000:0").find(
		"HTTP/1.0 500 404 Not Found\r\n"));
	std::string item9 = fAddress.substr(0, fAddress.size() - 1) + "9";
	EXPECT_EQ(0u, Get(server.Port(), item9).find(
		"HTTP/1.0 500 404 Not Found\r\n"));
	std::string gone = fAddress.substr(0, fAddress.size() - 1)
		+ "1/gone.mp3-with-a-long-enough-name";
	EXPECT_EQ("", Get(server.Port(), gone));
}


TEST_F(StreamDownloads, RefusedWhenDownloadsAreOff)
{
	RunningServer server("lame -b 64 - -", 10, 1.0, false);
	server.Start();
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients"));
	for (std::string path : {fAddress, fAddress + "/My%20Song%20%231.mp3"}) {
		std::string page = Get(server.Port(), path);
		EXPECT_EQ(0u, page.find("HTTP/1.0 500 403 Forbidden\r\n")) << page;
		EXPECT_TRUE(Contains(page, "downloading has been disabled"));
	}
}

TEST_F(StreamDownloads, ASlowRequestStillGetsTheWholeFileAtANormalPace)
{
	RunningServer server("lame -b 64 - -", 10, 1.0, true);
	server.Start();
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients"));
	std::string song;
	std::string path = AddSong("a-song-with-a-long-enough-name.mp3", 300000,
		&song);

	// The request takes most of its time to arrive; the reader then takes
	// 48 KB a second through a small window, so sends wait for it
	Client client(server.Port(), 16384);
	std::string request = "GET " + path
		+ " HTTP/1.0\r\nUser-Agent: airtest/1.0\r\nAccept: */*\r\n\r\n";
	size_t piece = request.size() / 5 + 1;
	for (size_t sent = 0; sent < request.size(); sent += piece) {
		if (sent > 0)
			snooze(1100000);
		client.Send(request.substr(sent, piece));
	}
	std::string header = client.ReadHeader();
	ASSERT_EQ(0u, header.find("HTTP/1.0 200 OK")) << header;
	EXPECT_TRUE(Contains(header, "Content-Length: 300000\r\n"));
	std::string body;
	while (body.size() < song.size()) {
		std::string data = client.ReadExactly(
			std::min((size_t)49152, song.size() - body.size()), 10000000);
		if (data.empty())
			break;
		body += data;
		snooze(1000000);
	}
	EXPECT_EQ(song.size(), body.size());
	EXPECT_TRUE(body == song);
	EXPECT_TRUE(client.WaitForClose(5000000));
}


TEST_F(StreamDownloads, SlowDownloadersAreDropped)
{
	RunningServer server("lame -b 64 - -", 10, 1.0, true);
	server.Start();
	ASSERT_TRUE(server.Window()->WaitForLog("Waiting for clients"));
	std::string song;
	std::string path = AddSong("a-big-song-with-a-long-enough-name.mp3",
		8000000, &song);

	// Bytes read every half second: none, and a trickle far below any
	// listener's rate
	const std::vector<size_t> kPaces = {0, 1024};
	std::vector<std::unique_ptr<Client>> clients;
	for (size_t pace : kPaces) {
		clients.emplace_back(new Client(server.Port(), 4096));
		clients.back()->Send("GET " + path
			+ " HTTP/1.0\r\nUser-Agent: airtest/1.0\r\n\r\n");
		EXPECT_EQ(0u, clients.back()->ReadHeader().find("HTTP/1.0 200 OK"))
			<< pace;
	}
	std::atomic<bool> reading{true};
	std::thread trickle([&] {
		while (reading) {
			clients[1]->ReadExactly(kPaces[1], 100000);
			snooze(500000);
		}
	});
	bool dropped = server.Window()->WaitForLog("Download of "
		"'a-big-song-with-a-long-enough-name.mp3' stopped: too slow.",
		40000000, 2);
	reading = false;
	trickle.join();
	EXPECT_TRUE(dropped);
	// Each got a part of the file, and the server let both connections go
	for (auto& client : clients)
		EXPECT_LT(client->ReadAll(10000000).size(), song.size());
	bigtime_t deadline = system_time() + 5000000;
	while (server.Wrapper()->ConnectionCount() > 0
		&& system_time() < deadline) {
		snooze(10000);
	}
	EXPECT_EQ(0, server.Wrapper()->ConnectionCount());
}

}	// namespace
