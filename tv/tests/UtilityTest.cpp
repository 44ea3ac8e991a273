// The viewer's utilities: where windows go, the maker's folder, the format
// dumps against their exact texts, centring, menu targets, the front
// window and the scope trace.
#include <gtest/gtest.h>

#include <Deskbar.h>
#include <Directory.h>
#include <Entry.h>
#include <File.h>
#include <Looper.h>
#include <Menu.h>
#include <MenuItem.h>
#include <Path.h>
#include <Window.h>
#include <private/TestDisplay.h>

#include <TempRoot.h>

#include <string.h>

#include <filesystem>
#include <string>

#include "KDebugMarker.h"
#include "KUtility.h"
#include "TVTestSupport.h"

using BPrivate::TestDisplay;
using testing::internal::CaptureStderr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStderr;
using testing::internal::GetCapturedStdout;

namespace {

const char* const kSettings = "/boot/home/config/settings";
// Must stay directly inside kSettings: the folder test creates the entry relative to kSettings and
// looks it up by this path.
const char* const kMaker = "/boot/home/config/settings/Olvenmark";


// The user data lines of a dump: three tab-indented lines of 16 bytes.
std::string
UserDataLines(const uint8* data)
{
	std::string lines;
	for (int i = 0; i < 48; i++) {
		// Bytes 0, 16 and 32 open a new line. The text therefore begins with a newline and ends
		// without one; callers add what follows.
		if (i % 16 == 0)
			lines += "\n\t";
		// Room for a space, two hex digits and the terminating zero.
		char byte[4];
		snprintf(byte, sizeof(byte), " %02X", data[i]);
		lines += byte;
	}
	return lines;
}


// Captures what Dump() writes to standard output. The overload is chosen by the static type of the
// argument, so a cast at the call selects which part of a record is printed.
template<typename Record>
std::string
DumpOf(const Record& record)
{
	CaptureStdout();
	KUtility::Dump(record);
	return GetCapturedStdout();
}


media_raw_video_format
SampleRawVideo()
{
	media_raw_video_format video = media_raw_video_format::wildcard;
	// The nearest float lies just below 29.97, so six decimals print as 29.969999.
	video.field_rate = 29.97f;
	video.interlace = 2;
	video.first_active = 21;
	video.last_active = 260;
	video.orientation = B_VIDEO_TOP_LEFT_RIGHT;
	video.pixel_width_aspect = 4;
	video.pixel_height_aspect = 3;
	video.display.format = B_YCbCr422;
	video.display.line_width = 720;
	video.display.line_count = 480;
	video.display.bytes_per_row = 1440;
	video.display.pixel_offset = 1;
	video.display.line_offset = 2;
	// Set although the expected text has no line for it: the exact comparison would fail if the
	// dump began to print flags.
	video.display.flags = 0xffff;
	return video;
}


// The dump of SampleRawVideo(), line for line; change both together. The empty line separates the
// video fields from those of the display.
const char* const kSampleRawVideoText =
	"field_rate: 29.969999\n"
	"interlace: 2\n"
	"first_active: 21\n"
	"last_active: 260\n"
	"orientation: B_VIDEO_TOP_LEFT_RIGHT\n"
	"pixel_width_aspect: 4\n"
	"pixel_height_aspect: 3\n"
	"\n"
	"format: B_YCbCr422\n"
	"line_width: 720\n"
	"line_count: 480\n"
	"bytes_per_row: 1440\n"
	"pixel_offset: 1\n"
	"line_offset: 2\n";


// Fills both halves of a multi-audio format: the raw audio fields and the channel information.
// Callers that need one half convert the result to that base type.
media_multi_audio_format
SampleAudio(uint32 sampleFormat, uint32 byteOrder)
{
	media_multi_audio_format audio = media_multi_audio_format::wildcard;
	audio.frame_rate = 44100;
	audio.channel_count = 2;
	audio.format = sampleFormat;
	audio.byte_order = byteOrder;
	audio.buffer_size = 4096;
	audio.channel_mask = 0x3;
	// A negative number shows that the field is printed as signed.
	audio.valid_bits = -5;
	audio.matrix_mask = 0xbeef;
	return audio;
}

}	// namespace


TEST(StandardWindowLocation, BesideTheDeskbarWhenItCoversThePlace)
{
	vxtest::TempRoot root;
	TestDisplay::UseHeadless(1024, 768, 4);

	// Without settings the Deskbar stands in the top right corner.
	EXPECT_EQ(BPoint(85, 104), KUtility::StandardWindowLocation());

	// The settings are written only after the first check, so the second call has to take notice
	// of a file that has appeared since.
	BMessage settings;
	settings.AddRect("frame", BRect(0, 0, 144, 300));
	settings.AddInt32("location", B_DESKBAR_LEFT_TOP);
	BFile file("/boot/home/config/settings/Deskbar_settings",
		B_WRITE_ONLY | B_CREATE_FILE);
	ASSERT_EQ(B_OK, settings.Flatten(&file));
	// One past the right edge of the Deskbar's frame, 144 + 1 = 145; the height stays at 104.
	EXPECT_EQ(BPoint(145, 104), KUtility::StandardWindowLocation());
}


TEST(FindOlvenmarkDirectory, FindsMakesOrRefusesTheFolder)
{
	enum Existing { kNothing, kFolder, kPlainFile };
	// The expected status holds for both overloads, the one filling a path and the one filling a
	// directory.
	struct Case {
		Existing existing;
		bool create;
		status_t status;
		bool folderAfter;
	} cases[] = {
		{ kNothing, false, B_ENTRY_NOT_FOUND, false },
		{ kNothing, true, B_OK, true },
		{ kFolder, false, B_OK, true },
		{ kFolder, true, B_OK, true },
		{ kPlainFile, false, B_FILE_EXISTS, false },
		{ kPlainFile, true, B_FILE_EXISTS, false },
	};

	for (const Case& test : cases) {
		SCOPED_TRACE(testing::Message() << "existing " << test.existing
			<< ", create " << test.create);
		// Made anew for each case: a folder left by the case before would make CreateDirectory
		// fail with an entry that exists already.
		vxtest::TempRoot root;
		if (test.existing == kFolder)
			ASSERT_EQ(B_OK, BDirectory(kSettings).CreateDirectory("Olvenmark",
				NULL));
		else if (test.existing == kPlainFile) {
			BFile file(kMaker, B_WRITE_ONLY | B_CREATE_FILE);
			ASSERT_EQ(B_OK, file.InitCheck());
		}

		// A recognisable start value: when the call fails, the caller's path must still hold it.
		BPath path("/untouched");
		EXPECT_EQ(test.status, KUtility::FindOlvenmarkDirectory(&path,
			test.create));
		EXPECT_STREQ(test.status == B_OK ? kMaker : "/untouched",
			path.Path());
		BEntry entry(kMaker);
		EXPECT_EQ(test.folderAfter, entry.IsDirectory());
		// A plain file in the folder's place must survive, even when creating was asked for.
		EXPECT_EQ(test.existing == kPlainFile, entry.IsFile());

		// Runs after the path overload on the same root, so where the folder was to be created it
		// exists by now. On failure the directory must remain uninitialized, hence B_NO_INIT.
		BDirectory directory;
		EXPECT_EQ(test.status, KUtility::FindOlvenmarkDirectory(&directory,
			test.create));
		EXPECT_EQ(test.status == B_OK ? B_OK : B_NO_INIT,
			directory.InitCheck());
	}
}


TEST(Dump, MediaFormatWithoutDetailPrintsMarksTypeAndUserData)
{
	media_format format;
	format.type = B_MEDIA_MIDI;
	format.user_data_type = 'TEST';
	// One marked byte in each line of the dump: the first of line one, the second of line two (17
	// = 16 + 1) and the last of line three. 0x01 also shows the leading zero, 0xab the capital
	// letters.
	format.user_data[0] = 0xab;
	format.user_data[17] = 0x01;
	format.user_data[47] = 0xff;

	// The type code is printed in decimal and in hex: 'TEST' is the bytes 54 45 53 54, which make
	// 1413829460. The user data is taken from the format itself, so bytes not set here match
	// whatever it holds.
	std::string expected = std::string("+++++\n")
		+ "type: B_MEDIA_MIDI\n"
		+ "user_data_type: 1413829460(0x54455354)\n"
		+ "user_data: " + UserDataLines(format.user_data) + "\n\n"
		+ "+++++\n";
	EXPECT_EQ(expected, DumpOf(format));
}


TEST(Dump, TypeLinesNameEveryTypeAndMarkOthers)
{
	struct Case {
		int32 type;
		const char* name;
	} cases[] = {
		{ B_MEDIA_NO_TYPE, "B_MEDIA_NO_TYPE" },
		{ B_MEDIA_UNKNOWN_TYPE, "B_MEDIA_UNKNOWN_TYPE" },
		{ B_MEDIA_VBL, "B_MEDIA_VBL" },
		{ B_MEDIA_TIMECODE, "B_MEDIA_TIMECODE" },
		{ B_MEDIA_TEXT, "B_MEDIA_TEXT" },
		{ B_MEDIA_HTML, "B_MEDIA_HTML" },
		{ B_MEDIA_MULTISTREAM, "B_MEDIA_MULTISTREAM" },
		{ B_MEDIA_PARAMETERS, "B_MEDIA_PARAMETERS" },
		{ B_MEDIA_PRIVATE, "B_MEDIA_PRIVATE" },
		{ B_MEDIA_FIRST_USER_TYPE, "B_MEDIA_FIRST_USER_TYPE" },
		{ 12345, "type?" },
	};
	for (const Case& test : cases) {
		media_format format;
		format.type = (media_type)test.type;
		std::string text = DumpOf(format);
		// Position 0 means that the text starts with these lines. The check after it is for the
		// end: "\n\n+++++\n" has 8 characters, so finding it at size - 8 leaves no room for detail
		// between the empty line and the closing marks.
		EXPECT_EQ(0u, text.find(std::string("+++++\ntype: ") + test.name
			+ "\n")) << text;
		// No detail for these types.
		EXPECT_EQ(text.size() - 8, text.rfind("\n\n+++++\n")) << text;
	}
}


TEST(Dump, RawVideoWithItsDisplay)
{
	// Dumped on its own, the record has no marks, type or user data lines; those belong to
	// media_format.
	EXPECT_EQ(kSampleRawVideoText, DumpOf(SampleRawVideo()));

	media_format format;
	format.type = B_MEDIA_RAW_VIDEO;
	format.u.raw_video = SampleRawVideo();
	// The detail follows the empty line after the user data, and the closing marks follow its last
	// line directly.
	std::string expected = std::string("+++++\n")
		+ "type: B_MEDIA_RAW_VIDEO\n"
		+ "user_data_type: 0(0x00000000)\n"
		+ "user_data: " + UserDataLines(format.user_data) + "\n\n"
		+ kSampleRawVideoText
		+ "+++++\n";
	EXPECT_EQ(expected, DumpOf(format));

	// Orientation and colour space are looked up separately: first an unknown orientation beside a
	// known format, then the reverse. Either one unknown prints "?" and leaves the other alone.
	media_raw_video_format other = SampleRawVideo();
	other.orientation = 7;
	other.display.format = B_RGB15;
	std::string text = DumpOf(other);
	EXPECT_NE(std::string::npos, text.find("\norientation: ?\n"));
	EXPECT_NE(std::string::npos, text.find("\nformat: B_RGB15\n"));
	other.orientation = B_VIDEO_BOTTOM_LEFT_RIGHT;
	other.display.format = B_YUV422;
	text = DumpOf(other);
	EXPECT_NE(std::string::npos,
		text.find("\norientation: B_VIDEO_BOTTOM_LEFT_RIGHT\n"));
	EXPECT_NE(std::string::npos, text.find("\nformat: ?\n"));
}


TEST(Dump, RawAudioSampleFormatsAndByteOrders)
{
	// The byte order takes two lines, first the number and then its name; 0 has no name and prints
	// "unknown".
	struct Case {
		uint32 format;
		uint32 byteOrder;
		const char* text;
	} cases[] = {
		{ media_raw_audio_format::B_AUDIO_FLOAT, B_MEDIA_BIG_ENDIAN,
			"frame_rate: 44100.000000\nchannel_count: 2\n"
			"format: B_AUDIO_FLOAT\nbyte_order: 1\n"
			"byte_order: B_BIG_ENDIAN\nbuffer_size: 4096\n" },
		{ media_raw_audio_format::B_AUDIO_SHORT, B_MEDIA_LITTLE_ENDIAN,
			"frame_rate: 44100.000000\nchannel_count: 2\n"
			"format: B_AUDIO_SHORT\nbyte_order: 2\n"
			"byte_order: B_LITTLE_ENDIAN\nbuffer_size: 4096\n" },
		{ media_raw_audio_format::B_AUDIO_UCHAR, 0,
			"frame_rate: 44100.000000\nchannel_count: 2\n"
			"format: B_AUDIO_UCHAR\nbyte_order: 0\n"
			"byte_order: unknown\nbuffer_size: 4096\n" },
		// No sample-format line for a value of no name.
		{ 0x99, B_MEDIA_LITTLE_ENDIAN,
			"frame_rate: 44100.000000\nchannel_count: 2\n"
			"byte_order: 2\nbyte_order: B_LITTLE_ENDIAN\n"
			"buffer_size: 4096\n" },
	};
	for (const Case& test : cases) {
		// Assigning to the raw type drops the channel information, so DumpOf picks the raw audio
		// overload and no mask lines appear.
		media_raw_audio_format audio = SampleAudio(test.format,
			test.byteOrder);
		EXPECT_EQ(test.text, DumpOf(audio));
	}

	// The remaining two sample formats. These pass the whole multi-audio record, so only the line
	// in question is searched for.
	EXPECT_NE(std::string::npos, DumpOf(SampleAudio(
		media_raw_audio_format::B_AUDIO_INT, 1)).find("format: B_AUDIO_INT\n"));
	EXPECT_NE(std::string::npos, DumpOf(SampleAudio(
		media_raw_audio_format::B_AUDIO_CHAR, 1)).find("format: B_AUDIO_CHAR\n"));
}


TEST(Dump, MultiAudioAndEncodedFormats)
{
	media_multi_audio_format audio = SampleAudio(
		media_raw_audio_format::B_AUDIO_FLOAT, B_MEDIA_LITTLE_ENDIAN);
	const std::string rawAudio = "frame_rate: 44100.000000\n"
		"channel_count: 2\nformat: B_AUDIO_FLOAT\nbyte_order: 2\n"
		"byte_order: B_LITTLE_ENDIAN\nbuffer_size: 4096\n";
	// The two masks differ in width: eight hex digits for the channels, four for the matrix.
	const std::string info = "channel_mask: 0x00000003\nvalid_bits: -5\n"
		"matrix_mask: 0xBEEF\n";
	EXPECT_EQ(rawAudio + info, DumpOf(audio));
	// The cast selects the overload for the channel information alone, so the raw audio lines must
	// be missing.
	EXPECT_EQ(info, DumpOf(static_cast<const media_multi_audio_info&>(audio)));

	media_encoded_audio_format encodedAudio
		= media_encoded_audio_format::wildcard;
	// The same record supplies both parts: output takes its raw audio fields, multi_info its
	// channel information. In the dump the bit rate and frame size stand between the two.
	encodedAudio.output = audio;
	encodedAudio.bit_rate = 128000;
	encodedAudio.frame_size = 1152;
	encodedAudio.multi_info = audio;
	EXPECT_EQ(rawAudio + "bit_rate: 128000.000000\nframe_size: 1152\n" + info,
		DumpOf(encodedAudio));

	media_encoded_video_format encodedVideo
		= media_encoded_video_format::wildcard;
	encodedVideo.output = SampleRawVideo();
	// 1.5 and 4 are exact as floats and print without a rounding tail, unlike the field rate.
	encodedVideo.avg_bit_rate = 1.5f;
	encodedVideo.max_bit_rate = 4;
	encodedVideo.frame_size = 65536;
	encodedVideo.forward_history = -1;
	encodedVideo.backward_history = 2;
	EXPECT_EQ(std::string(kSampleRawVideoText)
		+ "avg_bit_rate: 1.500000\nmax_bit_rate: 4.000000\n"
		"frame_size: 65536\nforward_history: -1\nbackward_history: 2\n",
		DumpOf(encodedVideo));

	// In a media format, by its type.
	media_format format;
	// The details share a union, so the type and the member that belongs to it are set together;
	// the type decides which member is dumped.
	format.type = B_MEDIA_ENCODED_VIDEO;
	format.u.encoded_video = encodedVideo;
	// The empty line ends the user data, so this finds the first line of the detail right behind
	// it.
	EXPECT_NE(std::string::npos, DumpOf(format).find(
		"\n\nfield_rate: 29.969999\n"));
	format.type = B_MEDIA_RAW_AUDIO;
	format.u.raw_audio = audio;
	// Including the closing marks shows that the channel information is printed as well and that
	// nothing comes after it.
	EXPECT_NE(std::string::npos, DumpOf(format).find("\n\n" + rawAudio + info
		+ "+++++\n"));
}


TEST(CenteringOffset, CentresInARectangleAtTheOrigin)
{
	// The offset is half the difference in size, less the inner rectangle's own corner. BRect
	// widths are right minus left, so the first case gives (99 - 39) / 2 - 10 = 20. An inner
	// rectangle larger than the outer gives a negative offset: (99 - 199) / 2 = -50.
	struct Case {
		BRect outer;
		BRect inner;
		BPoint offset;
	} cases[] = {
		{ BRect(0, 0, 99, 99), BRect(10, 10, 49, 49), BPoint(20, 20) },
		// The outer rectangle's corner does not matter.
		{ BRect(300, 200, 399, 299), BRect(0, 0, 39, 59), BPoint(30, 20) },
		{ BRect(0, 0, 99, 99), BRect(0, 0, 199, 149), BPoint(-50, -25) },
		{ BRect(5, 5, 104, 104), BRect(20, 30, 119, 129), BPoint(-20, -30) },
	};
	for (const Case& test : cases)
		EXPECT_EQ(test.offset, KUtility::CenteringOffset(test.outer,
			test.inner));
}


TEST(SetTargetForItems, ReachesEveryItemAtEveryDepth)
{
	// The handler belongs to the looper but is a separate object, so the two passes below have
	// different targets to tell apart.
	BLooper* looper = new BLooper("targets");
	BHandler* handler = new BHandler("target");
	looper->AddHandler(handler);

	// A menu without items must be accepted and stay empty.
	BMenu empty("empty");
	KUtility::SetTargetForItems(empty, handler);
	EXPECT_EQ(0, empty.CountItems());

	BMenu top("top");
	top.AddItem(new BMenuItem("one", new BMessage('one ')));
	BMenu* middle = new BMenu("middle");
	middle->AddItem(new BMenuItem("two", new BMessage('two ')));
	BMenu* bottom = new BMenu("bottom");
	bottom->AddItem(new BMenuItem("three", new BMessage('thre')));
	middle->AddItem(bottom);
	top.AddItem(middle);
	top.AddItem(new BMenuItem("four", new BMessage('four')));

	std::vector<BMenuItem*> items;
	// Gathers the items independently of the function under test. It is a std::function because
	// the lambda calls itself for submenus.
	std::function<void(BMenu*)> collect = [&](BMenu* menu) {
		for (int32 i = 0; BMenuItem* item = menu->ItemAt(i); i++) {
			items.push_back(item);
			if (item->Submenu() != NULL)
				collect(item->Submenu());
		}
	};
	collect(&top);
	// Four plain items and the two that open "middle" and "bottom"; items that carry a submenu
	// need the target as well.
	ASSERT_EQ(6u, items.size());

	KUtility::SetTargetForItems(top, handler);
	for (BMenuItem* item : items)
		EXPECT_EQ(handler, item->Target()) << item->Label();

	// A messenger made from the looper alone has the looper itself as target. As all items pointed
	// to the handler before, this pass shows that each one was changed again.
	BMessenger messenger(looper);
	KUtility::SetTargetForItems(top, messenger);
	for (BMenuItem* item : items)
		EXPECT_EQ(looper, item->Target()) << item->Label();

	// RemoveHandler() and Quit() need the looper locked. The handler is taken off before it is
	// deleted, and Quit() deletes the looper, which must not be used afterwards.
	looper->Lock();
	looper->RemoveHandler(handler);
	delete handler;
	looper->Quit();
}


TEST(FrontWindow, TheApplicationsFrontOrActiveWindowOrNone)
{
	vxtest::TempRoot root;
	TestDisplay::UseHeadless(1024, 768, 4);
	tvtest::RunningApp<tvtest::RecordingApp> app;
	ASSERT_EQ(B_OK, app.InitCheck());

	// The application runs but has no window yet, so both calls must give NULL.
	EXPECT_EQ(NULL, KUtility::FrontWindow());
	EXPECT_EQ(NULL, KUtility::ActiveWindow());

	BWindow* back = new BWindow(BRect(100, 100, 199, 199), "back",
		B_TITLED_WINDOW, 0);
	// Overlaps "back" and is shown after it, so it is expected to end up in front.
	BWindow* front = new BWindow(BRect(150, 150, 249, 249), "front",
		B_TITLED_WINDOW, 0);
	back->Show();
	front->Show();
	// Showing a window takes effect asynchronously, so the result is polled instead of checked
	// once.
	ASSERT_TRUE(tvtest::WaitUntil([&] {
		return KUtility::FrontWindow() == front;
	}));
	EXPECT_TRUE(tvtest::WaitUntil([&] {
		return KUtility::ActiveWindow() == front;
	}));

	for (BWindow* window : { back, front }) {
		// Quit() must be called with the window locked, and it deletes the window; the pointers
		// are dead after this loop.
		window->Lock();
		window->Quit();
	}
}


TEST(KDebugMarker, NestedMarkersIndentByDepth)
{
	CaptureStderr();
	{
		// Each marker writes its "+" line when made and its "-" line when its scope ends, indented
		// by one space for every marker still open around it. "B" stands inside "A" and gets one
		// space.
		KDebugMarker outer("A");
		{
			KDebugMarker inner("B");
		}
		// An empty name still prints its signs. It shares the scope of "A" but was made later, so
		// it is destroyed first and its "-" comes before "-A".
		KDebugMarker empty("");
	}
	EXPECT_EQ("+A\n +B\n -B\n +\n -\n-A\n", GetCapturedStderr());

	// The depth is back at zero.
	CaptureStderr();
	{
		// No indent here: each marker above must have taken back its step in depth when it ended.
		KDebugMarker again("C");
	}
	EXPECT_EQ("+C\n-C\n", GetCapturedStderr());
}
