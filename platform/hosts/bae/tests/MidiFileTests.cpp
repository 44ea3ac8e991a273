// The engine's MIDI file reader: times through tempo changes and frame
// divisions, running status, tracks merged in order, and files cut short
// or made up.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MidiFile.h"

namespace {

std::string
Header(int format, int tracks, int division)
{
	return std::string("MThd\x00\x00\x00\x06", 8) + (char)0 + (char)format
		+ (char)(tracks >> 8) + (char)tracks + (char)(division >> 8)
		+ (char)division;
}


std::string
Track(const std::string& events)
{
	uint32 length = events.size();
	return std::string("MTrk") + (char)(length >> 24) + (char)(length >> 16)
		+ (char)(length >> 8) + (char)length + events;
}


bool
Read(bae::MidiFile& file, const std::string& bytes)
{
	return file.Read((const uint8*)bytes.data(), bytes.size());
}


struct Timed {
	uint64 time;
	uint8 status;
	uint8 data1;

	bool operator==(const Timed& other) const
	{
		return time == other.time && status == other.status
			&& data1 == other.data1;
	}
};


std::ostream&
operator<<(std::ostream& stream, const Timed& event)
{
	return stream << "{" << event.time << ", " << (int)event.status << ", "
		<< (int)event.data1 << "}";
}


std::vector<Timed>
Events(const bae::MidiFile& file)
{
	std::vector<Timed> events;
	for (const bae::MidiEvent& event : file.Events())
		events.push_back(Timed{event.time, event.status, event.data1});
	return events;
}


TEST(MidiFile, TimesFollowTheTempoAcrossTracks)
{
	// 96 ticks a quarter: at the default 120 a minute a quarter is 0.5 s;
	// after a tempo of 1 s a quarter (track 0, tick 96) twice as long
	std::string conductor = Track(std::string(
		"\x60\xFF\x51\x03\x0F\x42\x40" "\x00\xFF\x2F\x00", 11));
	// Running status after the first note-on; a delta of two bytes (192)
	std::string notes = Track(std::string(
		"\x00\x90\x3C\x64" "\x60\x3E\x64" "\x81\x40\x40\x64"
		"\x00\xC1\x05" "\x00\xFF\x2F\x00", 18));
	bae::MidiFile file;
	ASSERT_TRUE(Read(file, Header(1, 2, 96) + conductor + notes));
	EXPECT_EQ((std::vector<Timed>{{0, 0x90, 60}, {500000, 0x90, 62},
		{2500000, 0x90, 64}, {2500000, 0xC1, 5}}), Events(file));
	EXPECT_EQ(2500000u, file.Length());
}


TEST(MidiFile, FramesASecondAndCutTracks)
{
	// 25 frames a second of 40 ticks: a millisecond a tick, tempo ignored
	std::string track = Track(std::string(
		"\x00\xFF\x51\x03\x0F\x42\x40" "\x83\x60\x90\x40\x7F"
		"\x00\xF0\x02\x01\xF7" "\x0A\x80\x40\x00", 21));
	bae::MidiFile file;
	ASSERT_TRUE(Read(file, Header(0, 1, 0xE728) + track));
	EXPECT_EQ((std::vector<Timed>{{480000, 0x90, 64}, {490000, 0x80, 64}}),
		Events(file));

	// Cut inside an event: what came before it stays
	std::string cut = Header(0, 1, 96) + Track(std::string(
		"\x00\x90\x3C\x64" "\x10\x90\x3E", 7));
	ASSERT_TRUE(Read(file, cut));
	EXPECT_EQ((std::vector<Timed>{{0, 0x90, 60}}), Events(file));
	// A track length beyond the file's end reads to the end
	std::string longer = Header(0, 1, 96) + "MTrk\x7F\xFF\xFF\xFF"
		+ std::string("\x00\x90\x3C\x64", 4);
	ASSERT_TRUE(Read(file, longer));
	EXPECT_EQ(1u, file.Events().size());
}


TEST(MidiFile, RefusedAndMadeUpFiles)
{
	bae::MidiFile file;
	struct {
		const char* what;
		std::string bytes;
		bool read;
		size_t events;
	} const cases[] = {
		{"empty", "", false, 0},
		{"no header", "RIFF" + std::string(20, '\0'), false, 0},
		{"short header", std::string("MThd\x00\x00\x00\x06\x00\x00", 10), false,
			0},
		{"header length past the end", std::string("MThd\x00\x00\x10\x00", 8)
			+ std::string(6, '\0'), false, 0},
		{"division 0", Header(0, 1, 0), false, 0},
		{"frames of no ticks", Header(0, 1, 0x8000), false, 0},
		{"no track chunk", Header(0, 1, 96), true, 0},
		{"no tracks", Header(0, 0, 96), true, 0},
		// Data without a status first, a quantity of five bytes, a system
		// message that no file holds
		{"no running status", Header(0, 1, 96) + Track(std::string("\x00\x3C\x64",
			3)), true, 0},
		{"endless quantity", Header(0, 1, 96) + Track("\xFF\xFF\xFF\xFF\x7F"),
			true, 0},
		{"system message", Header(0, 1, 96) + Track(std::string("\x00\xF8", 2)),
			true, 0},
		{"more tracks than there are", Header(1, 60000, 96)
			+ Track(std::string("\x00\x90\x3C\x64", 4)), true, 1},
		{"other chunks between", Header(0, 1, 96) + "XXXX" + std::string(
			"\x00\x00\x00\x02zz", 6) + Track(std::string("\x00\x90\x3C\x64", 4)),
			true, 1},
	};
	for (const auto& c : cases) {
		EXPECT_EQ(c.read, Read(file, c.bytes)) << c.what;
		EXPECT_EQ(c.events, file.Events().size()) << c.what;
	}

	// The slowest tempo and the longest deltas stay within a song's time
	std::string slow = Header(0, 1, 1) + Track(std::string(
		"\x00\xFF\x51\x03\xFF\xFF\xFF" "\xFF\xFF\xFF\x7F\x90\x3C\x64"
		"\xFF\xFF\xFF\x7F\x80\x3C\x00", 21));
	ASSERT_TRUE(Read(file, slow));
	ASSERT_EQ(2u, file.Events().size());
	EXPECT_LE(file.Events()[0].time, file.Events()[1].time);
	EXPECT_LE(file.Length(), 1000000000000000ull);
}

}	// namespace
