// The add-on as the player loads it: its descriptor and operations, the
// player's version, the settings' defaults, and an instance's window and
// audio through the filter operations.
#include <Entry.h>
#include <Message.h>
#include <Messenger.h>
#include <TempRoot.h>
#include <Window.h>
#include <image.h>

#include <TunevarController.h>
#include <TunevarPlugins.h>

#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>

#include <atomic>
#include <filesystem>
#include <mutex>
#include <thread>

#include "PluginSettings.h"
#include "ServerTestKit.h"
#include "WindowTestKit.h"

using namespace airtest;

namespace {

// Loads the add-on from a temporary root and drives it through its descriptor and filter
// operations, with FakeController in the player's place. SetUp gets the descriptor list from the
// loaded image, and Instantiate turns the first descriptor into operations and a cookie. These
// must go back through destroy while the controller still exists and before TearDown unloads the
// image. The settings' defaults are checked by a direct call, without an instance. The last test
// runs the full path: settings open the window, a thread feeds audio, and ffmpeg decodes the
// stream.
const char* const kAddOnPath = "/boot/home/config/add-ons/Tunevar/Aircoder";


// Copies the text, so the result doesn't depend on the message's lifetime. A missing name gives
// "(none)", which a comparison can report, where the pointer would be unset.
std::string
StringOf(const BMessage& message, const char* name)
{
	const char* text;
	return message.FindString(name, &text) == B_OK ? text : "(none)";
}


// The player as far as an instance sees it
class FakeController : public TunevarController {
public:
	explicit FakeController(int32 version) : fVersion(version) {}
	~FakeController() override {}

	int32 Version() override { return fVersion; }
	status_t RemoveInterface(const char*) override { return B_OK; }
	const uint16* GetSpectrum(const int16*, int32) override { return NULL; }
	bool Lock() override { return fLock.Lock(); }
	void Unlock() override { fLock.Unlock(); }
	PlaylistPtr PlaylistAt(int32) override { return PlaylistPtr(); }
	PlaylistPtr AddPlaylist() override { return PlaylistPtr(); }
	void ClosePlaylist(PlaylistPtr&) override {}
	void AddWindow(BWindow* window, uint32 flags) override
	{
		// The list has a mutex apart from fLock, so a window can be added whether or not the
		// caller holds the controller's lock.
		std::lock_guard<std::mutex> locker(fWindowsLock);
		fWindows.push_back({window, flags});
	}
	status_t StorePreferences(const char*, BMessage*) override { return B_OK; }
	// Answers as a player with no stored preferences would.
	status_t RetrievePreferences(const char*, BMessage*) override
		{ return B_ENTRY_NOT_FOUND; }

	struct Added {
		BWindow*	window;
		uint32		flags;
	};
	// Returns a copy, which the test can look through without holding the mutex.
	std::vector<Added> Windows()
	{
		std::lock_guard<std::mutex> locker(fWindowsLock);
		return fWindows;
	}

private:
	int32 fVersion;
	BLocker fLock;
	std::mutex fWindowsLock;
	std::vector<Added> fWindows;
};


class PluginEntry : public testing::Test {
protected:
	void SetUp() override
	{
		// The copy needs the host path, while load_add_on and get_ref_for_path take the path as
		// seen inside the root.
		std::filesystem::path file = fRoot.HostPath(kAddOnPath);
		std::filesystem::create_directories(file.parent_path());
		std::filesystem::copy_file(AIRCODER_ADDON, file);
		fImage = load_add_on(kAddOnPath);
		ASSERT_GE(fImage, 0);
		get_plugin_list_func list;
		ASSERT_EQ(B_OK, get_image_symbol(fImage, "get_plugin_list",
			B_SYMBOL_TYPE_TEXT, (void**)&list));
		// The list belongs to the loaded image and is valid only until unload_add_on.
		fPlugins = list();
		ASSERT_NE(nullptr, fPlugins);
		ASSERT_EQ(B_OK, get_ref_for_path(kAddOnPath, &fRef));
	}

	void TearDown() override
	{
		if (fImage >= 0)
			unload_add_on(fImage);
	}

	// Gives NULL when the add-on refuses the controller. The cookie is cleared first, so a refusal
	// that leaves it alone can be told from an instance. The info lives only for this call, but
	// the controller and fRef it points to last longer.
	filter_plugin_ops* Instantiate(FakeController& controller, void** cookie)
	{
		plugin_info info = {&controller, &fRef};
		*cookie = NULL;
		return static_cast<filter_plugin_ops*>(fPlugins[0]->instantiate(
			cookie, "", NULL, 0, &info, NULL));
	}

	vxtest::TempRoot fRoot;
	// Negative means not loaded: load_add_on reports errors that way too, and TearDown then has
	// nothing to unload.
	image_id fImage = -1;
	plugin_descriptor** fPlugins = NULL;
	entry_ref fRef;
};


TEST_F(PluginEntry, OneFilterDescriptorWithItsOperations)
{
	ASSERT_NE(nullptr, fPlugins[0]);
	// A NULL entry ends the list, so there is exactly one plug-in.
	EXPECT_EQ(nullptr, fPlugins[1]);
	plugin_descriptor* plugin = fPlugins[0];
	EXPECT_EQ((uint32)PLUGIN_DESCRIPTOR_MAGIC, plugin->desc_magic);
	EXPECT_EQ(3u, plugin->desc_version);
	EXPECT_STREQ("tu-netencoder", plugin->id);
	EXPECT_EQ(1u, plugin->version);
	EXPECT_EQ((uint32)PLUGIN_IS_FILTER, plugin->flags);
	EXPECT_STREQ("Aircoder", plugin->name);
	std::string about = plugin->about_text;
	EXPECT_NE(std::string::npos,
		about.find("\n\nEncodes output and streams to the net.\n"));
	EXPECT_NE(nullptr, plugin->about);
	// Configuring belongs to an instance: the descriptor has no such function, but the operations
	// checked below do.
	EXPECT_EQ(nullptr, plugin->configure);
	EXPECT_NE(nullptr, plugin->instantiate);
	EXPECT_NE(nullptr, plugin->destroy);

	FakeController controller(300100);
	void* cookie;
	filter_plugin_ops* ops = Instantiate(controller, &cookie);
	ASSERT_NE(nullptr, ops);
	EXPECT_NE(nullptr, cookie);
	EXPECT_EQ((uint32)PLUGIN_FILTER_MAGIC, ops->ops_magic);
	EXPECT_EQ(4u, ops->ops_version);
	EXPECT_NE(nullptr, ops->file_change);
	EXPECT_NE(nullptr, ops->filter);
	EXPECT_NE(nullptr, ops->configure);
	EXPECT_NE(nullptr, ops->set_config);
	EXPECT_NE(nullptr, ops->get_config);
	EXPECT_EQ(nullptr, ops->filter_float);
	// Not started before the settings: no window yet
	EXPECT_TRUE(controller.Windows().empty());
	plugin->destroy(ops, cookie);
	// A NULL cookie must be accepted as well; returning from the call is the whole check.
	plugin->destroy(ops, NULL);
}


TEST_F(PluginEntry, OnlyPlayersAfterVersion299007GetAnInstance)
{
	// The cases stand on both sides of the limit: 299007 is still refused, 299008 is the first to
	// get an instance.
	const struct {
		int32 version;
		bool instance;
	} kCases[] = {
		{0, false}, {299006, false}, {299007, false}, {299008, true},
		{300100, true}
	};
	for (const auto& test : kCases) {
		FakeController controller(test.version);
		void* cookie = NULL;
		filter_plugin_ops* ops = Instantiate(controller, &cookie);
		EXPECT_EQ(test.instance, ops != NULL) << test.version;
		EXPECT_EQ(test.instance, cookie != NULL) << test.version;
		if (ops != NULL)
			fPlugins[0]->destroy(ops, cookie);
	}
}


TEST(PluginSettings, DefaultsFillOnlyWhatIsMissing)
{
	BMessage settings;
	settings.AddInt32("port", 9100);
	makedefaultconfig(&settings);

	int32 number;
	EXPECT_EQ(B_OK, settings.FindInt32("port", &number));
	EXPECT_EQ(9100, number);
	// The port given above, the command, the limit, three flags and the window frame make seven.
	EXPECT_EQ(7, settings.CountNames(B_ANY_TYPE));
	EXPECT_STREQ("lame -b 64 -f - -", StringOf(settings, "command").c_str());
	EXPECT_EQ(B_OK, settings.FindInt32("limit", &number));
	EXPECT_EQ(2, number);
	for (const char* name : {"halverate", "mutestream", "makemono"}) {
		// Starts as true, so a lookup that leaves it unset can't pass for the default of false.
		bool flag = true;
		EXPECT_EQ(B_OK, settings.FindBool(name, &flag)) << name;
		EXPECT_FALSE(flag) << name;
	}
	BRect frame;
	EXPECT_EQ(B_OK, settings.FindRect("windowrect", &frame));
	EXPECT_EQ(BRect(40, 100, 600, 300), frame);
	for (const char* name : {"allowdownloads", "name", "genre", "url"})
		EXPECT_FALSE(settings.HasData(name, B_ANY_TYPE)) << name;

	// What is there stays, once each
	BMessage again(settings);
	makedefaultconfig(&again);
	EXPECT_EQ(settings.CountNames(B_ANY_TYPE), again.CountNames(B_ANY_TYPE));
	type_code type;
	int32 count;
	// CountNames counts names, not values, so a second command under the same name would show only
	// in this count.
	EXPECT_EQ(B_OK, again.GetInfo("command", &type, &count));
	EXPECT_EQ(1, count);
}


// Sends a 1 kHz tone through the filter operation at the playing speed.
void
FeedTone(filter_plugin_ops* ops, void* cookie, std::atomic<bool>& feeding,
	std::atomic<int32>& lastResult)
{
	const int32 kFrames = 1024;
	int16 buffer[kFrames * 2];
	// Runs on from buffer to buffer, so the sine has no jump where one ends and the next begins.
	int64 frame = 0;
	bigtime_t next = system_time();
	while (feeding) {
		for (int32 i = 0; i < kFrames; i++, frame++) {
			int16 sample = (int16)(12000 * sin(2 * M_PI * 1000 * frame
				/ 44100.0));
			buffer[i * 2] = sample;
			buffer[i * 2 + 1] = sample;
		}
		int16 copy[kFrames * 2];
		memcpy(copy, buffer, sizeof(buffer));
		filter_info info = {};
		// Stored in each round, so the test sees the filter's latest answer; -2 below stands apart
		// from the -1 expected after the window closes.
		lastResult = ops->filter(cookie, buffer, kFrames, &info);
		// The filter leaves the player's audio as it was
		if (memcmp(copy, buffer, sizeof(buffer)) != 0)
			lastResult = -2;
		// 1024 frames last 23219 microseconds. Adding that to the previous due time, not to the
		// current time, keeps the time spent filtering from slowing the feed.
		next += kFrames * 1000000LL / 44100;
		snooze_until(next, B_SYSTEM_TIMEBASE);
	}
}


// The share of a 1 kHz tone in mono 16-bit samples at 44.1 kHz: 1 for a
// clean tone, near 0 for noise.
double
ToneShare(const std::string& raw)
{
	size_t count = raw.size() / 2;
	const int16* samples = (const int16*)raw.data();
	double c = 0;
	double s = 0;
	double energy = 0;
	for (size_t i = 0; i < count; i++) {
		// Correlating with both cosine and sine makes the result independent of the phase at which
		// the samples start.
		c += samples[i] * cos(2 * M_PI * 1000 * i / 44100.0);
		s += samples[i] * sin(2 * M_PI * 1000 * i / 44100.0);
		energy += (double)samples[i] * samples[i];
	}
	// No samples or pure silence would otherwise divide by zero below.
	if (count == 0 || energy == 0)
		return 0;
	// For a tone of amplitude A the hypotenuse is about A * count / 2, so this gives A back. With
	// A = 12000, A / sqrt(2) is 8485, and a clean tone's root mean square is 8485 too: the share
	// is 1.
	double amplitude = 2 * hypot(c, s) / count;
	return amplitude / sqrt(2) / sqrt(energy / count);
}


TEST_F(PluginEntry, AnInstanceServesTheDefaultEncodersAudioUntilItsWindowCloses)
{
	if (!HaveProgram("lame") || !HaveProgram("ffmpeg"))
		GTEST_SKIP() << "lame and ffmpeg are needed: scripts/install-deps";
	FakeController controller(300100);
	void* cookie;
	filter_plugin_ops* ops = Instantiate(controller, &cookie);
	ASSERT_NE(nullptr, ops);

	// The port alone: the rest are the defaults, the default command too
	unsigned short port = FreePort();
	BMessage settings;
	settings.AddInt32("port", port);
	ops->set_config(cookie, &settings);
	std::vector<FakeController::Added> windows = controller.Windows();
	// Stops here if no window came, since the next lines index the list.
	ASSERT_EQ(1u, windows.size());
	EXPECT_EQ(3u, windows[0].flags);
	BWindow* window = windows[0].window;
	// Kept to ask later whether the window still exists, when its pointer may no longer be used.
	BMessenger messenger(window);
	EXPECT_TRUE(messenger.IsValid());
	EXPECT_STREQ("Aircoder", Locked(window, [&] {
		return window->Title(); }));

	std::atomic<bool> feeding(true);
	std::atomic<int32> lastResult(0);
	// std::thread copies its arguments, so the two atomics need std::ref to stay shared. From here
	// to the join only EXPECT is used, as returning early would destroy a joinable thread and
	// terminate the program.
	std::thread feeder(FeedTone, ops, cookie, std::ref(feeding),
		std::ref(lastResult));
	ops->file_change(cookie, "Tone", "/boot/home/music/tone.wav");

	// A real player decodes the tone from the stream
	std::string raw;
	std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";
	EXPECT_EQ(0, RunProgram({"ffmpeg", "-v", "error", "-i", url, "-t", "1",
		"-f", "s16le", "-ar", "44100", "-ac", "1", "-"}, &raw, 20000000));
	// One second of mono 16-bit samples is 88200 bytes; nine tenths of it, 79380, will do.
	EXPECT_GE(raw.size(), 2u * 44100 * 9 / 10);
	// Past the encoder's first frames
	if (raw.size() > 8820) {
		// 8820 bytes are 4410 samples, a tenth of a second. The size check before keeps substr
		// from throwing on a short result.
		EXPECT_GT(ToneShare(raw.substr(8820)), 0.9);
	}

	// Configure brings the window forward and gives the player no view
	EXPECT_EQ(nullptr, ops->configure(cookie));
	// Activation may come after configure has returned, so the state is polled, under the window's
	// lock.
	EXPECT_TRUE(WaitFor([&] {
		return Locked(window, [&] { return window->IsActive(); }); }));

	BMessage stored;
	ops->get_config(cookie, &stored);
	int32 number;
	EXPECT_EQ(B_OK, stored.FindInt32("port", &number));
	EXPECT_EQ(port, number);
	EXPECT_STREQ("lame -b 64 -f - -", StringOf(stored, "command").c_str());
	BRect frame;
	EXPECT_EQ(B_OK, stored.FindRect("windowrect", &frame));
	EXPECT_EQ(Locked(window, [&] { return window->Frame(); }), frame);

	// The user closes the window: it stays, but the filter answers -1
	EXPECT_EQ(0, lastResult.load());
	messenger.SendMessage(B_QUIT_REQUESTED);
	EXPECT_TRUE(WaitFor([&] { return lastResult == -1; }));
	EXPECT_TRUE(messenger.IsValid());
	// The feeder uses the operations and the cookie, so it has to be stopped and joined before
	// destroy takes them away.
	feeding = false;
	feeder.join();

	fPlugins[0]->destroy(ops, cookie);
	EXPECT_FALSE(messenger.IsValid());
	// Destroying the instance also ends its server: the port that ffmpeg read from takes no more
	// connections.
	Client after(port);
	EXPECT_FALSE(after.IsConnected());
}

}	// namespace
