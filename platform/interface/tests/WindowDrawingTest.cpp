// Views drawing into bitmaps and windows: view bitmaps, pictures, clips,
// window shapes, and the screen.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <functional>
#include <string>

#include <Bitmap.h>
#include <Picture.h>
#include <Screen.h>
#include <View.h>
#include <Window.h>
#include <TempRoot.h>
#include <private/TestDisplay.h>

using BPrivate::TestDisplay;

namespace {

const rgb_color kRed = {255, 0, 0, 255};
const rgb_color kBlue = {0, 0, 255, 255};
const rgb_color kWhite = {255, 255, 255, 255};
const rgb_color kBlack = {0, 0, 0, 255};

bool
SameColor(rgb_color a, rgb_color b)
{
	return a.red == b.red && a.green == b.green && a.blue == b.blue;
}


rgb_color
BitmapPixel(const BBitmap* bitmap, int32 x, int32 y)
{
	const uint8* p = (const uint8*)bitmap->Bits() + y * bitmap->BytesPerRow()
		+ x * 4;
	return {p[2], p[1], p[0], p[3]};
}


class HookView : public BView {
public:
	HookView(BRect frame, const char* name, std::function<void(BView*)> draw)
		:
		BView(frame, name, B_FOLLOW_NONE, B_WILL_DRAW),
		fDraw(draw)
	{
	}
	void Draw(BRect) override { if (fDraw) fDraw(this); }

private:
	std::function<void(BView*)> fDraw;
};


struct Shown {
	BWindow* window;
	explicit Shown(BWindow* w) : window(w)
	{
		window->Show();
		EXPECT_TRUE(TestDisplay::WaitForIdle());
	}
	~Shown()
	{
		if (window->Lock())
			window->Quit();
	}
};

}


TEST(OffscreenBitmap, ViewsDrawIntoTheBits)
{
	BBitmap bitmap(BRect(0, 0, 19, 9), B_RGBA32, true);
	ASSERT_EQ(bitmap.InitCheck(), B_OK);
	BView* view = new BView(bitmap.Bounds(), "drawer", B_FOLLOW_NONE, 0);
	bitmap.AddChild(view);
	EXPECT_EQ(bitmap.CountChildren(), 1);
	EXPECT_EQ(bitmap.FindView("drawer"), view);
	ASSERT_TRUE(bitmap.Lock());
	view->SetHighColor(kRed);
	view->FillRect(BRect(0, 0, 9, 9));
	view->SetHighColor(B_TRANSPARENT_COLOR);
	view->FillRect(BRect(10, 0, 19, 9));
	view->SetHighColor(kBlue);
	view->SetDrawingMode(B_OP_OVER);
	view->StrokeLine(BPoint(0, 5), BPoint(19, 5));
	view->Sync();
	bitmap.Unlock();

	EXPECT_EQ(BitmapPixel(&bitmap, 0, 0), kRed);
	// Copying the transparent colour leaves transparent pixels.
	EXPECT_EQ(BitmapPixel(&bitmap, 15, 0), B_TRANSPARENT_COLOR);
	EXPECT_EQ(BitmapPixel(&bitmap, 15, 5), kBlue);

	// Bitmaps of other spaces take no views.
	BBitmap cmap(BRect(0, 0, 3, 3), B_CMAP8, true);
	EXPECT_NE(cmap.InitCheck(), B_OK);
	// The bitmap deletes its views with itself.
}


TEST(ViewBitmap, TiledAndSubRectangled)
{
	// A 4 × 4 bitmap: red left half, blue right half.
	BBitmap tile(BRect(0, 0, 3, 3), B_RGB32);
	for (int y = 0; y < 4; y++)
		for (int x = 0; x < 4; x++) {
			uint8* p = (uint8*)tile.Bits() + y * tile.BytesPerRow() + x * 4;
			p[0] = x < 2 ? 0 : 255; p[1] = 0; p[2] = x < 2 ? 255 : 0; p[3] = 255;
		}
	// A 20 × 20 picture whose pixel (x, y) has red = 10 x, green = 10 y.
	BBitmap picture(BRect(0, 0, 19, 19), B_RGB32);
	for (int y = 0; y < 20; y++)
		for (int x = 0; x < 20; x++) {
			uint8* p = (uint8*)picture.Bits() + y * picture.BytesPerRow() + x * 4;
			p[0] = 0; p[1] = (uint8)(10 * y); p[2] = (uint8)(10 * x); p[3] = 255;
		}

	BWindow* window = new BWindow(BRect(0, 0, 59, 29), "bitmaps",
		B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0);
	BView* tiled = new BView(BRect(0, 0, 9, 9), "tiled", B_FOLLOW_NONE, 0);
	tiled->SetViewBitmap(&tile);
	BView* parent = new BView(BRect(20, 0, 39, 19), "parent", B_FOLLOW_NONE, 0);
	parent->SetViewBitmap(&picture);
	// The child shows its part of the parent's picture.
	BView* child = new BView(BRect(5, 6, 9, 10), "child", B_FOLLOW_NONE, 0);
	child->SetViewBitmap(&picture, child->Frame(), child->Bounds());
	parent->AddChild(child);
	// Scaled: the whole picture into a 10 × 10 view.
	BView* scaled = new BView(BRect(40, 0, 49, 9), "scaled", B_FOLLOW_NONE, 0);
	scaled->SetViewBitmap(&picture, picture.Bounds(), scaled->Bounds(),
		B_FOLLOW_TOP | B_FOLLOW_LEFT, 0);
	window->AddChild(tiled);
	window->AddChild(parent);
	window->AddChild(scaled);
	{
		Shown shown(window);
		auto at = [&](int x, int y) {
			return TestDisplay::WindowPixel(window, BPoint(x, y));
		};
		EXPECT_TRUE(SameColor(at(0, 0), kRed));
		EXPECT_TRUE(SameColor(at(2, 0), kBlue));
		EXPECT_TRUE(SameColor(at(4, 9), kRed));
		EXPECT_TRUE(SameColor(at(7, 9), kBlue));
		EXPECT_TRUE(SameColor(at(9, 9), kRed));
		// Parent at 20: pixel (x, y) of the picture.
		EXPECT_TRUE(SameColor(at(20 + 2, 3), make_color(20, 30, 0)));
		// Child at 25,6 shows the parent's picture at the same place.
		EXPECT_TRUE(SameColor(at(25, 6), make_color(50, 60, 0)));
		EXPECT_TRUE(SameColor(at(29, 10), make_color(90, 100, 0)));
		// Scaled to half: every other pixel.
		EXPECT_TRUE(SameColor(at(40, 0), make_color(10, 10, 0)));
		EXPECT_TRUE(SameColor(at(41, 1), make_color(30, 30, 0)));
		EXPECT_TRUE(SameColor(at(49, 9), make_color(190, 190, 0)));

		// Cleared, the view colour shows.
		ASSERT_TRUE(window->Lock());
		tiled->ClearViewBitmap();
		tiled->SetViewColor(kBlack);
		window->Unlock();
		TestDisplay::WaitForIdle();
		EXPECT_TRUE(SameColor(at(2, 0), kBlack));
		// The caller may delete its bitmaps once the views are cleared.
		ASSERT_TRUE(window->Lock());
		parent->ClearViewBitmap();
		child->ClearViewBitmap();
		scaled->ClearViewBitmap();
		window->Unlock();
	}
}


TEST(ViewBitmap, APartShowsAsThatPartDrawn)
{
	// A view bitmap of a part of a picture shows what drawing that part
	// shows: a part inside, one reaching past the picture's edges, one
	// scaled, and one whose size is its destination's with tiling asked
	// (only a whole bitmap repeats).
	BBitmap picture(BRect(0, 0, 19, 19), B_RGBA32);
	for (int y = 0; y < 20; y++)
		for (int x = 0; x < 20; x++) {
			uint8* p = (uint8*)picture.Bits() + y * picture.BytesPerRow() + x * 4;
			p[0] = (uint8)(x * y); p[1] = (uint8)(10 * y); p[2] = (uint8)(10 * x);
			p[3] = (uint8)(255 - x);
		}
	struct Case {
		const char* name;
		BRect source;
		BRect destination;
		uint32 options;
	};
	const Case cases[] = {
		{"inside", BRect(3, 4, 12, 9), BRect(0, 0, 9, 5), 0},
		{"past the edges", BRect(-4, 15, 8, 25), BRect(1, 1, 13, 11), 0},
		{"scaled", BRect(2, 2, 6, 6), BRect(0, 0, 14, 9), 0},
		{"not tiled", BRect(5, 5, 9, 9), BRect(0, 0, 4, 4), B_TILE_BITMAP},
	};
	const int kRow = 12;
	BWindow* window = new BWindow(BRect(0, 0, 31, kRow * 4 - 1), "parts",
		B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0);
	for (size_t i = 0; i < 4; i++) {
		const Case& c = cases[i];
		BView* part = new BView(BRect(0, i * kRow, 15, i * kRow + kRow - 1),
			"part", B_FOLLOW_NONE, 0);
		part->SetViewColor(40, 50, 60);
		part->SetViewBitmap(&picture, c.source, c.destination,
			B_FOLLOW_TOP | B_FOLLOW_LEFT, c.options);
		HookView* drawn = new HookView(BRect(16, i * kRow, 31,
			i * kRow + kRow - 1), "drawn", [&picture, c](BView* view) {
				view->DrawBitmap(&picture, c.source, c.destination); });
		drawn->SetViewColor(40, 50, 60);
		window->AddChild(part);
		window->AddChild(drawn);
	}
	Shown shown(window);
	for (size_t i = 0; i < 4; i++) {
		int differences = 0;
		for (int y = 0; y < kRow; y++) {
			for (int x = 0; x < 16; x++) {
				rgb_color part = TestDisplay::WindowPixel(window,
					BPoint(x, i * kRow + y));
				rgb_color drawn = TestDisplay::WindowPixel(window,
					BPoint(16 + x, i * kRow + y));
				if (part != drawn && differences++ < 3)
					ADD_FAILURE() << cases[i].name << " at " << x << "," << y;
			}
		}
		EXPECT_EQ(differences, 0) << cases[i].name;
	}
}


TEST(Pictures, ClipsAndRecordedClips)
{
	BBitmap bitmap(BRect(0, 0, 19, 19), B_RGBA32, true);
	BView* view = new BView(bitmap.Bounds(), "view", B_FOLLOW_NONE, 0);
	bitmap.AddChild(view);
	ASSERT_TRUE(bitmap.Lock());

	// A picture marking a 4 × 4 square.
	BPicture mark;
	view->BeginPicture(&mark);
	view->FillRect(BRect(8, 8, 11, 11));
	EXPECT_EQ(view->EndPicture(), &mark);

	view->SetHighColor(kWhite);
	view->FillRect(view->Bounds());
	// Recording does not draw.
	EXPECT_EQ(BitmapPixel(&bitmap, 9, 9), kWhite);

	// Clipped to the inverse: everything but the square.
	view->PushState();
	view->ClipToInversePicture(&mark);
	view->SetHighColor(kRed);
	view->FillRect(view->Bounds());
	EXPECT_EQ(BitmapPixel(&bitmap, 0, 0), kRed);
	EXPECT_EQ(BitmapPixel(&bitmap, 9, 9), kWhite);
	EXPECT_EQ(BitmapPixel(&bitmap, 12, 12), kRed);

	// A picture recorded now keeps the clip: bounds minus the square.
	BPicture holed;
	view->BeginPicture(&holed);
	view->FillRect(view->Bounds());
	view->EndPicture();
	view->PopState();

	view->SetHighColor(kWhite);
	view->FillRect(view->Bounds());
	// The picture keeps the colour it was recorded with.
	view->SetHighColor(kBlue);
	view->DrawPicture(&holed, BPoint(0, 0));
	EXPECT_EQ(BitmapPixel(&bitmap, 0, 0), kRed);
	EXPECT_EQ(BitmapPixel(&bitmap, 8, 8), kWhite);
	EXPECT_EQ(BitmapPixel(&bitmap, 11, 11), kWhite);
	EXPECT_EQ(BitmapPixel(&bitmap, 12, 11), kRed);

	// Clip to the picture itself, moved by an offset.
	view->SetHighColor(kWhite);
	view->FillRect(view->Bounds());
	view->PushState();
	view->ClipToPicture(&mark, BPoint(-8, -8));
	view->SetHighColor(kBlack);
	view->FillRect(view->Bounds());
	view->PopState();
	EXPECT_EQ(BitmapPixel(&bitmap, 0, 0), kBlack);
	EXPECT_EQ(BitmapPixel(&bitmap, 3, 3), kBlack);
	EXPECT_EQ(BitmapPixel(&bitmap, 4, 4), kWhite);

	// A region clip, and reading it back.
	BRegion region(BRect(2, 2, 5, 5));
	view->ConstrainClippingRegion(&region);
	BRegion got;
	view->GetClippingRegion(&got);
	EXPECT_EQ(got.Frame(), BRect(2, 2, 5, 5));
	view->SetHighColor(kRed);
	view->FillRect(view->Bounds());
	EXPECT_EQ(BitmapPixel(&bitmap, 2, 2), kRed);
	EXPECT_EQ(BitmapPixel(&bitmap, 6, 6), kWhite);
	view->ConstrainClippingRegion(NULL);
	bitmap.Unlock();
}


TEST(Window, ShapedByAPicture)
{
	BWindow* back = new BWindow(BRect(0, 0, 99, 99), "back",
		B_NO_BORDER_WINDOW_LOOK, B_NORMAL_WINDOW_FEEL, 0);
	BView* backView = new BView(back->Bounds(), "back view", B_FOLLOW_ALL, 0);
	backView->SetViewColor(kBlue);
	back->AddChild(backView);
	Shown backShown(back);

	BWindow* front = new BWindow(BRect(0, 0, 99, 99), "front",
		B_NO_BORDER_WINDOW_LOOK, B_FLOATING_ALL_WINDOW_FEEL, 0);
	BView* frontView = new BView(front->Bounds(), "front view", B_FOLLOW_ALL, 0);
	frontView->SetViewColor(kRed);
	front->AddChild(frontView);
	Shown frontShown(front);
	EXPECT_TRUE(SameColor(TestDisplay::ScreenPixel(BPoint(5, 5)), kRed));

	// A picture painting a disc of radius 20 in the middle; its transparent
	// corners in OVER mode paint nothing.
	BPicture shape;
	ASSERT_TRUE(front->Lock());
	frontView->BeginPicture(&shape);
	frontView->FillEllipse(BRect(30, 30, 69, 69));
	frontView->SetDrawingMode(B_OP_OVER);
	frontView->SetHighColor(B_TRANSPARENT_COLOR);
	frontView->FillRect(BRect(0, 0, 9, 9));
	frontView->EndPicture();
	EXPECT_EQ(front->ClipWindowToPicture(&shape, BPoint(0, 0), 0), B_OK);
	front->Unlock();

	EXPECT_TRUE(TestDisplay::WindowShapeContains(front, BPoint(50, 50)));
	EXPECT_FALSE(TestDisplay::WindowShapeContains(front, BPoint(5, 5)));
	EXPECT_FALSE(TestDisplay::WindowShapeContains(front, BPoint(32, 32)));
	EXPECT_TRUE(SameColor(TestDisplay::ScreenPixel(BPoint(50, 50)), kRed));
	EXPECT_TRUE(SameColor(TestDisplay::ScreenPixel(BPoint(5, 5)), kBlue));

	// Each call replaces the shape; an offset moves it.
	ASSERT_TRUE(front->Lock());
	EXPECT_EQ(front->ClipWindowToPicture(&shape, BPoint(-30, -30), 0), B_OK);
	front->Unlock();
	EXPECT_TRUE(TestDisplay::WindowShapeContains(front, BPoint(20, 20)));
	EXPECT_FALSE(TestDisplay::WindowShapeContains(front, BPoint(50, 50)));
	EXPECT_TRUE(SameColor(TestDisplay::ScreenPixel(BPoint(50, 50)), kBlue));
}


TEST(Screen, FrameColoursAndWorkspaces)
{
	// The colours and locks set here are kept in the root.
	vxtest::TempRoot root;
	BScreen screen(B_MAIN_SCREEN_ID);
	EXPECT_TRUE(screen.IsValid());
	EXPECT_EQ(screen.Frame(), BRect(0, 0, 799, 599));
	EXPECT_EQ(screen.ColorSpace(), B_RGB32);
	EXPECT_EQ(screen.ColorForIndex(0), make_color(0, 0, 0));
	EXPECT_EQ(screen.ColorForIndex(255), B_TRANSPARENT_COLOR);
	EXPECT_EQ(screen.IndexForColor(make_color(255, 255, 255)), 63);
	EXPECT_EQ(screen.ColorForIndex(20), system_colors()->color_list[20]);

	EXPECT_EQ(count_workspaces(), 4);
	for (uint32 workspace = 0; workspace < 32; workspace++)
		screen.SetDesktopColor(make_color(workspace, 2 * workspace, 3), workspace);
	for (uint32 workspace = 0; workspace < 32; workspace++) {
		EXPECT_EQ(screen.DesktopColor(workspace),
			make_color(workspace, 2 * workspace, 3)) << workspace;
	}
	EXPECT_TRUE(SameColor(TestDisplay::ScreenPixel(BPoint(700, 500)),
		make_color(0, 0, 3)));
	activate_workspace(2);
	EXPECT_EQ(current_workspace(), 2);
	EXPECT_TRUE(SameColor(TestDisplay::ScreenPixel(BPoint(700, 500)),
		make_color(2, 4, 3)));
	activate_workspace(0);
	screen.SetDesktopColor(ui_color(B_DESKTOP_COLOR), (uint32)0);

	set_keyboard_locks(B_CAPS_LOCK | B_NUM_LOCK);
	EXPECT_EQ(modifiers() & (B_CAPS_LOCK | B_NUM_LOCK | B_SCROLL_LOCK),
		(uint32)(B_CAPS_LOCK | B_NUM_LOCK));
	set_keyboard_locks(0);
	EXPECT_EQ(modifiers() & (B_CAPS_LOCK | B_NUM_LOCK | B_SCROLL_LOCK), 0u);
}


TEST(OffscreenBitmap, ScaleOriginStateAndText)
{
	BBitmap bitmap(BRect(0, 0, 59, 29), B_RGB32, true);
	BView* view = new BView(bitmap.Bounds(), "view", B_FOLLOW_NONE, 0);
	bitmap.AddChild(view);
	ASSERT_TRUE(bitmap.Lock());
	view->SetHighColor(kWhite);
	view->FillRect(view->Bounds());

	// Scale and origin belong to the state; PopState restores them.
	view->PushState();
	view->SetOrigin(10, 5);
	view->SetScale(2);
	view->SetHighColor(kRed);
	view->FillRect(BRect(0, 0, 1, 1));
	view->PopState();
	EXPECT_EQ(view->Scale(), 1);
	EXPECT_EQ(view->Origin(), BPoint(0, 0));
	EXPECT_EQ(view->HighColor(), kWhite);
	EXPECT_TRUE(SameColor(BitmapPixel(&bitmap, 10, 5), kRed));
	EXPECT_TRUE(SameColor(BitmapPixel(&bitmap, 13, 8), kRed));
	EXPECT_TRUE(SameColor(BitmapPixel(&bitmap, 14, 8), kWhite));
	EXPECT_TRUE(SameColor(BitmapPixel(&bitmap, 9, 5), kWhite));

	// Text moves the pen by its width.
	view->SetHighColor(kBlack);
	view->SetLowColor(kWhite);
	view->MovePenTo(20, 20);
	view->DrawString("Hi");
	EXPECT_FLOAT_EQ(view->PenLocation().x, 20 + view->StringWidth("Hi"));
	EXPECT_EQ(view->PenLocation().y, 20);
	int dark = 0;
	for (int y = 10; y <= 20; y++)
		for (int x = 20; x < 20 + (int)view->StringWidth("Hi"); x++)
			dark += BitmapPixel(&bitmap, x, y).red < 128;
	EXPECT_GT(dark, 5);

	// A zero-length line paints one pixel; the pen follows lines.
	view->StrokeLine(BPoint(50, 2), BPoint(50, 2));
	EXPECT_TRUE(SameColor(BitmapPixel(&bitmap, 50, 2), kBlack));
	EXPECT_TRUE(SameColor(BitmapPixel(&bitmap, 51, 2), kWhite));
	EXPECT_EQ(view->PenLocation(), BPoint(50, 2));
	bitmap.Unlock();

	vxtest::TempRoot root;
	std::string path = root.Path() + "/drawn.png";
	ASSERT_EQ(TestDisplay::SaveBitmapPNG(&bitmap, path.c_str()), B_OK);
	FILE* file = fopen(path.c_str(), "rb");
	ASSERT_NE(file, nullptr);
	unsigned char header[24];
	ASSERT_EQ(fread(header, 1, sizeof(header), file), sizeof(header));
	fclose(file);
	EXPECT_EQ(memcmp(header, "\x89PNG\r\n\x1a\n", 8), 0);
	// The size in the header.
	EXPECT_EQ(header[19], 60);
	EXPECT_EQ(header[23], 30);
	EXPECT_NE(TestDisplay::SaveBitmapPNG(&bitmap, "/nonexistent/folder/x.png"),
		B_OK);
}


TEST(OffscreenBitmap, TextStandsWhereItsFractionalAdvancesPutIt)
{
	// The ink's centre of a small word drawn at x, for x a fraction apart.
	auto inkCentre = [](float x, const char* text) {
		BBitmap bitmap(BRect(0, 0, 99, 19), B_RGB32, true);
		BView* view = new BView(bitmap.Bounds(), "view", B_FOLLOW_NONE, 0);
		bitmap.AddChild(view);
		EXPECT_TRUE(bitmap.Lock());
		view->SetHighColor(kWhite);
		view->FillRect(view->Bounds());
		BFont font(be_plain_font);
		font.SetSize(9);
		view->SetFont(&font);
		view->SetHighColor(kBlack);
		view->DrawString(text, BPoint(x, 14));
		view->Sync();
		double sum = 0, weight = 0;
		for (int32 py = 0; py < 20; py++) {
			for (int32 px = 0; px < 100; px++) {
				double ink = 255 - BitmapPixel(&bitmap, px, py).red;
				sum += ink * (px + 0.5);
				weight += ink;
			}
		}
		bitmap.Unlock();
		return weight > 0 ? sum / weight : -1.0;
	};
	for (const char* text : {"Startup", "iiiiiiii", "l"}) {
		SCOPED_TRACE(text);
		double base = inkCentre(10.0f, text);
		ASSERT_GT(base, 0);
		for (float step : {0.25f, 0.5f, 0.75f})
			EXPECT_NEAR(inkCentre(10.0f + step, text) - base, step, 0.15) << step;
	}
}
