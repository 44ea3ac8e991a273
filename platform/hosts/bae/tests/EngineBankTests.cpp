// The engine reads its bank from the root only: another program of the
// root swapping the bank's folder for a link to a host folder, over and
// over, never makes it read the host's file.
#include <BAE.h>
#include <image.h>

#include <LinkSwapper.h>
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;


void
Put(std::string& out, uint32 value, int bytes)
{
	// Little-endian; wider fields than the value are padded with zeros.
	for (int i = 0; i < bytes; i++)
		out += i < 4 ? (char)((value >> (8 * i)) & 0xff) : '\0';
}


// A name field of a fixed size, padded with zeros.
void
PutName(std::string& out, const char* name, size_t size)
{
	std::string field(name);
	field.resize(size, '\0');
	out += field;
}


std::string
Chunk(const char* id, const std::string& data)
{
	std::string out(id, 4);
	Put(out, data.size(), 4);
	return out + data;
}


std::string
List(const char* type, const std::string& chunks)
{
	return Chunk("LIST", std::string(type, 4) + chunks);
}


// The smallest whole SoundFont: one preset of one instrument of one short
// sample, each list closed by its terminal record.
std::string
SmallBank()
{
	std::string version, samples, presets, presetBags, presetGenerators,
		instruments, instrumentBags, instrumentGenerators, headers;
	Put(version, 2, 2);
	Put(version, 1, 2);
	for (int i = 0; i < 100 + 46; i++)
		Put(samples, i < 100 ? (uint32)(i * 300) & 0xffff : 0, 2);

	PutName(presets, "Tone", 20);
	Put(presets, 0, 2);	// preset
	Put(presets, 0, 2);	// bank
	Put(presets, 0, 2);	// first zone
	Put(presets, 0, 12);
	PutName(presets, "EOP", 20);
	Put(presets, 0, 4);
	Put(presets, 1, 2);
	Put(presets, 0, 12);
	for (int zone = 0; zone < 2; zone++) {
		Put(presetBags, zone, 2);
		Put(presetBags, 0, 2);
		Put(instrumentBags, zone, 2);
		Put(instrumentBags, 0, 2);
	}
	Put(presetGenerators, 41, 2);	// instrument 0
	Put(presetGenerators, 0, 2);
	Put(presetGenerators, 0, 4);
	PutName(instruments, "Tone", 20);
	Put(instruments, 0, 2);
	PutName(instruments, "EOI", 20);
	Put(instruments, 1, 2);
	Put(instrumentGenerators, 53, 2);	// sample 0
	Put(instrumentGenerators, 0, 2);
	Put(instrumentGenerators, 0, 4);
	PutName(headers, "Tone", 20);
	Put(headers, 0, 4);
	Put(headers, 100, 4);
	Put(headers, 10, 4);
	Put(headers, 90, 4);
	Put(headers, 44100, 4);
	Put(headers, 60, 1);
	Put(headers, 0, 1);
	Put(headers, 0, 2);
	Put(headers, 1, 2);	// mono
	PutName(headers, "EOS", 46);

	std::string info = Chunk("ifil", version)
		+ Chunk("isng", std::string("EMU8000\0", 8))
		+ Chunk("INAM", std::string("Small\0", 6));
	std::string data = Chunk("smpl", samples);
	std::string hydra = Chunk("phdr", presets) + Chunk("pbag", presetBags)
		+ Chunk("pmod", std::string(10, '\0'))
		+ Chunk("pgen", presetGenerators) + Chunk("inst", instruments)
		+ Chunk("ibag", instrumentBags)
		+ Chunk("imod", std::string(10, '\0'))
		+ Chunk("igen", instrumentGenerators) + Chunk("shdr", headers);
	std::string body = std::string("sfbk") + List("INFO", info)
		+ List("sdta", data) + List("pdta", hydra);
	return Chunk("RIFF", body);
}

}	// namespace


TEST(EngineBank, ABankIsReadFromTheRootOnly)
{
	vxtest::TempRoot root;
	const std::string engine = root.HostPath("/boot/beos/system/lib/libbae.so");
	fs::create_directories(fs::path(engine).parent_path());
	fs::copy_file(BAE_LIBRARY, engine);
	const std::string home = root.HostPath("/boot/home");
	ASSERT_EQ(0, mkdir((home + "/race").c_str(), 0755));
	std::ofstream(home + "/race/bank.sf2", std::ios::binary) << SmallBank();

	// The host's file of that name is no bank: read, it fails to load.
	char pattern[] = "/tmp/vornix-outside-XXXXXX";
	ASSERT_NE(nullptr, mkdtemp(pattern));
	const std::string outside = pattern;
	std::ofstream(outside + "/bank.sf2") << "not a bank";
	ASSERT_EQ(0, symlink(outside.c_str(), (home + "/absolute").c_str()));

	image_id image = load_add_on("/system/lib/libbae.so");
	ASSERT_GT(image, 0);
	bae_instantiate_mixer_func instantiate;
	bae_mixer_open_func open;
	bae_change_audio_file_func change;
	ASSERT_EQ(B_OK, get_image_symbol(image, "instantiate_outputmixer",
		B_SYMBOL_TYPE_TEXT, (void**)&instantiate));
	ASSERT_EQ(B_OK, get_image_symbol(image,
		"Open__14BAEOutputMixerPv10BAEQuality11BAETerpMode13BAEReverbTypelsssc",
		B_SYMBOL_TYPE_TEXT, (void**)&open));
	ASSERT_EQ(B_OK, get_image_symbol(image,
		"ChangeAudioFile__14BAEOutputMixerPv", B_SYMBOL_TYPE_TEXT,
		(void**)&change));
	BAEOutputMixer* mixer = instantiate();
	ASSERT_NE(nullptr, mixer);
	ASSERT_EQ(BAE_NO_ERROR, open(mixer, NULL, 5, 1, 0, 0, 16, 100, 0, 1));
	ASSERT_EQ(BAE_NO_ERROR, change(mixer, "/boot/home/race/bank.sf2"));

	vxtest::LinkSwapper swapper(home, { "absolute" });
	ASSERT_TRUE(swapper.IsRunning());
	int loaded = 0;
	int tries = 0;
	bool hostRead = vxtest::RaceRounds([&] {
		BAEResult result = change(mixer, "/boot/home/race/bank.sf2");
		tries++;
		if (result == BAE_NO_ERROR)
			loaded++;
		return result == BAE_BAD_FILE;
	}, [&] { return loaded > 0; }, std::chrono::seconds(5));
	swapper.Stop();
	EXPECT_FALSE(hostRead) << "after " << tries << " tries";
	EXPECT_GT(loaded, 0);
	delete mixer;
	fs::remove_all(outside);
}
