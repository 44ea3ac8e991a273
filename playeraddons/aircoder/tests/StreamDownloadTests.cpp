// Playlist downloads through the stream server, with the player's
// playlists in this process.
#include <Entry.h>
#include <TempRoot.h>

#include <TunevarController.h>

#include <gtest/gtest.h>

#include <string>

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

}	// namespace
