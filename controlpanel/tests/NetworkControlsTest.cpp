// The networking panel's own controls on the headless display: the address
// entry control (its parts and their places, values shown and read, typing
// left free, disabling, the focus) and the texts of the statistics box.
#include "ControlPanelTestSupport.h"

#include <Bitmap.h>
#include <Box.h>
#include <StringView.h>
#include <TextControl.h>
#include <TextView.h>
#include <Window.h>

#include <DataDecoders.h>

#include <gtest/gtest.h>

#include <string.h>

#include <memory>
#include <string>
#include <vector>

#include "PConInfoView.h"
#include "PNetworkPrefs.h"
#include "PTextControl.h"

using namespace cptest;

namespace {

class AddressControlTest : public ::testing::Test {
protected:
	void TearDown() override
	{
		if (fWindow != NULL && fWindow->Lock())
			fWindow->Quit();
	}

	// A control 261 pixels wide with a divider of 55, as the panel has
	// them, after a text control that comes before it in the tab order.
	PTextControl* Show()
	{
		fWindow = new BWindow(BRect(100, 100, 399, 199), "address",
			B_TITLED_WINDOW, 0);
		BView* parent = new BView(BRect(0, 0, 299, 99), "parent",
			B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
		fBefore = new BTextControl(BRect(10, 5, 271, 25), "before", "Before",
			"", NULL);
		fControl = new PTextControl(BRect(10, 30, 271, 50), "address",
			"IP Address:", NULL, B_FOLLOW_LEFT | B_FOLLOW_TOP,
			B_WILL_DRAW | B_NAVIGABLE);
		fControl->SetDivider(55);
		parent->AddChild(fBefore);
		parent->AddChild(fControl);
		fWindow->AddChild(parent);
		fWindow->Show();
		EXPECT_TRUE(TestDisplay::WaitForIdle());
		return fControl;
	}

	template<typename F>
	auto Locked(F f)
	{
		EXPECT_TRUE(fWindow->Lock());
		auto result = f();
		fWindow->Unlock();
		return result;
	}

	std::string FieldText(int32 index)
	{
		return Locked([&] {
			return std::string(fControl->FieldAt(index)->Text());
		});
	}

	std::vector<int> Value()
	{
		return Locked([&] {
			uint8* bytes = fControl->Value();
			std::vector<int> value(bytes, bytes + 4);
			delete[] bytes;
			return value;
		});
	}

	BWindow* fWindow = NULL;
	BTextControl* fBefore = NULL;
	PTextControl* fControl = NULL;
};


TEST_F(AddressControlTest, LabelAndFourFieldsInARow)
{
	// Before it is attached it has no fields: values go nowhere.
	PTextControl loose(BRect(0, 0, 260, 20), "loose", "Gateway:", NULL,
		B_FOLLOW_LEFT | B_FOLLOW_TOP, B_WILL_DRAW);
	uint8 bytes[4] = { 1, 2, 3, 4 };
	loose.SetValue(bytes);
	loose.MakeFocus(true);
	EXPECT_EQ(loose.FieldAt(0), nullptr);

	Show();
	Locked([&] {
		BStringView* label = dynamic_cast<BStringView*>(
			fControl->FindView("fL"));
		EXPECT_NE(label, nullptr);
		if (label != NULL) {
			EXPECT_STREQ("IP Address:", label->Text());
			EXPECT_FLOAT_EQ(55, label->Frame().Width());
		}
		const char* names[] = { "fA", "fB", "fC", "fD" };
		float left = 56;
		for (int32 i = 0; i < 4; i++) {
			BTextControl* field = fControl->FieldAt(i);
			EXPECT_STREQ(names[i], field->Name());
			EXPECT_EQ(field, fControl->FindView(names[i]));
			EXPECT_FLOAT_EQ(left, field->Frame().left) << names[i];
			EXPECT_NEAR(50.2, field->Frame().Width(), 0.01) << names[i];
			EXPECT_FLOAT_EQ(0, field->Divider());
			EXPECT_STREQ("", field->Text());
			left = field->Frame().right + 1;
		}
		return 0;
	});
}


TEST_F(AddressControlTest, ValuesShownAndRead)
{
	Show();
	Locked([&] {
		uint8 bytes[4] = { 192, 168, 0, 1 };
		fControl->SetValue(bytes);
		return 0;
	});
	EXPECT_EQ("192", FieldText(0));
	EXPECT_EQ("168", FieldText(1));
	EXPECT_EQ("0", FieldText(2));
	EXPECT_EQ("1", FieldText(3));
	EXPECT_EQ((std::vector<int>{ 192, 168, 0, 1 }), Value());

	// What a field holds is read as a byte only now.
	struct Case {
		const char*	text;
		int			byte;
	} cases[] = {
		{ "255", 255 },
		{ "300", 44 },
		{ "1234", 0 },
		{ "", 0 },
		{ "1.2", 12 },
		{ "007", 7 },
	};
	for (const Case& test : cases) {
		Locked([&] {
			fControl->FieldAt(2)->SetText(test.text);
			return 0;
		});
		EXPECT_EQ(test.byte, Value()[2]) << test.text;
	}
}


TEST_F(AddressControlTest, TypingIsFreeAndTabbingLandsInTheFirstField)
{
	Show();
	// From the field before it, Tab goes on into the control's first
	// field: the control itself never holds the focus.
	Locked([&] {
		fBefore->MakeFocus(true);
		return 0;
	});
	TestDisplay::TypeKey("\t");
	ASSERT_TRUE(WaitFor([&] {
		return Locked([&] {
			return fControl->FieldAt(0)->TextView()->IsFocus();
		});
	}));
	EXPECT_FALSE(Locked([&] { return fControl->IsFocus(); }));
	for (const char* key : { "a", "b", "9", "9", "9" })
		TestDisplay::TypeKey(key);
	EXPECT_TRUE(TestDisplay::WaitForIdle());
	EXPECT_EQ("ab999", FieldText(0));

	Locked([&] {
		fControl->MakeFocus(false);
		fControl->MakeFocus(true);
		return 0;
	});
	EXPECT_TRUE(Locked([&] {
		return fControl->FieldAt(0)->TextView()->IsFocus();
	}));
}


TEST_F(AddressControlTest, DisabledFieldsTakeTheDisabledColour)
{
	Show();
	Locked([&] {
		uint8 bytes[4] = { 10, 0, 0, 1 };
		fControl->SetValue(bytes);
		fControl->SetEnabled(false);
		return 0;
	});
	for (int32 i = 0; i < 4; i++) {
		Locked([&] {
			BTextControl* field = fControl->FieldAt(i);
			EXPECT_FALSE(field->IsEnabled());
			BFont font;
			rgb_color color;
			field->TextView()->GetFontAndColor(0, &font, &color);
			EXPECT_TRUE(SameColor(color, rgb_color{ 255, 255, 255, 255 }));
			return 0;
		});
	}
	Locked([&] {
		fControl->SetEnabled(true);
		return 0;
	});
	for (int32 i = 0; i < 4; i++)
		EXPECT_TRUE(Locked([&] { return fControl->FieldAt(i)->IsEnabled(); }));
	// Enabled again, the fields still take what is set, and show it in
	// dark text on their white.
	Locked([&] {
		uint8 bytes[4] = { 192, 168, 10, 254 };
		fControl->SetValue(bytes);
		return 0;
	});
	EXPECT_EQ((std::vector<int>{ 192, 168, 10, 254 }), Value());
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	for (int32 i = 0; i < 4; i++) {
		BRect text = Locked([&] {
			BTextView* view = fControl->FieldAt(i)->TextView();
			return view->ConvertToScreen(view->Bounds()).OffsetByCopy(
				-fWindow->Frame().left, -fWindow->Frame().top);
		});
		int32 dark = 0;
		for (float y = text.top; y <= text.bottom; y++) {
			for (float x = text.left; x <= text.right; x++) {
				rgb_color pixel = TestDisplay::WindowPixel(fWindow,
					BPoint(x, y));
				if (pixel.red < 90 && pixel.green < 90 && pixel.blue < 90)
					dark++;
			}
		}
		EXPECT_GT(dark, 10) << "field " << i;
	}
}


TEST(ConnectionTexts, ByteCounts)
{
	struct Case {
		int64		bytes;
		const char*	text;
	} cases[] = {
		{ 0, "0 KB, 0 B" },
		{ 1023, "0 KB, 1023 B" },
		{ 1536, "1 KB, 512 B" },
		{ 1048576, "1 MB, 0 KB, 0 B" },
		{ 1073741824, "1 GB, 0 KB, 0 B" },
		{ 1074791425, "1 GB, 1 MB, 1 KB, 1 B" },
		{ 5LL * 1073741824 + 3 * 1048576 + 17, "5 GB, 3 MB, 0 KB, 17 B" },
	};
	for (const Case& test : cases)
		EXPECT_STREQ(test.text, reduce_number(test.bytes).String());
}


TEST(ConnectionTexts, OnlineTimes)
{
	struct Case {
		int64		seconds;
		const char*	text;
	} cases[] = {
		{ 45, "45 secs" },
		{ 1, "1 sec" },
		{ 0, "0 secs" },
		{ 3661, "1 hr, 1 min, 1 sec" },
		{ 7200, "2 hrs, 0 secs" },
		{ 90061, "1 day, 1 hr, 1 min, 1 sec" },
		{ 172800, "2 days, 0 secs" },
	};
	for (const Case& test : cases) {
		EXPECT_STREQ(test.text,
			online_text(test.seconds * 1000000 + 999).String());
	}
}



// Pixels of a window rectangle that differ from the one at its centre.
int32
Uneven(BWindow* window, BRect rect)
{
	BPoint centre(floorf((rect.left + rect.right) / 2),
		floorf((rect.top + rect.bottom) / 2));
	return CountDifferent(window, rect, TestDisplay::WindowPixel(window,
		centre), 8);
}


// The statistics box in a panel over a plain blue side-bar picture: the
// title alone without an interface, the panels and lines with one, and
// inside a box view its own colour at a new size.
TEST(ConnectionBox, DrawsTitleAloneOrTheStatistics)
{
	vxtest::TempRoot root;
	const BRect panelFrame(0, 0, 451, 433);
	std::unique_ptr<BBitmap> picture(new BBitmap(panelFrame, B_RGB32));
	std::vector<uint8> blue(picture->BitsLength());
	for (size_t i = 0; i + 3 < blue.size(); i += 4) {
		blue[i] = 255;
		blue[i + 3] = 255;
	}
	picture->SetBits(blue.data(), blue.size(), 0, B_RGB32);

	BWindow* window = new BWindow(BRect(50, 50, 501, 483), "stats",
		B_TITLED_WINDOW, 0);
	PNetworkPrefs* panel = new PNetworkPrefs(panelFrame, picture.get());
	window->AddChild(panel);
	window->Show();
	ASSERT_TRUE(TestDisplay::WaitForIdle());

	int32 loopback = -1;
	ifreq request;
	for (uint32 index = 0; get_interface_by_index(index, &request) == 0;
			index++) {
		if (strcmp(request.ifr_name, "loop0") == 0)
			loopback = (int32)index;
	}
	ASSERT_GE(loopback, 0);

	// Box frame 160, 20 to 441, 140 in the panel, which fills the window.
	const BRect title(165, 22, 300, 42);
	const BRect labels(178 + 3, 45 + 3, 235 - 3, 133 - 3);
	auto refresh = [&](int32 index) {
		ASSERT_TRUE(window->Lock());
		panel->ConInfo()->SetSystemIndex(index);
		panel->ConInfo()->Refresh();
		window->Unlock();
		ASSERT_TRUE(TestDisplay::WaitForIdle());
	};

	auto shown = [&]() {
		EXPECT_TRUE(window->Lock());
		PNetworkDevice device = panel->ConInfo()->ShownDevice();
		window->Unlock();
		return device;
	};

	refresh(-1);
	EXPECT_STREQ("Non-Operational Device", shown().name.String());
	EXPECT_GT(Uneven(window, title), 20);
	EXPECT_EQ(0, Uneven(window, labels));
	// Over the picture: blue shows through.
	rgb_color corner = TestDisplay::WindowPixel(window, BPoint(438, 137));
	EXPECT_GT(corner.blue, corner.red + 40);

	refresh(loopback);
	EXPECT_GT(Uneven(window, labels), 50);
	EXPECT_STREQ("127.0.0.1",
		ConvertIPToString(shown().info.address).String());

	// Moved into a box view at another size: the box's own colour, and
	// the new size drawn.
	ASSERT_TRUE(window->Lock());
	BBox* box = new BBox(BRect(10, 150, 441, 423), "box");
	panel->AddChild(box);
	PConInfoView* stats = panel->ConInfo();
	stats->RemoveSelf();
	stats->SetFrame(BRect(5, 10, 405, 240));
	box->AddChild(stats);
	rgb_color boxColor = box->ViewColor();
	stats->Refresh();
	window->Unlock();
	ASSERT_TRUE(TestDisplay::WaitForIdle());
	// Box at 15, 160 in the window; its right part of the title row.
	rgb_color plain = TestDisplay::WindowPixel(window, BPoint(400, 165));
	EXPECT_TRUE(SameColor(boxColor, plain, 8));
	// The value panel's outline runs along the new right edge and bottom.
	BRect values(15 + 200, 160 + 30, 15 + 401, 160 + 228);
	EXPECT_GT(Uneven(window, values), 50);
	TestDisplay::SaveWindowPNG(window,
		OutputPath("network-statistics-box.png").c_str());

	ASSERT_TRUE(window->Lock());
	window->Quit();
}

}
