// The MIDI decoder with the synthesizer engine stand-in and Debian's
// General MIDI SoundFont in a test root: a scale written by the test,
// played by the player into a WAV file whose notes an FFT recognises;
// seeking and positions; refused headers, songs, banks and engines; the
// settings view.
#include <Command.h>
#include <TempRoot.h>

#include <DataIO.h>
#include <Entry.h>
#include <MPopup.h>
#include <Menu.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <Window.h>
#include <TunevarPlugins.h>

#include <gtest/gtest.h>

#include <math.h>
#include <signal.h>
#include <sndfile.h>
#include <spawn.h>
#include <string.h>
#include <sys/wait.h>

#include <complex>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "AudioSink.h"
#include "PlayerAddOnImage.h"
#include "Synthrender.h"
#include "SynthrenderPlugin.h"
#include "TestFft.h"
#include "TunevarHost.h"

extern "C" plugin_descriptor** get_plugin_list();
extern char** environ;
extern "C" supported_type* get_supported_types();

namespace {

testing::Environment* const sHeadless
	= testing::AddGlobalTestEnvironment(new HeadlessPlayerDisplay);

const int kRate = 44100;
// C major from middle C, as MIDI notes
const std::vector<int> kScale = {60, 62, 64, 65, 67, 69, 71, 72};
// Each note sounds this long, then a rest to the next
const double kNoteSeconds = 0.5;


void
Quantity(std::string& bytes, uint32 value)
{
	char groups[4];
	int count = 0;
	do {
		groups[count++] = value & 0x7F;
		value >>= 7;
	} while (value != 0);
	while (count-- > 0)
		bytes += (char)(groups[count] | (count > 0 ? 0x80 : 0));
}


void
BigEndian(std::string& bytes, uint32 value, int count)
{
	for (int i = count - 1; i >= 0; i--)
		bytes += (char)(value >> (8 * i));
}


// A file of one header and these tracks, 480 ticks a quarter note.
std::string
MidiFile(const std::vector<std::string>& tracks, int format = 0)
{
	std::string file("MThd", 4);
	BigEndian(file, 6, 4);
	BigEndian(file, format, 2);
	BigEndian(file, tracks.size(), 2);
	BigEndian(file, 480, 2);
	for (const std::string& track : tracks) {
		file += "MTrk";
		BigEndian(file, track.size(), 4);
		file += track;
	}
	return file;
}


// A format 0 file: 480 ticks a quarter note at 120 a minute (0.5 s), an
// acoustic grand piano playing the notes a quarter note each.
std::string
ScaleFile(const std::vector<int>& notes)
{
	std::string track;
	// Tempo: 500000 µs a quarter
	track += std::string("\x00\xFF\x51\x03\x07\xA1\x20", 7);
	track += std::string("\x00\xC0\x00", 3);
	uint32 rest = 0;
	for (int note : notes) {
		Quantity(track, rest);
		track += (char)0x90;
		track += (char)note;
		track += (char)100;
		// Sounding 0.4 s of its 0.5
		Quantity(track, 384);
		track += (char)0x80;
		track += (char)note;
		track += (char)64;
		rest = 96;
	}
	Quantity(track, rest);
	track += std::string("\xFF\x2F\x00", 3);
	return MidiFile({track});
}


// One note held for that long on a flute (its fundamental is strong), at
// 120 quarter notes a minute.
std::string
NoteFile(int note, double seconds)
{
	std::string track("\x00\xC0\x49", 3);
	track += std::string("\x00\x90", 2) + (char)note + (char)100;
	Quantity(track, (uint32)lround(seconds * 960));
	track += std::string("\x80", 1) + (char)note + (char)64;
	track += std::string("\x00\xFF\x2F\x00", 4);
	return MidiFile({track});
}


// The left side of a WAV file the player made.
bool
ReadLeft(const std::string& path, std::vector<float>& left)
{
	SF_INFO info = {};
	SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
	if (file == nullptr)
		return false;
	std::vector<float> frames((size_t)info.frames * info.channels);
	sf_readf_float(file, frames.data(), info.frames);
	sf_close(file);
	if (info.channels != 2 || info.samplerate != kRate)
		return false;
	left.resize(info.frames);
	for (sf_count_t i = 0; i < info.frames; i++)
		left[i] = frames[2 * i];
	return true;
}


// The fundamental of the samples from start on: a windowed FFT whose
// magnitudes are multiplied with those at two and three times the
// frequency, so that an overtone does not pass for the note.
double
Fundamental(const std::vector<float>& samples, size_t start)
{
	const size_t size = 8192;
	std::vector<std::complex<double>> data
		= testaudio::WindowedSpectrum(samples, start, size);
	if (data.empty())
		return -1;
	// From 100 Hz to 2 kHz
	size_t low = 100 * size / kRate;
	size_t high = 2000 * size / kRate;
	size_t best = low;
	double bestProduct = 0;
	for (size_t k = low; k <= high; k++) {
		double product = std::abs(data[k]) * std::abs(data[2 * k])
			* std::abs(data[3 * k]);
		if (product > bestProduct) {
			bestProduct = product;
			best = k;
		}
	}
	return (double)best * kRate / size;
}


int
MidiNote(double frequency)
{
	return (int)lround(69 + 12 * log2(frequency / 440));
}


// The notes heard at each note's start (after the attack), the
// interleaved stereo's left channel.
std::vector<int>
HeardNotes(const std::vector<float>& left, size_t count, double offset = 0)
{
	std::vector<int> notes;
	for (size_t i = 0; i < count; i++) {
		size_t start = (size_t)(((i * kNoteSeconds) - offset + 0.03) * kRate);
		double frequency = Fundamental(left, start);
		notes.push_back(frequency > 0 ? MidiNote(frequency) : -1);
	}
	return notes;
}


class SynthrenderTest : public testing::Test {
protected:
	void SetUp() override
	{
		// The engine and its bank where the add-on looks for them
		std::string engine = fRoot.HostPath("/boot/beos/system/lib/libbae.so");
		std::filesystem::create_directories(
			std::filesystem::path(engine).parent_path());
		std::filesystem::copy_file(BAE_LIBRARY, engine);
		std::string bank = fRoot.HostPath("/boot/beos/etc/synth/Patches.hsb");
		std::filesystem::create_directories(
			std::filesystem::path(bank).parent_path());
		// Linked where the root lies on the SoundFont's file system
		std::error_code error;
		std::filesystem::create_hard_link(BAE_DEFAULT_BANK, bank, error);
		if (error)
			std::filesystem::copy_file(BAE_DEFAULT_BANK, bank);
		std::filesystem::create_directories(fRoot.HostPath("/boot/home/music"));
	}

	std::string WriteSong(const std::string& name, const std::string& bytes)
	{
		std::string path = "/boot/home/music/" + name;
		std::ofstream(fRoot.HostPath(path), std::ios::binary) << bytes;
		return path;
	}

	// An instance as the player makes one for a file, opened
	void* Open(const std::string& path, const std::string& bytes,
		BMessage* settings, input_plugin_ops** ops, int32* opened)
	{
		plugin_descriptor* descriptor = get_plugin_list()[0];
		void* cookie = NULL;
		*ops = static_cast<input_plugin_ops*>(descriptor->instantiate(&cookie,
			path.c_str(), bytes.data(), bytes.size(), NULL, NULL));
		if (*ops == NULL)
			return NULL;
		*opened = (*ops)->open(cookie, path.c_str(), bytes.data(),
			bytes.size(), settings, NULL);
		return cookie;
	}

	// The scale, opened; NULL when it did not open
	void* OpenScale(input_plugin_ops** ops)
	{
		std::string bytes = ScaleFile(kScale);
		std::string path = WriteSong("scale.mid", bytes);
		int32 opened = -1;
		void* cookie = Open(path, bytes, NULL, ops, &opened);
		EXPECT_EQ(0, opened);
		return opened == 0 ? cookie : NULL;
	}

	std::vector<float> ReadAll(input_plugin_ops* ops, void* cookie,
		size_t frames)
	{
		std::vector<float> left;
		std::vector<int16> buffer(2048);
		while (left.size() < frames) {
			int32 got = ops->read(cookie, (char*)buffer.data(), 4096);
			EXPECT_EQ(1024, got);
			if (got <= 0)
				break;
			for (int32 i = 0; i < got; i++)
				left.push_back(buffer[2 * i] / 32768.0f);
		}
		return left;
	}

	vxtest::TempRoot fRoot;
};


TEST_F(SynthrenderTest, ThePlayerPlaysAScaleOnThePiano)
{
	std::string song = WriteSong("scale.mid", ScaleFile(kScale));
	std::string addOns = fRoot.HostPath("/boot/home/config/add-ons/Tunevar");
	std::filesystem::create_directories(addOns);
	std::filesystem::copy_file(SYNTHRENDER_ADDON, addOns + "/synthrender");

	std::string output;
	ASSERT_TRUE(vxtest::RunCommand({TUNEVAR_PROGRAM, "--render", "/tmp/out.wav",
		song}, {}, &output, 240000000)) << output;
	std::vector<float> left;
	ASSERT_TRUE(ReadLeft(fRoot.HostPath("/tmp/out.wav"), left));
	sf_count_t frames = left.size();
	// The song's length: eight quarter notes
	EXPECT_NEAR(4.0 * kRate, (double)frames, 1024);
	EXPECT_EQ(kScale, HeardNotes(left, kScale.size()));
}


TEST_F(SynthrenderTest, SeekAndPosition)
{
	input_plugin_ops* ops;
	void* cookie = OpenScale(&ops);
	ASSERT_NE(nullptr, cookie);

	file_info info;
	ASSERT_EQ(0, ops->info(cookie, &info));
	EXPECT_STREQ("", info.name);
	EXPECT_STREQ("MIDI", info.typedesc);
	EXPECT_STREQ("audio/x-midi", info.mimetype);
	EXPECT_EQ(44100.0f, info.samplerate);
	EXPECT_EQ(1411200.0f, info.bitrate);
	// 4 s of song
	EXPECT_EQ(4 * kRate, info.frames);
	int32 words[] = {info.channels, info.granularity, info.samplesize,
		info.byteorder, info.sampleformat, info.flags, info.reserved};
	EXPECT_EQ((std::vector<int32>{2, 1, 2, 1, 1, 0, 2}),
		std::vector<int32>(words, words + 7));

	EXPECT_EQ(0, ops->position(cookie));
	ReadAll(ops, cookie, 2048);
	EXPECT_EQ(2048, ops->position(cookie));

	// Frame 44100 is the engine's 1 000 000 µs: the third note on
	ASSERT_EQ(0, ops->seek(cookie, 44100));
	EXPECT_EQ(44100, ops->position(cookie));
	std::vector<float> left = ReadAll(ops, cookie, 3 * kRate);
	EXPECT_EQ(44100 + (int32)left.size(), ops->position(cookie));
	std::vector<int> expected(kScale.begin() + 2, kScale.begin() + 7);
	EXPECT_EQ(expected, HeardNotes(left, 5));

	// Back to the start, and beyond the end (where the song stays)
	ASSERT_EQ(0, ops->seek(cookie, 0));
	EXPECT_EQ(0, ops->position(cookie));
	EXPECT_EQ(std::vector<int>{60}, HeardNotes(ReadAll(ops, cookie, 16384), 1));
	ASSERT_EQ(0, ops->seek(cookie, 10 * kRate));
	EXPECT_EQ(4 * kRate, ops->position(cookie));

	// Seeking by time
	Synthrender* renderer = static_cast<Synthrender*>(cookie);
	int64 time = 2500000;
	int64 frame = 0;
	ASSERT_EQ(0, renderer->SeekTo(0, 1, &time, &frame, 0));
	EXPECT_EQ(2500000, time);
	EXPECT_EQ(110250, frame);
	EXPECT_EQ(B_BAD_INDEX, renderer->SeekTo(1, 1, &time, &frame, 0));
	int64 count = 1024;
	std::vector<int16> buffer(2048);
	EXPECT_EQ(B_BAD_INDEX, renderer->ReadFrames(1, buffer.data(), &count, NULL));
	EXPECT_EQ(-1, renderer->CountFrames(1));
	get_plugin_list()[0]->destroy(ops, cookie);
}


TEST_F(SynthrenderTest, ReadsFillOnlyThePlayersBuffer)
{
	input_plugin_ops* ops;
	void* cookie = OpenScale(&ops);
	ASSERT_NE(nullptr, cookie);

	struct {
		uint32 size;
		int32 frames;
	} const cases[] = {{4096, 1024}, {1000, 250}, {6, 1}, {3, 0},
		{100000, 1024}};
	int32 position = 0;
	for (const auto& c : cases) {
		std::vector<char> buffer(c.size + 64, '\x5A');
		EXPECT_EQ(c.frames, ops->read(cookie, buffer.data(), c.size)) << c.size;
		position += c.frames;
		EXPECT_EQ(position, ops->position(cookie));
		for (size_t i = c.frames * 4; i < buffer.size(); i++) {
			ASSERT_EQ('\x5A', buffer[i]) << "byte " << i << " of a read of "
				<< c.size;
		}
	}
	get_plugin_list()[0]->destroy(ops, cookie);
}


// With an engine that records its calls: each slice asked for fits the
// room left and the frames left, a slice of no frames stops the read,
// and slices longer than a read are handed out in order.
TEST_F(SynthrenderTest, SlicesAskOnlyForWhatFits)
{
	std::filesystem::copy_file(RECORDING_ENGINE,
		fRoot.HostPath("/boot/beos/system/lib/libbae.so"),
		std::filesystem::copy_options::overwrite_existing);
	input_plugin_ops* ops;
	void* cookie = OpenScale(&ops);
	ASSERT_NE(nullptr, cookie);
	// The engine the decoder loaded (one image for one path)
	image_id engine = load_add_on("/system/lib/libbae.so");
	ASSERT_GE(engine, 0);
	void (*setSlice)(int16) = NULL;
	const std::vector<std::pair<int32, int32>>* (*getCalls)() = NULL;
	ASSERT_EQ(B_OK, get_image_symbol(engine, "TestEngineSetSlice",
		B_SYMBOL_TYPE_TEXT, (void**)&setSlice));
	ASSERT_EQ(B_OK, get_image_symbol(engine, "TestEngineCalls",
		B_SYMBOL_TYPE_TEXT, (void**)&getCalls));
	const std::vector<std::pair<int32, int32>>& calls = *getCalls();

	typedef std::vector<std::pair<int32, int32>> Calls;
	struct {
		int16 slice;
		uint32 size;
		int32 frames;
		Calls calls;
	} const cases[] = {
		{512, 4096, 1024, {{4096, 512}, {2048, 512}}},
		{300, 4096, 1024, {{4096, 300}, {2896, 300}, {1696, 300}, {496, 124}}},
		{512, 1000, 250, {{1000, 250}}},
		{0, 4096, 0, {}},
		{-5, 4096, 0, {}},
		// Longer than a read: rendered whole, then handed out
		{2000, 4096, 1024, {{8000, 2000}}},
		{2000, 4096, 1024, {{8000, 2000}}},
		{2000, 4096, 1024, {}},
	};
	int16 next = 0;
	for (const auto& c : cases) {
		SCOPED_TRACE(c.slice);
		setSlice(c.slice);
		size_t before = calls.size();
		std::vector<int16> buffer(c.size / 2 + 32, -1);
		ASSERT_EQ(c.frames, ops->read(cookie, (char*)buffer.data(), c.size));
		EXPECT_EQ(c.calls, Calls(calls.begin() + before, calls.end()));
		// The frames in the order rendered, and nothing after them
		for (int32 i = 0; i < c.frames; i++, next++) {
			ASSERT_EQ(next, buffer[2 * i]) << "frame " << i;
			ASSERT_EQ(next, buffer[2 * i + 1]) << "frame " << i;
		}
		for (size_t i = 2 * c.frames; i < buffer.size(); i++)
			ASSERT_EQ(-1, buffer[i]) << "sample " << i;
	}
	unload_add_on(engine);
	get_plugin_list()[0]->destroy(ops, cookie);
}


TEST_F(SynthrenderTest, RefusedFilesHeadersBanksAndEngines)
{
	std::string good = ScaleFile(kScale);
	plugin_descriptor* descriptor = get_plugin_list()[0];
	EXPECT_STREQ("tu-synthrender", descriptor->id);
	EXPECT_EQ((uint32)PLUGIN_IS_INPUT, descriptor->flags);
	EXPECT_STREQ("audio/x-midi", get_supported_types()[0].mime);
	EXPECT_STREQ("midi", get_supported_types()[0].extension2);
	EXPECT_EQ(nullptr, get_supported_types()[1].mime);

	// Headers: too short, empty, not a MIDI file
	struct {
		const char* header;
		uint32 size;
	} const headers[] = {{"MTh", 3}, {"MThd", 0}, {NULL, 4}, {"RIFF", 4}};
	for (const auto& h : headers) {
		void* cookie = NULL;
		EXPECT_EQ(nullptr, descriptor->instantiate(&cookie, "/x.mid", h.header,
			h.size, NULL, NULL)) << h.size;
	}

	// Songs and banks the engine refuses: open fails, and the instance
	// refuses everything after
	std::string bad = "MThd" + std::string("\x00\x00\x00\x06\x00\x00\x00\x01"
		"\x00\x00", 10);
	std::string huge = good + std::string(kMaxSongSize, '\0');
	std::string notABank = fRoot.HostPath("/boot/beos/etc/synth/Broken.hsb");
	std::ofstream(notABank) << "not a sound bank";
	entry_ref brokenBank;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/beos/etc/synth/Broken.hsb",
		&brokenBank));
	BMessage brokenSettings;
	brokenSettings.AddRef("synthref", &brokenBank);
	struct {
		const char* what;
		std::string bytes;
		BMessage* settings;
	} const songs[] = {
		{"no division", bad, NULL},
		{"over the size limit", huge, NULL},
		{"a bank that is none", good, &brokenSettings},
	};
	for (const auto& s : songs) {
		SCOPED_TRACE(s.what);
		std::string path = WriteSong("song.mid", s.bytes);
		input_plugin_ops* ops;
		int32 opened;
		void* cookie = Open(path, s.bytes, s.settings, &ops, &opened);
		ASSERT_NE(nullptr, cookie);
		EXPECT_EQ(-1, opened);
		Synthrender* renderer = static_cast<Synthrender*>(cookie);
		EXPECT_EQ(-1, renderer->InitCheck());
		std::vector<int16> buffer(2048);
		EXPECT_EQ(0, ops->read(cookie, (char*)buffer.data(), 4096));
		EXPECT_EQ(-1, ops->position(cookie));
		EXPECT_EQ(-1, renderer->CountFrames(0));
		descriptor->destroy(ops, cookie);
	}
}


// Songs of no length, whole or cut at their first event, end at once in
// the player, which goes on with the next song of the list: rendered, the
// output holds the scale played after them and nothing more.
TEST_F(SynthrenderTest, EmptyAndDamagedSongsEndAtOnce)
{
	const std::string end("\x00\xFF\x2F\x00", 4);
	const struct {
		const char* name;
		std::string bytes;
	} songs[] = {
		{"no track", MidiFile({})},
		{"only the end", MidiFile({end})},
		{"data without a status", MidiFile({std::string("\x00\x40\x7F", 3)
			+ end})},
		// Its length as a quantity: 0x0FFFFFFF
		{"a meta event past the end", MidiFile({std::string(
			"\x00\xFF\x01\xFF\xFF\xFF\x7F" "abc", 10)})},
		{"a cut system exclusive", MidiFile({std::string(
			"\x00\xF0\x10\x7E\x7F", 5)})},
	};
	std::string addOns = fRoot.HostPath("/boot/home/config/add-ons/Tunevar");
	std::filesystem::create_directories(addOns);
	std::filesystem::copy_file(SYNTHRENDER_ADDON, addOns + "/synthrender");
	std::filesystem::create_directories(fRoot.HostPath("/tmp"));
	std::vector<std::string> arguments = {TUNEVAR_PROGRAM, "--render",
		"/tmp/out.wav"};
	for (size_t i = 0; i < std::size(songs); i++) {
		arguments.push_back(WriteSong("bad" + std::to_string(i) + ".mid",
			songs[i].bytes));
	}
	arguments.push_back(WriteSong("scale.mid", ScaleFile(kScale)));

	// Watched while it renders: a song that never ends makes the output
	// grow without end, and the player is stopped long before the disk
	// fills
	std::vector<char*> argv;
	for (std::string& argument : arguments)
		argv.push_back(argument.data());
	argv.push_back(nullptr);
	pid_t pid;
	ASSERT_EQ(0, posix_spawn(&pid, TUNEVAR_PROGRAM, nullptr, nullptr,
		argv.data(), environ));
	const uintmax_t kMostBytes = 44 + 4 * 10 * kRate;
	std::string outputPath = fRoot.HostPath("/tmp/out.wav");
	bigtime_t deadline = system_time() + 240000000;
	int status = -1;
	bool tooLong = false;
	while (waitpid(pid, &status, WNOHANG) == 0) {
		std::error_code error;
		uintmax_t size = std::filesystem::file_size(outputPath, error);
		if ((!error && size > kMostBytes) || system_time() > deadline) {
			tooLong = true;
			kill(pid, SIGKILL);
			waitpid(pid, &status, 0);
			break;
		}
		snooze(20000);
	}
	ASSERT_FALSE(tooLong) << "the player did not get past the empty songs";
	ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

	std::vector<float> left;
	ASSERT_TRUE(ReadLeft(outputPath, left));
	EXPECT_NEAR(4.0 * kRate, (double)left.size(), 2048);
	EXPECT_EQ(kScale, HeardNotes(left, kScale.size()));
}


// Two decks of the player, each with a song of one held note: both notes
// sound together, and the longer song plays on once the shorter one has
// ended and its decoder is gone.
TEST_F(SynthrenderTest, TwoDecodersEachPlayTheirOwnSong)
{
	// Middle C for three seconds; two octaves above for one
	const double kLow = 261.63;
	const double kHigh = 1046.5;
	std::string low = WriteSong("low.mid", NoteFile(60, 3));
	std::string high = WriteSong("high.mid", NoteFile(84, 1));
	const char* addOns = "/boot/home/config/add-ons/Tunevar";
	std::filesystem::create_directories(fRoot.HostPath(addOns));
	std::filesystem::copy_file(SYNTHRENDER_ADDON,
		fRoot.HostPath(addOns) + "/synthrender");
	std::filesystem::create_directories(fRoot.HostPath("/tmp"));

	{
		TunevarHost host;
		sem_id ended = create_sem(0, "ended");
		host.SetEndHook([ended] { release_sem(ended); });
		ASSERT_EQ(B_OK, host.Start(addOns,
			new WavFileSink("/tmp/decks.wav", false)));
		PlaylistPtr deck1 = host.AddPlaylist();
		PlaylistPtr deck2 = host.AddPlaylist();
		entry_ref ref;
		ASSERT_EQ(B_OK, get_ref_for_path(low.c_str(), &ref));
		ASSERT_EQ(B_OK, deck1->Add(ref));
		ASSERT_EQ(B_OK, get_ref_for_path(high.c_str(), &ref));
		ASSERT_EQ(B_OK, deck2->Add(ref));
		ASSERT_TRUE(host.Lock());
		deck1->Play();
		deck2->Play();
		host.Unlock();
		for (int deck = 0; deck < 2; deck++) {
			ASSERT_EQ(B_OK, acquire_sem_etc(ended, 1, B_RELATIVE_TIMEOUT,
				120000000));
		}
		host.Stop();
		delete_sem(ended);
	}

	std::vector<float> left;
	ASSERT_TRUE(ReadLeft(fRoot.HostPath("/tmp/decks.wav"), left));
	EXPECT_NEAR(3.0 * kRate, (double)left.size(), 2048);
	const size_t size = 8192;
	// Each note strong beside what else sounds: its amplitude against
	// the stretch's peak level
	auto share = [&](double seconds, double frequency) {
		size_t start = (size_t)(seconds * kRate);
		double amplitude = testaudio::ToneAmplitude(left, start, size,
			frequency, kRate);
		double sum = 0;
		for (size_t i = start; i < start + size && i < left.size(); i++)
			sum += (double)left[i] * left[i];
		double peak = sqrt(2 * sum / size);
		return peak > 0.005 ? amplitude / peak : 0.0;
	};
	// Together
	EXPECT_GT(share(0.4, kLow), 0.15);
	EXPECT_GT(share(0.4, kHigh), 0.15);
	// The low one alone, after the high one's song
	EXPECT_GT(share(2.0, kLow), 0.25);
	EXPECT_LT(share(2.0, kHigh), 0.05);
}


// Without the engine no instance is made, so that the player tries other
// decoders. (Once loaded in a process the engine stays: a test of its own.)
TEST_F(SynthrenderTest, NoEngineNoInstance)
{
	std::filesystem::remove(fRoot.HostPath("/boot/beos/system/lib/libbae.so"));
	std::string good = ScaleFile(kScale);
	void* cookie = NULL;
	EXPECT_EQ(nullptr, get_plugin_list()[0]->instantiate(&cookie, "/x.mid",
		good.data(), good.size(), NULL, NULL));
	EXPECT_EQ(nullptr, cookie);
}


TEST_F(SynthrenderTest, SettingsViewChoosesTheBank)
{
	std::string folder = fRoot.HostPath("/boot/beos/etc/synth");
	std::ofstream(folder + "/Other.hsb") << "x";
	std::filesystem::create_directories(folder + "/(hidden)");
	std::ofstream(folder + "/(hidden)/Hidden.hsb") << "x";
	entry_ref patches;
	ASSERT_EQ(B_OK, get_ref_for_path("/boot/beos/etc/synth/Patches.hsb",
		&patches));

	// Closed without a choice: the bank it started with, or none
	BMessage settings;
	settings.AddRef("synthref", &patches);
	settings.AddInt32("other", 1);
	delete get_plugin_list()[0]->configure(&settings);
	entry_ref ref;
	ASSERT_EQ(B_OK, settings.FindRef("synthref", &ref));
	EXPECT_EQ(patches, ref);
	EXPECT_EQ(1, settings.CountNames(B_ANY_TYPE));
	BMessage empty;
	delete get_plugin_list()[0]->configure(&empty);
	ASSERT_EQ(B_OK, empty.FindRef("synthref", &ref));
	EXPECT_EQ(entry_ref(), ref);

	// In a window: the banks of the folder, the current one marked;
	// choosing one stores it
	BWindow* window = new BWindow(BRect(0, 0, 300, 100), "settings",
		B_TITLED_WINDOW, 0);
	ConfigView* view = static_cast<ConfigView*>(
		get_plugin_list()[0]->configure(&settings));
	window->Lock();
	window->AddChild(view);
	BMenu* menu = view->Popup()->Menu()->Menu();
	std::vector<std::string> labels;
	BMenuItem* other = NULL;
	for (int32 i = 0; i < menu->CountItems(); i++) {
		BMenuItem* item = menu->ItemAt(i);
		labels.push_back(item->Label());
		EXPECT_EQ(strcmp(item->Label(), "Patches.hsb") == 0, item->IsMarked())
			<< item->Label();
		if (strcmp(item->Label(), "Other.hsb") == 0)
			other = item;
	}
	std::sort(labels.begin(), labels.end());
	EXPECT_EQ((std::vector<std::string>{"Other.hsb", "Patches.hsb"}), labels);
	ASSERT_NE(nullptr, other);
	view->MessageReceived(other->Message());
	entry_ref chosen;
	ASSERT_EQ(B_OK, settings.FindRef("synthref", &chosen));
	EXPECT_STREQ("Other.hsb", chosen.name);
	window->Quit();
	ASSERT_EQ(B_OK, settings.FindRef("synthref", &chosen));
	EXPECT_STREQ("Other.hsb", chosen.name);
}

}	// namespace
