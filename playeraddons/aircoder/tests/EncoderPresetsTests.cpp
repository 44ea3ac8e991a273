// Command templates expanded for the stream-format presets.
#include "EncoderPresets.h"

#include <TempRoot.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

TEST(EncoderPresets, MenuTexts)
{
	EXPECT_EQ("128 kbit, 44.1 kHz, stereo", PresetMenuText(0));
	EXPECT_EQ("64 kbit, 44.1 kHz, mono", PresetMenuText(2));
	EXPECT_EQ("16 kbit, 22.05 kHz, mono", PresetMenuText(8));
	// One entry follows the last preset; its bit rate of -1 marks the end of the table.
	EXPECT_EQ(-1, encoderpreset[kPresetCount].bitrate);
}


TEST(EncoderPresets, TemplatesExpandPerPreset)
{
	// A "?m=" word stays only for mono and a "?s=" word only for stereo. The one left out takes
	// its following blank along, so no double blank remains.
	const char* myenc = "myenc -b %B -s %S ?m=-m ?s=-s -";
	EXPECT_EQ("myenc -b 128 -s 44.1 -s -",
		ExpandTemplate(myenc, encoderpreset[0]).command);
	EXPECT_EQ("myenc -b 64 -s 44.1 -m -",
		ExpandTemplate(myenc, encoderpreset[2]).command);

	// %r and %m add no text, whatever the preset, so the two blanks around them stay.
	for (int32 i = 0; i < kPresetCount; i++) {
		EncoderString record = ExpandTemplate("enc %r%m in out",
			encoderpreset[i]);
		EXPECT_EQ("enc  in out", record.command) << i;
	}
	// What they do instead is set flags in the record: preset 4 is mono at 22.05 kHz and needs
	// both conversions, preset 3 only the halved rate, preset 0 neither.
	EncoderString record = ExpandTemplate("enc %r%m in out", encoderpreset[4]);
	EXPECT_TRUE(record.needsMono);
	EXPECT_TRUE(record.needsHalving);
	record = ExpandTemplate("enc %r%m in out", encoderpreset[3]);
	EXPECT_FALSE(record.needsMono);
	EXPECT_TRUE(record.needsHalving);
	record = ExpandTemplate("enc %r%m in out", encoderpreset[0]);
	EXPECT_FALSE(record.needsMono);
	EXPECT_FALSE(record.needsHalving);

	// Small %b and %s give bit/s and Hz where the capitals give kbit/s and kHz. Unknown letters,
	// "%%" and a "%" or "?" cut off at the end vanish, and an unknown condition such as "?z" drops
	// its word.
	struct { const char* in; int32 preset; const char* out; } cases[] = {
		{"x %b %s", 3, "x 56000 22050"},
		{"x %q%%y", 0, "x y"},
		{"x ?zdropped kept", 0, "x kept"},
		{"x ?m=mono", 2, "x mono"},
		{"x ?m=mono", 0, "x "},
		{"x %", 0, "x "},
		{"x ?", 0, "x "},
		{"x ?m", 2, "x "},
	};
	for (auto& test : cases) {
		EXPECT_EQ(test.out, ExpandTemplate(test.in,
			encoderpreset[test.preset]).command) << test.in;
	}

	// Too long to run: refused, not cut
	std::string huge(600, 'a');
	// Each %b grows from two characters to the six of "128000", so the result is longer than the
	// template and its length has to be checked during or after expansion.
	huge += " %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b "
		"%b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b "
		"%b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b %b";
	EXPECT_FALSE(ExpandTemplate(huge.c_str(), encoderpreset[0]).valid);
}


TEST(EncoderPresets, DescriptionFilesGiveTheirFirstCommandLine)
{
	vxtest::TempRoot root;
	// Comment lines, empty lines and lines starting with a blank or tab are passed over before the
	// command; later lines are ignored. "last" shows that a command needs no line end.
	struct { const char* content; status_t status; const char* line; } cases[]
		= {
		{"# comment\n\n\tindented\nmyenc -b %B -\nsecond\n", B_OK,
			"myenc -b %B -"},
		{" blank first\nlame -\n", B_OK, "lame -"},
		{"x\nenc", B_OK, "x"},
		{"\nx", B_ENTRY_NOT_FOUND, ""},
		{"last", B_OK, "last"},
		{"# only comments\n\n", B_ENTRY_NOT_FOUND, ""},
		{"", B_ENTRY_NOT_FOUND, ""},
	};
	int n = 0;
	for (auto& test : cases) {
		std::string path = "/boot/home/description" + std::to_string(n++);
		// The temporary stream closes at the end of this statement, so the text is on disk before
		// the file is read.
		std::ofstream(root.HostPath(path)) << test.content;
		BString line;
		EXPECT_EQ(test.status, ReadEncoderTemplate(path.c_str(), line))
			<< test.content;
		// After a failure the content of the line is left open.
		if (test.status == B_OK) {
			EXPECT_EQ(test.line, line);
		}
	}
	BString line;
	// For a missing file just a failure is required, not a particular error code.
	EXPECT_NE(B_OK, ReadEncoderTemplate("/boot/home/none", line));
}

}	// namespace
