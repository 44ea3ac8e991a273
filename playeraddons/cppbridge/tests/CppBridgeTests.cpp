// The class-based plug-in adapter with plug-in files built for the tests:
// one descriptor per factory, the operations a class offers (and only
// those) forwarded, refused files and objects; and the adapter and the
// plug-ins in the player, changing the audio it plays.
#include <Command.h>
#include <TempRoot.h>

#include <Message.h>
#include <image.h>

#include <TunevarPluginClasses.h>
#include <TunevarPlugins.h>

#include <gtest/gtest.h>

#include <math.h>
#include <sndfile.h>
#include <string.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "CppBridge.h"

extern "C" plugin_descriptor** get_plugin_list();

namespace {

const char* const kPlugins = "/boot/apps/Tunevar/Plugins";


class CppBridge : public testing::Test {
protected:
	void SetUp() override
	{
		std::string folder = fRoot.HostPath(kPlugins);
		std::filesystem::create_directories(folder + "/(disabled)");
		std::filesystem::create_directories(folder + "/more");
		std::filesystem::copy_file(TEST_PLUGINS, folder + "/TestPlugins");
		// Skipped: a parenthesised folder, a file that fails its list, one
		// without the function, one that is no library
		std::filesystem::copy_file(TEST_PLUGINS,
			folder + "/(disabled)/TestPlugins");
		std::filesystem::copy_file(FAILING_PLUGINS, folder + "/more/Failing");
		std::filesystem::copy_file(CPPBRIDGE_ADDON, folder + "/NoFactories");
		std::ofstream(folder + "/ReadMe") << "not a plug-in";
	}

	void TearDown() override
	{
		if (fImage >= 0)
			unload_add_on(fImage);
	}

	// The test plug-ins' own log of calls (the adapter loaded the file
	// already: this is the same image)
	std::string Log()
	{
		if (fImage < 0) {
			fImage = load_add_on((std::string(kPlugins) + "/TestPlugins")
				.c_str());
		}
		const char* (*log)() = NULL;
		if (fImage < 0 || get_image_symbol(fImage, "TestPluginsLog",
				B_SYMBOL_TYPE_TEXT, (void**)&log) != B_OK) {
			return "(no log)";
		}
		return log();
	}

	plugin_descriptor* Find(const char* id)
	{
		for (int32 i = 0; i < CountPluginDescriptors(); i++) {
			if (strcmp(PluginDescriptorAt(i)->id, id) == 0)
				return PluginDescriptorAt(i);
		}
		return NULL;
	}

	vxtest::TempRoot fRoot;
	image_id fImage = -1;
};


TEST_F(CppBridge, OneDescriptorPerFactory)
{
	HandleCPlusPlugins(kPlugins);
	ASSERT_EQ(4, CountPluginDescriptors());

	struct {
		const char* id;
		const char* name;
		bool about;
		bool configure;
	} const expected[] = {
		{"test-halfgain", "Half gain", true, true},
		// Left to the base class, or withdrawn by the option bits
		{"test-invert", "Invert", false, false},
		{"test-withdrawn", "Withdrawn", false, false},
		{"test-wrongtype", "Wrong type", false, false},
	};
	std::set<void*> entries;
	for (int32 i = 0; i < 4; i++) {
		plugin_descriptor* descriptor = PluginDescriptorAt(i);
		SCOPED_TRACE(expected[i].id);
		EXPECT_EQ((uint32)PLUGIN_DESCRIPTOR_MAGIC, descriptor->desc_magic);
		EXPECT_EQ(3u, descriptor->desc_version);
		EXPECT_STREQ(expected[i].id, descriptor->id);
		EXPECT_STREQ(expected[i].name, descriptor->name);
		EXPECT_EQ(1u, descriptor->version);
		EXPECT_EQ((uint32)PLUGIN_IS_FILTER, descriptor->flags);
		EXPECT_EQ(expected[i].about, descriptor->about != NULL);
		EXPECT_EQ(expected[i].configure, descriptor->configure != NULL);
		ASSERT_NE(nullptr, descriptor->instantiate);
		ASSERT_NE(nullptr, descriptor->destroy);
		// Each descriptor has entry points of its own
		EXPECT_TRUE(entries.insert((void*)descriptor->instantiate).second);
		EXPECT_TRUE(entries.insert((void*)descriptor->destroy).second);
	}
	EXPECT_STREQ("Halves the level.", PluginDescriptorAt(0)->about_text);
	EXPECT_STREQ("", PluginDescriptorAt(1)->about_text);

	// The entry points reach their own factory
	Find("test-halfgain")->about();
	BMessage settings;
	EXPECT_EQ(nullptr, Find("test-halfgain")->configure(&settings));
	EXPECT_TRUE(settings.HasBool("seen"));
	EXPECT_EQ("about halfgain;configureview;", Log());
}


TEST_F(CppBridge, InstancesOfferWhatTheirClassProvides)
{
	HandleCPlusPlugins(kPlugins);
	ASSERT_EQ(4, CountPluginDescriptors());

	// The 16-bit filter alone, with its file change and settings; its
	// settings view is withdrawn
	plugin_descriptor* halfGain = Find("test-halfgain");
	void* cookie = NULL;
	filter_plugin_ops* ops = static_cast<filter_plugin_ops*>(
		halfGain->instantiate(&cookie, "", NULL, 0, NULL, NULL));
	ASSERT_NE(nullptr, ops);
	EXPECT_EQ((uint32)PLUGIN_FILTER_MAGIC, ops->ops_magic);
	EXPECT_EQ(4u, ops->ops_version);
	EXPECT_NE(nullptr, ops->filter);
	EXPECT_EQ(nullptr, ops->filter_float);
	EXPECT_EQ(nullptr, ops->configure);
	ASSERT_NE(nullptr, ops->file_change);
	ASSERT_NE(nullptr, ops->set_config);
	ASSERT_NE(nullptr, ops->get_config);
	int16 buffer[] = {1000, -1000, 32767, -32768};
	EXPECT_EQ(0, ops->filter(cookie, buffer, 2, NULL));
	EXPECT_EQ((std::vector<int16>{500, -500, 16383, -16384}),
		std::vector<int16>(buffer, buffer + 4));
	ops->file_change(cookie, "Song", "/boot/home/music/song.wav");
	BMessage settings;
	settings.AddInt32("value", 41);
	ops->set_config(cookie, &settings);
	BMessage stored;
	ops->get_config(cookie, &stored);
	int32 value = 0;
	EXPECT_EQ(B_OK, stored.FindInt32("value", &value));
	EXPECT_EQ(42, value);
	halfGain->destroy(ops, cookie);
	EXPECT_EQ("file Song;", Log());

	// The float filter alone
	plugin_descriptor* invert = Find("test-invert");
	ops = static_cast<filter_plugin_ops*>(invert->instantiate(&cookie, "",
		NULL, 0, NULL, NULL));
	ASSERT_NE(nullptr, ops);
	EXPECT_EQ(nullptr, ops->filter);
	EXPECT_EQ(nullptr, ops->file_change);
	EXPECT_EQ(nullptr, ops->configure);
	EXPECT_EQ(nullptr, ops->set_config);
	EXPECT_EQ(nullptr, ops->get_config);
	ASSERT_NE(nullptr, ops->filter_float);
	float left[] = {0.5f, -0.25f};
	float right[] = {1.0f, 0.0f};
	float outLeft[2];
	float outRight[2];
	float* in[2] = {left, right};
	float* out[2] = {outLeft, outRight};
	EXPECT_EQ(0, ops->filter_float(cookie, in, out, 2, NULL));
	EXPECT_EQ(-0.5f, outLeft[0]);
	EXPECT_EQ(0.25f, outLeft[1]);
	EXPECT_EQ(-1.0f, outRight[0]);
	invert->destroy(ops, cookie);

	// A filter of the base class itself offers nothing
	plugin_descriptor* withdrawn = Find("test-withdrawn");
	ops = static_cast<filter_plugin_ops*>(withdrawn->instantiate(&cookie, "",
		NULL, 0, NULL, NULL));
	ASSERT_NE(nullptr, ops);
	filter_plugin_ops none = {};
	none.ops_magic = PLUGIN_FILTER_MAGIC;
	none.ops_version = PLUGIN_FILTER_VERSION;
	EXPECT_EQ(0, memcmp(&none, ops, sizeof(none)));
	withdrawn->destroy(ops, cookie);

	// An object that is no filter is not taken
	plugin_descriptor* wrongType = Find("test-wrongtype");
	cookie = NULL;
	testing::internal::CaptureStdout();
	EXPECT_EQ(nullptr, wrongType->instantiate(&cookie, "", NULL, 0, NULL,
		NULL));
	EXPECT_EQ("bad object type\n", testing::internal::GetCapturedStdout());
	EXPECT_EQ(nullptr, cookie);
}


TEST_F(CppBridge, OfferedOperationsAgainstTheBaseClasses)
{
	PluginFactory base;
	FilterPlugin baseFilter;
	for (int32 which = CPlusAPIAccessor::kID;
			which <= CPlusAPIAccessor::kCreate; which++) {
		EXPECT_FALSE(CPlusAPIAccessor::FactoryHasFunction(&base, which))
			<< which;
	}
	for (int32 which = CPlusAPIAccessor::kFilter;
			which <= CPlusAPIAccessor::kGetConfig; which++) {
		EXPECT_FALSE(CPlusAPIAccessor::FilterHasFunction(&baseFilter, which))
			<< which;
	}
	EXPECT_FALSE(CPlusAPIAccessor::FactoryHasFunction(NULL,
		CPlusAPIAccessor::kAbout));
	EXPECT_FALSE(CPlusAPIAccessor::FactoryHasFunction(&base, 7));
	EXPECT_FALSE(CPlusAPIAccessor::FilterHasFunction(&baseFilter, -1));
}


TEST_F(CppBridge, NoPluginsFolder)
{
	HandleCPlusPlugins("/boot/apps/nothing/Plugins");
	EXPECT_EQ(0, CountPluginDescriptors());
	std::filesystem::remove_all(fRoot.HostPath(kPlugins));
	std::filesystem::create_directories(fRoot.HostPath(kPlugins));
	HandleCPlusPlugins(kPlugins);
	EXPECT_EQ(0, CountPluginDescriptors());
	// Outside a program (no application to find the player's folder by)
	plugin_descriptor** list = get_plugin_list();
	ASSERT_NE(nullptr, list);
	EXPECT_EQ(nullptr, list[0]);
}


// The player, its add-on folder holding the adapter and "Plugins" beside
// it holding the test plug-ins, plays a tone: half its level (the 16-bit
// filter), upside down (the float filter), and nothing from the filter
// that offers nothing.
TEST_F(CppBridge, ThePlayerPlaysThroughThePlugins)
{
	std::string player = fRoot.HostPath("/boot/apps/Tunevar/Tunevar");
	std::filesystem::copy_file(TUNEVAR_PROGRAM, player);
	std::filesystem::permissions(player, std::filesystem::perms::owner_all,
		std::filesystem::perm_options::add);
	std::string addOns = fRoot.HostPath("/boot/home/config/add-ons/Tunevar");
	std::filesystem::create_directories(addOns);
	std::filesystem::copy_file(CPPBRIDGE_ADDON, addOns + "/cppbridge");
	std::filesystem::create_directories(fRoot.HostPath("/boot/home/music"));

	std::string tone = fRoot.HostPath("/boot/home/music/tone.wav");
	std::string output;
	ASSERT_TRUE(vxtest::RunCommand({"sox", "-D", "-n", "-r", "44100", "-c", "2",
		"-b", "16", tone, "synth", "1", "sine", "440", "vol", "0.5"}, {},
		&output, 60000000)) << output;
	ASSERT_TRUE(vxtest::RunCommand({player, "--render", "/tmp/out.wav",
		"/boot/home/music/tone.wav"}, {}, &output, 120000000)) << output;

	auto read = [](const std::string& path, std::vector<float>& left) {
		SF_INFO info = {};
		SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
		if (file == nullptr || info.channels != 2)
			return false;
		std::vector<float> frames((size_t)info.frames * 2);
		sf_readf_float(file, frames.data(), info.frames);
		sf_close(file);
		left.resize(info.frames);
		for (sf_count_t i = 0; i < info.frames; i++)
			left[i] = frames[2 * i];
		return true;
	};
	std::vector<float> in;
	std::vector<float> out;
	ASSERT_TRUE(read(tone, in));
	ASSERT_TRUE(read(fRoot.HostPath("/tmp/out.wav"), out));
	ASSERT_EQ(in.size(), out.size());
	double worst = 0;
	for (size_t i = 0; i < in.size(); i++)
		worst = std::max(worst, fabs(out[i] + 0.5 * in[i]));
	EXPECT_LT(worst, 2.0 / 32768);
}

}	// namespace
