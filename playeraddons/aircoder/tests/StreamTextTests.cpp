// Answer texts, metadata blocks, bit rates, Ogg headers and frame placing.
#include "FitRectOnScreen.h"
#include "IcyMetadata.h"
#include "StreamAnswers.h"
#include "StreamFormat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Checks the helpers that build answers, metadata blocks and window frames or inspect stream data,
// without a server or a connection. Expected answers are mostly written out byte for byte, because
// clients parse exactly these bytes; where only one part matters, its position in the text is
// checked. The Ogg tests make their own pages with OggPage and join them into streams, so the
// lengths can be worked out by hand.
TEST(StreamAnswers, ErrorPagesFollowOneTemplate)
{
	std::string expected =
		"HTTP/1.0 500 500 Server Full\r\n"
		"Server: BeOS/Tunevar\r\n"
		"\r\n"
		"<HTML>\r\n"
		"<HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; "
			"charset=UTF-8\"><TITLE>500 Server Full</TITLE></HEAD>\r\n"
		"<BODY BGCOLOR=\"#FFFFFF\">\r\n"
		"<FONT SIZE=\"+3\">Connection limit reached<P></FONT><BR><BR><BR>\r\n"
		"<P><HR>Aircoder streaming server, powered by <A HREF=\""
			+ std::string(kPlayerWebPage) + "\">Tunevar</A>\r\n"
		"</BODY>\r\n"
		"</HTML>\r\n";
	EXPECT_EQ(expected, ServerFullPage().String());
	// Position 0 means the page begins with this status line; the shared body is compared in full
	// only once, above.
	EXPECT_EQ(0, ForbiddenPage().FindFirst("HTTP/1.0 500 403 Forbidden\r\n"));
	EXPECT_EQ(0, NotFoundPage().FindFirst("HTTP/1.0 500 404 Not Found\r\n"));
	EXPECT_EQ(0, NotAllowedPage().FindFirst(
		"HTTP/1.0 500 405 Not Allowed\r\n"));
	EXPECT_GT(NotAllowedPage().FindFirst(
		"Please use an mp3-player, not a web-browser"), 0);
}


TEST(StreamAnswers, StreamAnswersCarryTheStationSafely)
{
	EXPECT_EQ(std::string("ICY 200 OK\r\n"
		"icy-notice1:<BR>Aircoder stream-server plugin for Tunevar.\r\n"
		"icy-notice2:Tunevar, the number one streaming server for BeOS."
			"<BR><BR>\r\n"
		"icy-name:Radio\r\n"
		"icy-genre:Jazz\r\n"
		"icy-url:http://x/\r\n"
		"icy-pub:1\r\n"
		"icy-br:128\r\n"
		"icy-metaint:32000\r\n"
		"\r\n"), IcyAnswer("Radio", "Jazz", "http://x/", 128, true).String());
	// FindFirst returns -1 when nothing is found. An interval announced without blocks in the
	// stream would make players cut audio out as metadata.
	EXPECT_EQ(-1, IcyAnswer("a", "b", "c", 64, false).FindFirst("metaint"));

	EXPECT_EQ(std::string("HTTP/1.0 200 OK\r\n"
		"Content-Type: application/ogg\r\n"
		"ice-description: Aircoder stream-server plugin for Tunevar.\r\n"
		"ice-name: Radio\r\n"
		"ice-genre: Jazz\r\n"
		"Server: Tunevar Aircoder\r\n"
		"ice-public:1\r\n\r\n"), HttpAnswer(true, "Radio", "Jazz").String());
	// The first argument selects the content type: Ogg when true, MPEG audio when false.
	EXPECT_GT(HttpAnswer(false, "a", "b").FindFirst(
		"Content-Type: audio/mpeg\r\n"), 0);

	// A line break in a setting cannot add a header line
	BString answer = IcyAnswer("Radio\r\nSet-Cookie: x", "a\nb", "u\r", 64,
		false);
	// Carriage returns and line feeds are dropped, not replaced, so "Set-Cookie: x" ends up as a
	// harmless tail of the name on the same line.
	EXPECT_GT(answer.FindFirst("icy-name:RadioSet-Cookie: x\r\n"), 0);
	EXPECT_GT(answer.FindFirst("icy-genre:ab\r\n"), 0);
	EXPECT_GT(answer.FindFirst("icy-url:u\r\n"), 0);
}


// Encoding works on single bytes: the two-byte é becomes %C3%A9, while ~ _ - and . stay as they
// are.
TEST(StreamAnswers, FixedAnswersAndRedirects)
{
	EXPECT_EQ("HTTP/1.0 200 OK\r\nContent-type: audio/x-mpeg\r\n"
		"Server: BeOS/Tunevar\r\n\r\n", HeadAnswer());
	EXPECT_EQ("HTTP/1.0 200 OK\r\nContent-type: audio/x-mpeg\r\n"
		"Content-Length: 1234\r\nServer: BeOS/Tunevar\r\n\r\n",
		DownloadAnswer(1234));
	// A negative size stands for an unknown length, and the header is then left out.
	EXPECT_EQ(-1, DownloadAnswer(-1).FindFirst("Content-Length"));

	// Only the file name is encoded; the address before it keeps its slash and colon.
	EXPECT_EQ("HTTP/1.0 302 Moved Temporarily\r\n"
		"Location: /1a:3/My%20Song.mp3\r\n\r\n",
		RedirectAnswer("/1a:3", "My Song.mp3"));
	// Every byte that could end the line or change the path is encoded
	EXPECT_EQ("a%0D%0Ab%2F..%2Fc%3F%25%C3%A9~_-.",
		PercentEncode("a\r\nb/../c?%\xc3\xa9~_-."));
}


TEST(IcyMetadata, BlocksArePaddedToSixteenAndTitlesCutOnCharacters)
{
	uint8 block[kMaxMetadataBlock];
	std::string title(200, 'a');
	// The title is cut to 144 bytes. With 13 bytes before it and 2 after it that makes 159, padded
	// with one zero to 160, and the length byte in front gives 161.
	EXPECT_EQ(161, MakeTitleBlock(title.c_str(), block));
	// The first byte counts units of 16 bytes: 160 / 16 = 10.
	EXPECT_EQ(10, block[0]);
	std::string text((const char*)block + 1, 160);
	std::string expected("StreamTitle='");
	expected.append(144, 'a').append("';").push_back('\0');
	EXPECT_EQ(expected, text);

	// An empty title still has 15 bytes of text, which one zero pads to a single unit. This
	// differs from the empty block below, which is just a zero length byte and carries no title at
	// all.
	EXPECT_EQ(17, MakeTitleBlock("", block));
	EXPECT_EQ(1, block[0]);
	EXPECT_EQ(std::string("StreamTitle='';\0", 16),
		std::string((const char*)block + 1, 16));

	EXPECT_EQ(1, MakeEmptyBlock(block));
	EXPECT_EQ(0, block[0]);

	// 143 bytes, then a two-byte character across the limit: the
	// character goes whole
	std::string accented = std::string(143, 'b').append("\xc3\xa9" "cc");
	// 143 + 2 would be 145, one over the limit of 144. The literal above is split before "cc"
	// because those letters would otherwise be read as part of the hexadecimal escape.
	EXPECT_EQ(143, TitleCut(accented.c_str()));
	std::string euro = std::string(142, 'b').append("\xe2\x82\xac");
	EXPECT_EQ(142, TitleCut(euro.c_str()));
	std::string exact = std::string(141, 'b').append("\xe2\x82\xac");
	// 141 + 3 is exactly 144, so the character stays.
	EXPECT_EQ(144, TitleCut(exact.c_str()));
}


TEST(StreamFormat, AnnouncedRatesAreStandardMP3Rates)
{
	// Bytes per second times 8 / 1000 gives kbit/s, which is raised to the next standard rate:
	// 12500 is 100 and becomes 112. A slight excess does not count, as 8010 is 64.08 and stays 64.
	// Above 320 the computed value is kept, and 0 gives the lowest rate, 8.
	struct { int64 bytesPerSecond; int32 kbits; } cases[] = {
		{12500, 112},	// 100 kbit/s
		{41250, 330},	// 330 kbit/s stays
		{8000, 64},
		{8010, 64},
		{7900, 64},		// 63.7 rounds to 64
		{0, 8},
		{40000, 320},
	};
	for (const auto& test : cases)
		EXPECT_EQ(test.kbits, AnnouncedBitRate(test.bytesPerSecond));
}


// An Ogg page whose segments have the given lacing values.
std::vector<uint8>
OggPage(const std::vector<uint8>& lacing)
{
	// The 27 fixed header bytes stay zero except for the capture pattern and the segment count at
	// offset 26, so this suits only code that ignores the other fields. The count is one byte,
	// which limits the lacing list to 255 values.
	std::vector<uint8> page(27 + lacing.size(), 0);
	memcpy(page.data(), "OggS", 4);
	page[26] = lacing.size();
	std::copy(lacing.begin(), lacing.end(), page.begin() + 27);
	// Each lacing value adds that many body bytes, so the page's length agrees with its table.
	for (uint8 value : lacing)
		page.insert(page.end(), value, 'x');
	return page;
}


TEST(StreamFormat, OggHeaderEndsWithThePageOfTheThirdPacket)
{
	// Identification header alone; comment and setup headers with the
	// first audio packet on the second page; audio on the third
	std::vector<uint8> first = OggPage({30});
	// A lacing value of 255 continues the packet, so 255 and 10 form one packet of 265 bytes,
	// followed by packets of 100 and 50. The third packet of the stream ends inside this page, but
	// the header runs to the page's end: 58 + 446 = 504 bytes.
	std::vector<uint8> second = OggPage({255, 10, 100, 50});
	std::vector<uint8> third = OggPage({60, 60});
	std::vector<uint8> stream = first;
	stream.insert(stream.end(), second.begin(), second.end());
	stream.insert(stream.end(), third.begin(), third.end());
	int32 header = first.size() + second.size();

	EXPECT_EQ(header, OggHeaderLength(stream.data(), stream.size()));
	// 0 means that more data is needed. The cuts fall before and inside the capture pattern,
	// inside the fixed header, inside the first body and one byte short of the end.
	for (int32 cut : {0, 3, 26, 40, header - 1})
		EXPECT_EQ(0, OggHeaderLength(stream.data(), cut)) << cut;
	EXPECT_EQ(header, OggHeaderLength(stream.data(), header));

	// Three header pages of one packet each
	std::vector<uint8> three = OggPage({30});
	for (int i = 0; i < 2; i++) {
		// 255 + 255 + 4 is a single packet of 514 bytes, so each of these pages is 544 bytes long
		// and the whole header 58 + 2 * 544 = 1146.
		std::vector<uint8> page = OggPage({255, 255, 4});
		three.insert(three.end(), page.begin(), page.end());
	}
	EXPECT_EQ((int32)three.size(), OggHeaderLength(three.data(), three.size()));

	const char* mp3 = "\xff\xfb\x90\x64\x00\x00";
	// -1 says that the data is not Ogg, unlike 0, which leaves it undecided: "Og" may still grow
	// into "OggS", "OggX" cannot.
	EXPECT_EQ(-1, OggHeaderLength((const uint8*)mp3, 6));
	EXPECT_EQ(-1, OggPageLength((const uint8*)"OggX", 4));
	EXPECT_EQ(0, OggPageLength((const uint8*)"Og", 2));
}


TEST(FitRectOnScreen, FramesAreMovedOntoTheScreen)
{
	BRect screen(0, 0, 1023, 767);
	// The look decides the room kept for the border and tab: a titled window keeps 5 pixels at the
	// sides and bottom and 24 at the top. The frame 900 to 1100 thus ends at 1023 - 5 = 1018 and
	// starts at 818, with its width of 200 unchanged. Frames are moved, never resized, even the
	// empty one in the first row.
	struct {
		BRect frame;
		window_look look;
		BRect expected;
	} cases[] = {
		{BRect(0, 0, -1, -1), B_TITLED_WINDOW_LOOK, BRect(5, 24, 4, 23)},
		{BRect(40, 100, 600, 300), B_TITLED_WINDOW_LOOK,
			BRect(40, 100, 600, 300)},
		{BRect(900, 700, 1100, 800), B_TITLED_WINDOW_LOOK,
			BRect(818, 662, 1018, 762)},
		{BRect(0, 0, 100, 100), B_MODAL_WINDOW_LOOK, BRect(5, 5, 105, 105)},
		{BRect(0, 0, 100, 100), B_FLOATING_WINDOW_LOOK,
			BRect(3, 18, 103, 118)},
		{BRect(0, 0, 100, 100), B_BORDERED_WINDOW_LOOK,
			BRect(1, 1, 101, 101)},
		{BRect(0, 0, 100, 100), B_NO_BORDER_WINDOW_LOOK,
			BRect(0, 0, 100, 100)},
		// Taller than the screen: ends at the top edge
		{BRect(10, 10, 300, 2000), B_TITLED_WINDOW_LOOK,
			BRect(10, 24, 300, 2014)},
	};
	for (auto& test : cases) {
		// The function changes the rectangle in place, so a copy is passed and the original
		// remains for the failure message.
		BRect frame = test.frame;
		FitRectOnScreen(&frame, test.look, screen);
		EXPECT_EQ(test.expected, frame) << test.frame.left << ","
			<< test.frame.top << " look " << test.look;
	}
}

}	// namespace
