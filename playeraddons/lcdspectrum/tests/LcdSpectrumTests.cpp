// The LCD display written to a pseudo-terminal linked as a serial port
// (no LCD module or serial line is here): the bytes read back from the
// other side are the module's set-up commands, its custom glyphs, frames
// of bars, title and time, and the clearing at the end.
#include <Command.h>
#include <PseudoTerminal.h>
#include <TempRoot.h>

#include <CheckBox.h>
#include <Entry.h>
#include <MCheckBox.h>
#include <MPopup.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <OS.h>
#include <TunevarPlugins.h>

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "AudioSink.h"
#include "ConfigView.h"
#include "PlayerAddOnImage.h"
#include "SpectrumAnalyzer.h"
#include "TunevarHost.h"
#include "WaitFor.h"

extern "C" plugin_descriptor** get_plugin_list();

namespace {

testing::Environment* const sHeadless
	= testing::AddGlobalTestEnvironment(new HeadlessPlayerDisplay);

const std::string kCursorHome("\xFE" "G\x01\x01", 4);
// Longer than a frame takes to leave the line at 19200 bit/s
const bigtime_t kFramePause = 100000;


// What the module is sent when the add-on starts.
std::string
StartCommands()
{
	std::string bytes("\xFE" "T" "\xFE" "K" "\xFE" "X");
	for (int character = 0; character < 8; character++) {
		bytes += '\xFE';
		bytes += 'N';
		bytes += (char)character;
		for (int row = 0; row < 8; row++)
			bytes += (char)(row + character >= 7 ? 0x1F : 0x00);
	}
	bytes += "\xFE" "C" "\xFE" "R";
	return bytes;
}


// The player with a spectrum set by the test in place of the one it
// computes from the audio, where a test needs exact magnitudes.
class SpectrumHost : public TunevarHost {
public:
	const uint16* GetSpectrum(const int16* buffer, int32 mode) override
	{
		if (!fUseValues)
			return TunevarHost::GetSpectrum(buffer, mode);
		return fValues;
	}

	void SetValues(const std::vector<std::pair<int, uint16>>& values)
	{
		memset(fValues, 0, sizeof(fValues));
		for (const auto& [index, value] : values)
			fValues[index] = value;
		fUseValues = true;
	}

	void SetAll(uint16 value)
	{
		for (uint16& band : fValues)
			band = value;
		fUseValues = true;
	}

private:
	uint16 fValues[256] = {};
	bool fUseValues = false;
};


class LcdSpectrum : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_TRUE(fTerminal.IsValid());
	}

	void TearDown() override
	{
		Destroy();
	}

	void StoreSettings(const char* port, int32 width, int32 height,
		bool title = true, bool time = true, bool spectrum = true)
	{
		BMessage settings;
		settings.AddString("serial", port);
		settings.AddInt32("width", width);
		settings.AddInt32("height", height);
		settings.AddBool("showtitle", title);
		settings.AddBool("showtime", time);
		settings.AddBool("showspec", spectrum);
		ASSERT_EQ(B_OK, fHost.StorePreferences("matrixorbital", &settings));
	}

	// An instance as the player makes one; its start commands are read.
	void Instantiate()
	{
		fDescriptor = get_plugin_list()[0];
		plugin_info info = {&fHost, NULL};
		fOps = static_cast<visual_plugin_ops*>(fDescriptor->instantiate(
			&fCookie, "", NULL, 0, &info, NULL));
		ASSERT_NE(nullptr, fOps);
		fAnalyzer = static_cast<SpectrumAnalyzer*>(fCookie);
		ASSERT_EQ(StartCommands(), fTerminal.Read(StartCommands().size()));
	}

	void Destroy()
	{
		if (fOps != NULL)
			fDescriptor->destroy(fOps, fCookie);
		fOps = NULL;
	}

	// Sent and waited for: handled before the next buffer
	void Post(BMessage message)
	{
		BMessage reply;
		ASSERT_EQ(B_OK, BMessenger(fAnalyzer).SendMessage(&message, &reply));
	}

	void SetTitle(const std::string& title)
	{
		fOps->file_change(fCookie, title.c_str(), "/boot/home/music/x.wav");
		// Posted: handled before a message sent after it
		Post(BMessage('sync'));
	}

	// Renders buffers until the count of buffers since the scroll counter
	// started is reached; the last one is sure to be sent, and its frame is
	// returned as rows. Earlier frames, sent or not, are passed over.
	std::vector<std::string> Frame(int width, int height, float elapsed = 0,
		int buffers = 1)
	{
		filter_info info = {};
		info.elapsed = elapsed;
		std::vector<int16> buffer(2 * 1024, 0);
		if (fTone)
			buffer = fToneBuffer;
		for (int i = 0; i < buffers - 1; i++)
			EXPECT_EQ(0, fOps->render(fCookie, buffer.data(), 1024, &info));
		fTerminal.ReadAvailable();
		snooze(kFramePause);
		EXPECT_EQ(0, fOps->render(fCookie, buffer.data(), 1024, &info));
		std::string bytes = fTerminal.Read(4 + width * height);
		std::vector<std::string> rows;
		if (bytes.size() != (size_t)(4 + width * height)
			|| bytes.compare(0, 4, kCursorHome) != 0) {
			ADD_FAILURE() << "no frame: " << bytes.size() << " bytes";
			return rows;
		}
		for (int row = 0; row < height; row++)
			rows.push_back(bytes.substr(4 + row * width, width));
		// Nothing beyond the frame
		EXPECT_EQ("", fTerminal.ReadAvailable());
		return rows;
	}

	vxtest::TempRoot fRoot;
	vxtest::PseudoTerminal fTerminal{"lcd"};
	SpectrumHost fHost;
	plugin_descriptor* fDescriptor = NULL;
	visual_plugin_ops* fOps = NULL;
	void* fCookie = NULL;
	SpectrumAnalyzer* fAnalyzer = NULL;
	bool fTone = false;
	std::vector<int16> fToneBuffer;
};


// A column of glyphs, top row first, as characters: ' ' for none, '0' to
// '7' for the custom characters.
std::string
Column(const std::vector<std::string>& rows, int column)
{
	std::string glyphs;
	for (const std::string& row : rows) {
		char c = row[column];
		glyphs += c >= 0 && c < 8 ? (char)('0' + c) : c;
	}
	return glyphs;
}


TEST_F(LcdSpectrum, SetsUpTheModuleAndClearsItWithTheSettingsStored)
{
	StoreSettings("lcd", 40, 2, false, true, false);
	Instantiate();
	EXPECT_STREQ("tu-MatrixOrbitalSpectrumAnalyzer", fDescriptor->id);
	EXPECT_EQ((uint32)PLUGIN_IS_VISUAL, fDescriptor->flags);
	EXPECT_STREQ("Matrix Orbital Analyzer", fDescriptor->name);
	EXPECT_EQ(nullptr, fDescriptor->about);
	EXPECT_EQ((uint32)PLUGIN_VISUAL_MAGIC, fOps->ops_magic);
	EXPECT_EQ(nullptr, fOps->set_config);

	Post(BMessage(kMsgShowSpectrum));
	BMessage title(kMsgShowTitle);
	title.AddInt32("be:value", 1);
	Post(title);
	Destroy();
	EXPECT_EQ(std::string("\xFE" "X"), fTerminal.Read(2));

	BMessage stored;
	ASSERT_EQ(B_OK, fHost.RetrievePreferences("matrixorbital", &stored));
	const char* port = "";
	int32 width = 0;
	int32 height = 0;
	bool showTitle = false;
	bool showTime = false;
	bool showSpectrum = true;
	EXPECT_EQ(B_OK, stored.FindString("serial", &port));
	EXPECT_EQ(B_OK, stored.FindInt32("width", &width));
	EXPECT_EQ(B_OK, stored.FindInt32("height", &height));
	EXPECT_EQ(B_OK, stored.FindBool("showtitle", &showTitle));
	EXPECT_EQ(B_OK, stored.FindBool("showtime", &showTime));
	EXPECT_EQ(B_OK, stored.FindBool("showspec", &showSpectrum));
	EXPECT_STREQ("lcd", port);
	EXPECT_EQ(40, width);
	EXPECT_EQ(2, height);
	EXPECT_TRUE(showTitle);
	EXPECT_TRUE(showTime);
	EXPECT_FALSE(showSpectrum);
}


TEST_F(LcdSpectrum, SettingsOutsideTheSizesTakeTheDefaults)
{
	// 30 x 3 is no display: 20 x 4 it is
	StoreSettings("lcd", 30, 3);
	Instantiate();
	fHost.SetAll(0);
	EXPECT_EQ(4u, Frame(20, 4).size());
}


TEST_F(LcdSpectrum, BarsForAKnownSpectrum)
{
	StoreSettings("lcd", 20, 4, false, false, true);
	Instantiate();

	// Column 0 sums the first four magnitudes: 61440 / 2048 = 30, a filled
	// height of 30 / 3 + 2 = 12 pixel rows
	fHost.SetValues({{0, 15360}, {1, 15360}, {2, 15360}, {3, 15360},
		{4, 65535}});
	std::vector<std::string> rows = Frame(20, 4);
	ASSERT_EQ(4u, rows.size());
	EXPECT_EQ("  37", Column(rows, 0));
	// Column 1 starts at the fifth: 65535 / (2048 - 90) = 33, 13 rows
	EXPECT_EQ("  47", Column(rows, 1));
	// Empty bands, and the last column's band (245 to 0), show the floor
	for (int column = 2; column < 20; column++)
		EXPECT_EQ("   1", Column(rows, column)) << column;

	// Falling by a quarter of the gap: (0 + 3 * 30) / 4 = 22, 9 rows;
	// (0 + 3 * 33) / 4 = 24, 10 rows
	fHost.SetAll(0);
	rows = Frame(20, 4);
	ASSERT_EQ(4u, rows.size());
	EXPECT_EQ("  07", Column(rows, 0));
	EXPECT_EQ("  17", Column(rows, 1));

	// Rising at once, to the top at most
	fHost.SetAll(65535);
	rows = Frame(20, 4);
	ASSERT_EQ(4u, rows.size());
	for (int column = 0; column < 19; column++)
		EXPECT_EQ("7777", Column(rows, column)) << column;
	EXPECT_EQ("   1", Column(rows, 19));
}


TEST_F(LcdSpectrum, EveryColumnOfAWideDisplayHasABar)
{
	StoreSettings("lcd", 40, 2, false, false, true);
	Instantiate();
	// Column 30 of 40 sums magnitudes 136 to 142 (band 166 to 174, the
	// read running one short of each band): 7 × 100 / 68 = 10, halved on
	// two rows, 5 / 2 + 2 = 4 pixel rows
	std::vector<std::pair<int, uint16>> values;
	for (int i = 136; i <= 142; i++)
		values.push_back({i, 100});
	fHost.SetValues(values);
	std::vector<std::string> rows = Frame(40, 2);
	ASSERT_EQ(2u, rows.size());
	EXPECT_EQ(" 3", Column(rows, 30));
	EXPECT_EQ(" 1", Column(rows, 29));
	EXPECT_EQ(" 1", Column(rows, 31));

	// Loud everywhere: the columns past 22 rise like the others
	fHost.SetAll(3000);
	rows = Frame(40, 2);
	ASSERT_EQ(2u, rows.size());
	for (int column = 23; column < 38; column++) {
		std::string glyphs = Column(rows, column);
		EXPECT_EQ('7', glyphs[1]) << column;
		EXPECT_NE(' ', glyphs[0]) << column;
	}
	EXPECT_EQ(" 1", Column(rows, 38));
	EXPECT_EQ(" 1", Column(rows, 39));
}


TEST_F(LcdSpectrum, ToneOfThePlayedAudioLightsItsBand)
{
	StoreSettings("lcd", 20, 4, false, false, true);
	Instantiate();
	// 2240 Hz is bin 26 of the player's 512-frame spectrum, which the
	// sixth column reads (magnitudes 23 to 29)
	fToneBuffer.resize(2048);
	for (int i = 0; i < 1024; i++) {
		fToneBuffer[2 * i] = fToneBuffer[2 * i + 1]
			= (int16)(30000 * sin(2 * M_PI * 2240 * i / 44100.0));
	}
	fTone = true;
	std::vector<std::string> rows = Frame(20, 4);
	ASSERT_EQ(4u, rows.size());
	std::string lit = Column(rows, 5);
	EXPECT_EQ('7', lit[3]);
	EXPECT_EQ('7', lit[2]);
	EXPECT_NE(' ', lit[1]);
	for (int column : {0, 1, 2, 10, 15, 18})
		EXPECT_EQ("   1", Column(rows, column)) << column;
}


TEST_F(LcdSpectrum, TitleAndElapsedTime)
{
	StoreSettings("lcd", 20, 4, true, true, false);
	Instantiate();

	struct Case {
		const char* what;
		std::string title;
		bool showTitle;
		float elapsed;
		std::string row0;
		std::string row1;
	} const cases[] = {
		{"title and time", "Song", true, 125.9f, "Song                ",
			"                2:05"},
		{"time alone", "Song", false, 3599.99f, "               59:59",
			"                    "},
		{"a title of the width", "Twenty characters !!", true, 0,
			"Twenty characters !!", "                0:00"},
		{"bytes that are commands or glyphs",
			std::string("\x01" "ab\xFE" "X\x0C" "cd\x07", 9), true, 60,
			"?ab?X?cd?           ", "                1:00"},
		{"no time count", "", true, NAN, "                    ",
			"                0:00"},
		{"a time beyond", "", true, 1e30f, "                    ",
			"                0:00"},
		{"hours", "", true, 36000, "                    ",
			"              600:00"},
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(test.what);
		SetTitle(test.title);
		BMessage show(kMsgShowTitle);
		show.AddInt32("be:value", test.showTitle ? 1 : 0);
		Post(show);
		std::vector<std::string> rows = Frame(20, 4, test.elapsed);
		ASSERT_EQ(4u, rows.size());
		EXPECT_EQ(test.row0, rows[0]);
		EXPECT_EQ(test.row1, rows[1]);
		EXPECT_EQ(std::string(20, ' '), rows[3]);
	}
}


TEST_F(LcdSpectrum, LongTitlesScroll)
{
	StoreSettings("lcd", 20, 4, true, false, true);
	Instantiate();
	// Full bars: where no title is written row 0 shows full blocks (but
	// for the last column, whose band is empty)
	fHost.SetAll(65535);
	const std::string full = std::string(19, '\x07').append(" ");

	std::string title21 = "ABCDEFGHIJKLMNOPQRSTU";
	SetTitle(title21);
	struct Step {
		int buffers;
		std::string row0;
	} const steps[] = {
		// The scroll counter is 1 after the first buffer: offset 0
		{1, std::string(20, ' ')},
		{5, std::string(19, ' ') + "A"},
		{6, std::string(18, ' ') + "AB"},
		// Offset 21: the title from its second character
		{126 - 12, "BCDEFGHIJKLMNOPQRSTU"},
		// Offset 40: the last character, then the bars
		{240 - 126, std::string("U").append(full, 1)},
		// Past (21 + 20) × 6 the count starts again
		{7, std::string(20, ' ')},
	};
	for (const Step& step : steps) {
		std::vector<std::string> rows = Frame(20, 4, 0, step.buffers);
		ASSERT_EQ(4u, rows.size());
		EXPECT_EQ(step.row0, rows[0]);
	}

	// 300 characters: 20 blanks and the first 180 pass (offset 194 shows
	// the last six of them), then the title area keeps the bars
	std::string title300;
	for (int i = 0; i < 300; i++)
		title300 += (char)('a' + i % 26);
	SetTitle(title300);
	std::vector<std::string> rows = Frame(20, 4, 0, 1164);
	ASSERT_EQ(4u, rows.size());
	EXPECT_EQ(title300.substr(174, 6) + full.substr(6), rows[0]);
	rows = Frame(20, 4, 0, 36);
	ASSERT_EQ(4u, rows.size());
	EXPECT_EQ(full, rows[0]);
}


TEST_F(LcdSpectrum, ThousandsOfCharactersKeepTheCountInRange)
{
	StoreSettings("lcd", 20, 2, true, false, false);
	Instantiate();
	fHost.SetAll(0);
	// The count's bound lies past 16 bits: it starts again after 32767
	std::string title(6000, 'x');
	SetTitle(title);
	std::vector<std::string> rows = Frame(20, 2, 0, 32767);
	ASSERT_EQ(2u, rows.size());
	EXPECT_EQ(std::string(20, ' '), rows[0]);
	rows = Frame(20, 2, 0, 7);
	ASSERT_EQ(2u, rows.size());
	EXPECT_EQ(std::string(19, ' ').append("x"), rows[0]);
}


TEST_F(LcdSpectrum, SettingsViewAndMessages)
{
	vxtest::PseudoTerminal other("lcd-other");
	ASSERT_TRUE(other.IsValid());
	StoreSettings("lcd", 20, 4, true, false, true);
	Instantiate();

	std::unique_ptr<ConfigView> view(
		static_cast<ConfigView*>(fOps->configure(fCookie)));
	ASSERT_NE(nullptr, view);
	BMenu* ports = view->PortPopup()->Menu()->Menu();
	BMenuItem* lcd = NULL;
	BMenuItem* lcdOther = NULL;
	for (int32 i = 0; i < ports->CountItems(); i++) {
		BMenuItem* item = ports->ItemAt(i);
		if (strcmp(item->Label(), "lcd") == 0)
			lcd = item;
		if (strcmp(item->Label(), "lcd-other") == 0)
			lcdOther = item;
	}
	ASSERT_NE(nullptr, lcd);
	ASSERT_NE(nullptr, lcdOther);
	EXPECT_TRUE(lcd->IsMarked());
	EXPECT_FALSE(lcdOther->IsMarked());
	EXPECT_EQ(1, view->SizePopup()->ActiveIndex());
	EXPECT_EQ(B_CONTROL_ON, view->TitleBox()->Value());
	EXPECT_EQ(B_CONTROL_OFF, view->TimeBox()->Value());
	EXPECT_EQ(B_CONTROL_ON, view->SpectrumBox()->Value());

	// Names that are not listed ports change nothing
	for (const char* name : {"/dev/pts/0", "../lcd-other", "nothing"}) {
		BMessage port(kMsgSetPort);
		port.AddString("port", name);
		Post(port);
	}
	fHost.SetAll(0);
	EXPECT_EQ(4u, Frame(20, 4).size());

	// The other port's item: frames go there, and "40x2" makes them 40 × 2
	Post(*lcdOther->Message());
	BMessage size(kMsgDisplaySize);
	size.AddInt32("index", 2);
	Post(size);
	filter_info info = {};
	std::vector<int16> buffer(2048, 0);
	snooze(kFramePause);
	EXPECT_EQ(0, fOps->render(fCookie, buffer.data(), 1024, &info));
	std::string bytes = other.Read(4 + 80);
	EXPECT_EQ(84u, bytes.size());
	EXPECT_EQ(0, bytes.compare(0, 4, kCursorHome));
	EXPECT_EQ("", fTerminal.ReadAvailable());

	// The player's window closed: no more buffers
	fAnalyzer->PostMessage(B_QUIT_REQUESTED);
	int32 result = 0;
	for (int i = 0; i < 1000 && result == 0; i++) {
		result = fOps->render(fCookie, buffer.data(), 1024, &info);
		if (result == 0)
			snooze(2000);
	}
	EXPECT_EQ(-1, result);
}


// The add-on in the player's add-on folder as the player loads it, the
// player rendering a song: the module is set up, shown frames and cleared.
// The player with the add-on installed and the module on the port "lcd",
// and a two-second tone to play.
class LcdSpectrumInThePlayer : public testing::Test {
protected:
	void SetUp() override
	{
		ASSERT_TRUE(fTerminal.IsValid());
		{
			TunevarHost host;
			BMessage settings;
			settings.AddString("serial", "lcd");
			ASSERT_EQ(B_OK, host.StorePreferences("matrixorbital", &settings));
		}
		std::filesystem::create_directories(
			fRoot.HostPath("/boot/home/config/add-ons/Tunevar"));
		std::filesystem::copy_file(LCDSPECTRUM_ADDON,
			fRoot.HostPath("/boot/home/config/add-ons/Tunevar/lcdspectrum"));
		std::filesystem::create_directories(fRoot.HostPath("/boot/home/music"));
		std::filesystem::create_directories(fRoot.HostPath("/tmp"));
		std::string song = fRoot.HostPath("/boot/home/music/tone.wav");
		std::string output;
		ASSERT_TRUE(vxtest::RunCommand({"sox", "-D", "-n", "-r", "44100", "-c",
			"2", "-b", "16", song, "synth", "2", "sine", "1000"}, {}, &output,
			60000000)) << output;
	}

	// Plays the tone at the playing speed, as to a sound card (rendered as
	// fast as it can be, the song would pass in fewer of the line's frame
	// times than it has frames); whilePlaying runs once the player plays.
	void PlayInPace(const std::function<void()>& whilePlaying = {})
	{
		TunevarHost host;
		sem_id ended = create_sem(0, "ended");
		host.SetEndHook([ended] { release_sem(ended); });
		ASSERT_EQ(B_OK, host.Start("/boot/home/config/add-ons/Tunevar",
			new WavFileSink("/tmp/out.wav", true)));
		PlaylistPtr playlist = host.AddPlaylist();
		entry_ref ref;
		ASSERT_EQ(B_OK, get_ref_for_path("/boot/home/music/tone.wav", &ref));
		ASSERT_EQ(B_OK, playlist->Add(ref));
		playlist->Play();
		if (whilePlaying)
			whilePlaying();
		EXPECT_EQ(B_OK, acquire_sem_etc(ended, 1, B_RELATIVE_TIMEOUT,
			60000000));
		host.Stop();
		delete_sem(ended);
	}

	// The bytes the module got: the set-up, whole frames of 20 × 4 each
	// after the cursor command, and the clearing at the end; the count of
	// frames.
	size_t ExpectWholeFrames(const std::string& bytes)
	{
		EXPECT_GE(bytes.size(), StartCommands().size() + 2);
		if (bytes.size() < StartCommands().size() + 2)
			return 0;
		EXPECT_EQ(StartCommands(), bytes.substr(0, StartCommands().size()));
		EXPECT_EQ(std::string("\xFE" "X"), bytes.substr(bytes.size() - 2));
		std::string frames = bytes.substr(StartCommands().size(),
			bytes.size() - StartCommands().size() - 2);
		EXPECT_EQ(0u, frames.size() % 84);
		for (size_t at = 0; at < frames.size(); at += 84)
			EXPECT_EQ(0, frames.compare(at, 4, kCursorHome)) << at;
		return frames.size() / 84;
	}

	// The seconds of audio the player has written to its output so far
	double PlayedSeconds()
	{
		std::error_code error;
		uintmax_t size = std::filesystem::file_size(
			fRoot.HostPath("/tmp/out.wav"), error);
		return error || size < 44 ? 0 : (size - 44) / 4.0 / 44100;
	}

	vxtest::TempRoot fRoot;
	vxtest::PseudoTerminal fTerminal{"lcd"};
};


TEST_F(LcdSpectrumInThePlayer, DrivesTheModuleWhileASongPlays)
{
	ASSERT_NO_FATAL_FAILURE(PlayInPace());
	EXPECT_NEAR(2.0, PlayedSeconds(), 0.01);
	// About one frame for each of the line's frame times (44 ms) of the
	// song, fewer on a busy machine
	EXPECT_GE(ExpectWholeFrames(fTerminal.ReadAvailable(1000000)), 10u);
}


// A port that stops taking bytes (a line held by the module): the player
// plays on and the module misses frames; once the line goes on, it gets
// the set-up and whole frames again.
TEST_F(LcdSpectrumInThePlayer, APortThatStopsTakingBytesDoesNotStopTheMusic)
{
	// Held from the start to the end: rendered, the song still ends
	ASSERT_TRUE(fTerminal.StopOutput(true));
	std::string output;
	ASSERT_TRUE(vxtest::RunCommand({TUNEVAR_PROGRAM, "--render", "/tmp/out.wav",
		"/boot/home/music/tone.wav"}, {}, &output, 60000000)) << output;
	EXPECT_NEAR(2.0, PlayedSeconds(), 0.01);
	ASSERT_TRUE(fTerminal.StopOutput(false));
	EXPECT_EQ("", fTerminal.ReadAvailable(100000));
	std::filesystem::remove(fRoot.HostPath("/tmp/out.wav"));

	// Held for the first half second of a song played in pace
	ASSERT_TRUE(fTerminal.StopOutput(true));
	ASSERT_NO_FATAL_FAILURE(PlayInPace([&] {
		EXPECT_TRUE(WaitFor([&] { return PlayedSeconds() >= 0.5; }));
		EXPECT_TRUE(fTerminal.StopOutput(false));
	}));
	EXPECT_NEAR(2.0, PlayedSeconds(), 0.01);
	EXPECT_GE(ExpectWholeFrames(fTerminal.ReadAvailable(1000000)), 5u);
}

}	// namespace
