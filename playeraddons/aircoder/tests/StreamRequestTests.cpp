// Requests as players, browsers and abusers send them.
#include "StreamRequest.h"

#include <NetEndpoint.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

namespace {

// Runs request texts through ParseRequest and checks the StreamRequest it fills, then runs
// ReadRequest over real loopback connections. The parser tests mostly walk tables of cases whose
// texts have bare line feeds and end in an empty line, the form ReadRequest delivers after
// dropping carriage returns. The socket tests write raw bytes to the peer of a SocketPair and read
// them through the server's endpoint, checking both the status and the collected text.
struct MetadataCase {
	const char* header;
	bool wanted;
};

TEST(StreamRequest, IcyMetadataIsRecognisedAsPlayersSendIt)
{
	// The name matches in any case and blanks around the value are skipped, but the value must be
	// exactly 1: "10" begins with it and still fails. "X-Icy-MetaData" shows that the name must
	// start the line.
	const MetadataCase cases[] = {
		{"Icy-MetaData:1", true},
		{"Icy-MetaData: 1", true},
		{"icy-metadata:\t1 ", true},
		{"ICY-METADATA:  1", true},
		{"Icy-MetaData: 0", false},
		{"Icy-MetaData: 10", false},
		{"X-Icy-MetaData: 1", false},
		{"Accept: */*", false},
	};
	for (const MetadataCase& test : cases) {
		// The tested header stands between two others, so it is found neither as the first nor as
		// the last header line.
		std::string text = std::string("GET / HTTP/1.0\nHost: x\n")
			+ test.header + "\nUser-Agent: mpg123/1.31\n\n";
		StreamRequest request;
		ASSERT_EQ(B_OK, ParseRequest(text.c_str(), request));
		EXPECT_EQ(test.wanted, request.wantsMetadata) << test.header;
	}
}


TEST(StreamRequest, FirstLineAndHeaderLinesAreRead)
{
	// One request object serves all calls here, so each parse must overwrite what the one before
	// left.
	StreamRequest request;
	EXPECT_EQ(B_OK, ParseRequest("GET /stream HTTP/1.0\n\n", request));
	EXPECT_EQ("/stream", request.path);
	EXPECT_FALSE(request.isHead);
	EXPECT_FALSE(request.hasUserAgent);
	EXPECT_EQ(kIcyPlayer, request.kind);

	// The request line is no header line
	EXPECT_EQ(B_OK, ParseRequest("GET /User-Agent:x HTTP/1.0\n\n", request));
	EXPECT_FALSE(request.hasUserAgent);

	EXPECT_EQ(B_OK, ParseRequest("HEAD / HTTP/1.0\n\n", request));
	EXPECT_TRUE(request.isHead);
	// The stored text turns HEAD into GET, so isHead is what tells the two apart afterwards.
	EXPECT_EQ("GET / HTTP/1.0\n\n", request.text);

	// Only GET and HEAD requests for a path
	for (const char* bad : {"POST / HTTP/1.0\n\n", "SOURCE / ICE/1.0\n\n",
			"get / HTTP/1.0\n\n", "GET\n\n", "GET  HTTP/1.0\n\n",
			"GET x HTTP/1.0\n\n", "\n\n", ""}) {
		// The method is case-sensitive and the path must be present and start with a slash. The
		// two blanks in "GET  HTTP/1.0" leave the path empty.
		EXPECT_EQ(B_BAD_VALUE, ParseRequest(bad, request)) << bad;
	}
}


// In rows where download is false the other expectations are fillers, as the test doesn't compare
// them.
struct DownloadCase {
	const char* line;
	bool download;
	int32 playlist;
	int32 item;
	bool namesFile;
};

TEST(StreamRequest, DownloadAddressesAreTwoHexadecimalNumbers)
{
	// Both numbers are hexadecimal without a sign: 1a is 26, and ffffffff fills all 32 bits and so
	// reads as -1 in an int32. Nine digits are refused, while a stray character after the second
	// number, as in 1:3x, is ignored. A name after the numbers does not by itself set namesFile:
	// a.mp3 leaves it false, and so does the long name without a protocol version behind it.
	const DownloadCase cases[] = {
		{"GET /1a:3 HTTP/1.0", true, 0x1a, 3, false},
		{"GET /1A:ff HTTP/1.0", true, 0x1a, 0xff, false},
		{"GET /1a:3/a.mp3 HTTP/1.0", true, 0x1a, 3, false},
		{"GET /1a:3/a%20long%20name.mp3 HTTP/1.0", true, 0x1a, 3, true},
		{"GET /1a:3/a%20long%20name.mp3", true, 0x1a, 3, false},
		{"GET /0:0", true, 0, 0, false},
		{"GET /1a HTTP/1.0", false, 0, 0, false},
		{"GET /zz:1 HTTP/1.0", false, 0, 0, false},
		{"GET /-1:3 HTTP/1.0", false, 0, 0, false},
		{"GET / 1:3 HTTP/1.0", false, 0, 0, false},
		{"GET /1:3x HTTP/1.0", true, 1, 3, false},
		{"GET /123456789:1 HTTP/1.0", false, 0, 0, false},
		{"GET /ffffffff:7fffffff HTTP/1.0", true, -1, 0x7fffffff, false},
	};
	for (const DownloadCase& test : cases) {
		std::string text = std::string(test.line) + "\n\n";
		StreamRequest request;
		// An address that is no download is still a valid request, so parsing must succeed for
		// every row.
		ASSERT_EQ(B_OK, ParseRequest(text.c_str(), request)) << test.line;
		EXPECT_EQ(test.download, request.isDownload) << test.line;
		if (!test.download)
			continue;
		EXPECT_EQ(test.playlist, request.playlist) << test.line;
		EXPECT_EQ(test.item, request.item) << test.line;
		EXPECT_EQ(test.namesFile, request.namesFile) << test.line;
	}
}


// The agent is what the client sends, cleaned is what userAgent must hold after parsing.
struct AgentCase {
	const char* agent;
	const char* cleaned;
	client_kind kind;
};

TEST(StreamRequest, UserAgentsAreCleanedAndClassified)
{
	// The "compatible" form is reduced to what follows that word inside the parentheses, while the
	// Firefox agent stays whole. For Tunevar the slash becomes a blank.
	const AgentCase cases[] = {
		{"Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1)",
			"MSIE 6.0; Windows NT 5.1", kWebBrowser},
		{"Mozilla/5.0 (X11; Linux x86_64) Firefox/115.0",
			"Mozilla/5.0 (X11; Linux x86_64) Firefox/115.0", kWebBrowser},
		{"Lynx/2.9", "Lynx/2.9", kWebBrowser},
		{"NSPlayer/9.0.0.2980", "NSPlayer/9.0.0.2980", kMediaPlayer},
		{"Windows-Media-Player/9.00.00.2980",
			"Windows-Media-Player/9.00.00.2980", kMediaPlayerProbe},
		{"Tunevar/5.1 (BeOS)", "Tunevar 5.1 (BeOS)", kIcyPlayer},
		{"Lavf/59.27.100", "Lavf/59.27.100", kIcyPlayer},
		{"mpv 0.35.1", "mpv 0.35.1", kIcyPlayer},
		{"WinampMPEG/2.7", "WinampMPEG/2.7", kIcyPlayer},
	};
	for (const AgentCase& test : cases) {
		// The three blanks after the colon must not show up in userAgent.
		std::string text = std::string("GET / HTTP/1.0\nUser-Agent:   ")
			+ test.agent + "\n\n";
		StreamRequest request;
		ASSERT_EQ(B_OK, ParseRequest(text.c_str(), request)) << test.agent;
		EXPECT_TRUE(request.hasUserAgent);
		EXPECT_EQ(test.cleaned, request.userAgent) << test.agent;
		EXPECT_EQ(test.kind, request.kind) << test.agent;
	}

	// Older versions of the player: this agent with these headers in this
	// order
	StreamRequest request;
	ASSERT_EQ(B_OK, ParseRequest("GET / HTTP/1.0\nUser-Agent: WinampMPEG/2.7"
		"\nAccept: */*\nhost: a\n\n", request));
	EXPECT_EQ("Tunevar <=4.6", request.userAgent);
	// The same agent with Host in front keeps its own name, so the agent alone is not enough to be
	// taken for an old player.
	ASSERT_EQ(B_OK, ParseRequest("GET / HTTP/1.0\nHost: a\nUser-Agent: "
		"WinampMPEG/2.7\nAccept: */*\n\n", request));
	EXPECT_EQ("WinampMPEG/2.7", request.userAgent);
}


// A connected pair on the loopback: the server's endpoint and the peer.
struct SocketPair {
	// Everything runs on one thread: connect() can finish before Accept() is called because the
	// listening socket queues the connection. Fatal assertions cannot be used in a constructor, so
	// a failed step is recorded and the rest still runs.
	SocketPair()
	{
		// Port 0 lets the system pick a free port, which is read back below for the peer to
		// connect to.
		EXPECT_EQ(B_OK, listener.Bind(0));
		EXPECT_EQ(B_OK, listener.Listen(1));
		unsigned short port;
		listener.LocalAddr().GetAddr(NULL, &port);
		peer = socket(AF_INET, SOCK_STREAM, 0);
		struct sockaddr_in address = {};
		address.sin_family = AF_INET;
		address.sin_port = htons(port);
		address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
		EXPECT_EQ(0, connect(peer, (struct sockaddr*)&address,
			sizeof(address)));
		server.reset(listener.Accept(5000));
		EXPECT_NE(nullptr, server);
	}

	~SocketPair()
	{
		// A test that closes the peer itself must set it to -1, or the same descriptor number
		// would be closed twice.
		if (peer >= 0)
			close(peer);
	}

	void Send(const std::string& text)
	{
		// The text goes out in a single write, and a short write counts as a failure. ASSERT_EQ
		// leaves only this method, not the calling test.
		ASSERT_EQ((ssize_t)text.size(), write(peer, text.data(), text.size()));
	}

	BNetEndpoint listener;
	int peer = -1;
	std::unique_ptr<BNetEndpoint> server;
};


TEST(ReadRequest, EndsAtTheEmptyLineWithCarriageReturnsDropped)
{
	SocketPair pair;
	pair.Send("GET / HTTP/1.0\r\nIcy-MetaData: 1\r\n\r\nignored");
	BString text;
	EXPECT_EQ(B_OK, ReadRequest(pair.server.get(), text));
	// Only the start is compared, so the test leaves open whether bytes received after the empty
	// line stay in the text.
	EXPECT_TRUE(text.FindFirst("GET / HTTP/1.0\nIcy-MetaData: 1\n\n") == 0)
		<< text.String();
}


TEST(ReadRequest, ARequestInPiecesIsPutTogether)
{
	SocketPair pair;
	// The pieces split the method and the carriage return from its line feed. The pauses make it
	// likely that each arrives in a read of its own while ReadRequest waits on the main thread.
	std::thread writer([&] {
		for (const char* piece : {"GE", "T / HTTP/1.0\r", "\n", "\r\n"}) {
			pair.Send(piece);
			usleep(20000);
		}
	});
	BString text;
	EXPECT_EQ(B_OK, ReadRequest(pair.server.get(), text));
	// The thread uses the pair by reference and must be joined before the pair goes out of scope.
	writer.join();
	EXPECT_EQ("GET / HTTP/1.0\n\n", text);
}


TEST(ReadRequest, AbusiveRequestsAreRefused)
{
	// The text is shared by all blocks, so ReadRequest also meets a string that was filled before.
	// Each block has its own connection, closed at its end.
	BString text;
	{
		// Oversized: header lines without end
		SocketPair pair;
		// 4016 bytes without an empty line must be refused for their size instead of waiting for
		// more, and the text stays within 2000 bytes.
		pair.Send("GET / HTTP/1.0\r\n" + std::string(4000, 'x'));
		EXPECT_EQ(B_BAD_VALUE, ReadRequest(pair.server.get(), text));
		EXPECT_LE(text.Length(), 2000);
	}
	{
		// Silent after a start: time-out for the whole request
		SocketPair pair;
		pair.Send("GET / HTTP/1.0\r\n");
		bigtime_t start = system_time();
		// The limit is in microseconds: 0.1 seconds here. The call may not give up earlier, and
		// the upper bound of 2 seconds leaves room for a busy machine.
		EXPECT_EQ(B_TIMED_OUT, ReadRequest(pair.server.get(), text, 100000));
		EXPECT_GE(system_time() - start, 100000);
		EXPECT_LT(system_time() - start, 2000000);
	}
	{
		// Closed half-way
		SocketPair pair;
		pair.Send("GET / HTTP/1.0\r\n");
		close(pair.peer);
		pair.peer = -1;
		// A peer that hangs up gives a status different from both the time-out and the malformed
		// request.
		EXPECT_EQ(B_ERROR, ReadRequest(pair.server.get(), text));
	}
	{
		// A NUL inside
		SocketPair pair;
		// The explicit length keeps what follows the NUL; made from the literal alone, the string
		// would end after "GET /".
		pair.Send(std::string("GET /\0x HTTP/1.0\r\n\r\n", 21));
		EXPECT_EQ(B_BAD_VALUE, ReadRequest(pair.server.get(), text));
	}
}

}	// namespace
