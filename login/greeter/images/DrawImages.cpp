// greeter_images <folder>
//
// Draws the login program's pictures and writes them into the folder as
// PNG files: the login panel ("login-un.png", and "login-dn.png" with the
// "Login" button held down), the four pictures of the progress row and the
// default user picture. The build runs it and links the files into the
// program as its resources.
#include <Bitmap.h>
#include <BitmapStream.h>
#include <DataIO.h>
#include <Font.h>
#include <TranslatorFormats.h>
#include <TranslatorRoster.h>
#include <View.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The panel's colours, around the login view's own (161, 150, 135).
const rgb_color kPanel = { 161, 150, 135, 255 };
// The light falls from the upper left: raised edges take the light colour above and left and the
// dark one below and right, and grooves swap the two.
const rgb_color kPanelLight = { 192, 183, 170, 255 };
const rgb_color kPanelDark = { 112, 103, 92, 255 };
const rgb_color kPanelWell = { 146, 135, 121, 255 };
const rgb_color kInk = { 58, 52, 46, 255 };
const rgb_color kButtonFace = { 216, 208, 196, 255 };
const rgb_color kButtonFaceDown = { 178, 168, 154, 255 };
const rgb_color kButtonEdge = { 88, 80, 71, 255 };
const rgb_color kWhite = { 255, 255, 255, 255 };

// Where the login view puts things (view coordinates).
const BRect kLoginButton(403, 304, 501, 332);
const BRect kNameField(155, 215, 494, 237);
const BRect kPasswordField(155, 264, 494, 286);
const BRect kStatusLine(215, 438, 594, 455);
// BRect edges are inclusive, so 215 to 278 is 64 pixels, the width of the icons made here. A step
// of 70 leaves 6 pixels between two slots.
const BRect kFirstSlot(215, 342, 278, 405);
const float kSlotStep = 70;


// Opaque unless an alpha is given; DrawGear and DrawUser pass 0 to get the colour that clears
// pixels.
rgb_color
Color(uint8 red, uint8 green, uint8 blue, uint8 alpha = 255)
{
	return { red, green, blue, alpha };
}


// Draws into a new transparent bitmap and writes it as a PNG file.
bool
DrawPicture(const std::string& path, BRect bounds,
	const std::function<void(BView*)>& draw)
{
	// The last argument lets the bitmap take child views, without which the BView below could not
	// draw into it.
	BBitmap* bitmap = new BBitmap(bounds, B_RGBA32, true);
	if (bitmap->InitCheck() != B_OK) {
		delete bitmap;
		return false;
	}
	// Zero bytes mean alpha 0, so whatever a draw function leaves untouched, such as the corners
	// around an icon, stays transparent in the PNG.
	memset(bitmap->Bits(), 0, bitmap->BitsLength());
	BView* view = new BView(bounds, "draw", B_FOLLOW_NONE, B_WILL_DRAW);
	bitmap->AddChild(view);
	bitmap->Lock();
	draw(view);
	// Drawing commands are buffered; Sync waits until they have reached the bitmap, whose bits are
	// read right after.
	view->Sync();
	// An attached view belongs to the bitmap and would be deleted with it, so it is taken out
	// before it is deleted here.
	bitmap->RemoveChild(view);
	bitmap->Unlock();
	delete view;

	// The stream takes over the bitmap and deletes it when it goes out of scope, so no return
	// below may delete it again.
	BBitmapStream stream(bitmap);
	BMallocIO png;
	// The whole PNG is built in memory before the file is opened, so a failed translation leaves
	// an existing file as it was.
	if (BTranslatorRoster::Default()->Translate(&stream, NULL, NULL, &png,
			B_PNG_FORMAT) != B_OK) {
		return false;
	}
	FILE* file = fopen(path.c_str(), "wb");
	if (file == NULL)
		return false;
	size_t written = fwrite(png.Buffer(), 1, png.BufferLength(), file);
	// Buffered bytes may reach the disk only at the close, so its result counts too. Closing on a
	// line of its own also releases the file after a short write.
	bool closed = fclose(file) == 0;
	return written == png.BufferLength() && closed;
}


void
DrawCentered(BView* view, const char* text, BRect rect, const BFont& font)
{
	// StringWidth measures with the view's current font, so the font has to be set first.
	view->SetFont(&font);
	font_height height;
	font.GetHeight(&height);
	float width = view->StringWidth(text);
	float x = floorf((rect.left + rect.right - width) / 2);
	// DrawString takes the baseline, not the top of the text. With an ascent of 12 and a descent
	// of 4 in a rect from 6 to 30, y is (36 + 8) / 2 = 22; the text then covers 10 to 26, around
	// the middle at 18.
	float y = floorf((rect.top + rect.bottom + height.ascent
		- height.descent) / 2);
	view->DrawString(text, BPoint(x, y));
}


// A groove: darker above and left, lighter below and right.
void
DrawGroove(BView* view, BRect rect)
{
	view->SetHighColor(kPanelDark);
	view->StrokeLine(rect.LeftBottom(), rect.LeftTop());
	view->StrokeLine(rect.LeftTop(), rect.RightTop());
	view->SetHighColor(kPanelLight);
	// The light lines start one pixel in, so the upper right and lower left corners stay dark. For
	// a rect only two rows high, like the divider at 160 to 161, this gives a dark row above a
	// light one.
	view->StrokeLine(rect.RightTop() + BPoint(0, 1), rect.RightBottom());
	view->StrokeLine(rect.RightBottom(), rect.LeftBottom() + BPoint(1, 0));
}


void
DrawButton(BView* view, bool down)
{
	BRect button = kLoginButton;
	view->SetHighColor(kButtonEdge);
	view->FillRoundRect(button, 5, 5);
	BRect face = button.InsetByCopy(1, 1);
	view->SetHighColor(down ? kButtonFaceDown : kButtonFace);
	view->FillRoundRect(face, 4, 4);
	if (down) {
		view->SetHighColor(kPanelDark);
		view->StrokeLine(face.LeftTop() + BPoint(3, 0),
			face.RightTop() - BPoint(3, 0));
	} else {
		view->SetHighColor(kWhite);
		view->StrokeLine(face.LeftTop() + BPoint(3, 0),
			face.RightTop() - BPoint(3, 0));
	}
	BFont font(be_bold_font);
	font.SetSize(13);
	view->SetHighColor(kInk);
	// Smoothed glyph edges blend towards the low colour, so it has to match the face under the
	// text.
	view->SetLowColor(down ? kButtonFaceDown : kButtonFace);
	DrawCentered(view, "Login", down ? button.OffsetByCopy(1, 1) : button,
		font);
}


// The emblem left of the fields: a ring with a key inside.
void
DrawEmblem(BView* view)
{
	BPoint center(88, 250);
	view->SetHighColor(kPanelDark);
	// Each disc covers the middle of the one before, which leaves a dark band 4 pixels wide and a
	// light one of 3 around the panel colour.
	view->FillEllipse(center, 44, 44);
	view->SetHighColor(kPanelLight);
	view->FillEllipse(center, 40, 40);
	view->SetHighColor(kPanel);
	view->FillEllipse(center, 37, 37);
	// The key: a bow, a shaft and two bits.
	view->SetHighColor(kInk);
	view->FillEllipse(BPoint(70, 250), 13, 13);
	view->SetHighColor(kPanel);
	view->FillEllipse(BPoint(70, 250), 5, 5);
	view->SetHighColor(kInk);
	view->FillRect(BRect(80, 247, 114, 253));
	view->FillRect(BRect(104, 253, 108, 262));
	view->FillRect(BRect(95, 253, 99, 259));
}


void
DrawPanel(BView* view, bool buttonDown)
{
	BRect bounds = view->Bounds();
	view->SetHighColor(kPanel);
	view->FillRect(bounds);

	// A raised edge around the whole panel.
	view->SetHighColor(kPanelLight);
	view->StrokeLine(bounds.LeftBottom(), bounds.LeftTop());
	view->StrokeLine(bounds.LeftTop(), bounds.RightTop());
	view->SetHighColor(kPanelDark);
	// Drawn after the light lines, so the two corners they share, upper right and lower left, end
	// up dark.
	view->StrokeLine(bounds.RightTop(), bounds.RightBottom());
	view->StrokeLine(bounds.RightBottom(), bounds.LeftBottom());

	BFont title(be_bold_font);
	title.SetSize(16);
	view->SetHighColor(kInk);
	view->SetLowColor(kPanel);
	DrawCentered(view, "Welcome to Vornix", BRect(0, 6, 639, 30), title);

	DrawGroove(view, BRect(40, 160, 599, 161));

	BFont label(be_bold_font);
	label.SetSize(12);
	view->SetFont(&label);
	view->SetHighColor(kInk);
	view->DrawString("Name", BPoint(kNameField.left, kNameField.top - 5));
	view->DrawString("Password",
		BPoint(kPasswordField.left, kPasswordField.top - 5));

	DrawEmblem(view);
	DrawButton(view, buttonDown);

	// The well the pictures of the programs that start after a login
	// appear in.
	BRect row = kFirstSlot;
	// Three steps reach the fourth slot: 278 + 210 = 488. With the margin of 5 the well spans 210
	// to 493 across and 337 to 410 down, and its groove lies one pixel outside.
	row.right += kSlotStep * 3;
	row.InsetBy(-5, -5);
	view->SetHighColor(kPanelWell);
	view->FillRect(row);
	DrawGroove(view, row.InsetByCopy(-1, -1));

	// The groove the notes slide into.
	BRect line = kStatusLine.InsetByCopy(-4, -3);
	view->SetHighColor(kPanelWell);
	view->FillRect(line);
	DrawGroove(view, line.InsetByCopy(-1, -1));
}


void
DrawFolder(BView* view)
{
	rgb_color edge = Color(150, 95, 15);
	view->SetHighColor(edge);
	// Painted from back to front: tab and back in the edge colour, their lighter insides, then the
	// front over both. Each inside is 2 pixels smaller on every side, and that difference is the
	// outline.
	view->FillRoundRect(BRect(6, 12, 30, 24), 3, 3);
	view->FillRoundRect(BRect(4, 16, 59, 54), 4, 4);
	view->SetHighColor(Color(235, 175, 50));
	view->FillRoundRect(BRect(8, 14, 28, 24), 2, 2);
	view->FillRoundRect(BRect(6, 18, 57, 52), 3, 3);
	view->SetHighColor(edge);
	view->FillRoundRect(BRect(4, 24, 59, 56), 4, 4);
	view->SetHighColor(Color(255, 215, 100));
	view->FillRoundRect(BRect(6, 26, 57, 54), 3, 3);
	view->SetHighColor(Color(255, 235, 160));
	view->StrokeLine(BPoint(9, 28), BPoint(54, 28));
}


void
DrawDesktopBar(BView* view)
{
	view->SetHighColor(Color(50, 60, 90));
	view->FillRoundRect(BRect(12, 4, 51, 59), 5, 5);
	view->SetHighColor(Color(90, 110, 160));
	view->FillRoundRect(BRect(14, 6, 49, 57), 4, 4);
	// The menu leaf at the top, then three running programs.
	view->SetHighColor(Color(120, 200, 120));
	view->FillEllipse(BPoint(31.5, 14), 8, 5);
	view->SetHighColor(Color(230, 235, 245));
	for (int32 i = 0; i < 3; i++) {
		// The tops are 25, 36 and 47. Each bar is 8 rows high, so 3 rows stay free between bars
		// and the last one ends at 54, inside the body that ends at 57.
		float top = 25 + i * 11;
		view->FillRoundRect(BRect(18, top, 45, top + 7), 2, 2);
	}
}


void
DrawEnvelope(BView* view)
{
	rgb_color edge = Color(90, 95, 110);
	view->SetHighColor(edge);
	view->FillRect(BRect(4, 14, 59, 51));
	view->SetHighColor(Color(250, 250, 245));
	view->FillRect(BRect(6, 16, 57, 49));
	view->SetHighColor(edge);
	view->SetPenSize(2);
	view->StrokeLine(BPoint(7, 17), BPoint(31.5, 36));
	view->StrokeLine(BPoint(56, 17), BPoint(31.5, 36));
	view->SetPenSize(1);
	view->SetHighColor(Color(200, 60, 50));
	view->FillRect(BRect(47, 40, 54, 47));
}


void
DrawGear(BView* view)
{
	BPoint center(31.5, 31.5);
	std::vector<BPoint> points;
	const int32 teeth = 8;
	for (int32 i = 0; i < teeth * 4; i++) {
		float angle = (float)i * 2 * M_PI / (teeth * 4);
		// Four points make one tooth: two at radius 29 for its flat top, two at 22 for the gap.
		// Eight teeth give 32 points, 11.25 degrees apart.
		float radius = (i % 4 == 0 || i % 4 == 1) ? 29 : 22;
		points.push_back(BPoint(center.x + radius * cosf(angle),
			center.y + radius * sinf(angle)));
	}
	view->SetHighColor(Color(75, 80, 90));
	view->FillPolygon(points.data(), (int32)points.size());
	view->SetHighColor(Color(190, 195, 205));
	view->FillEllipse(center, 19, 19);
	view->SetHighColor(Color(75, 80, 90));
	view->FillEllipse(center, 8, 8);
	// The hole lets the panel show through.
	view->SetDrawingMode(B_OP_COPY);
	view->SetHighColor(Color(0, 0, 0, 0));
	view->FillEllipse(center, 5, 5);
}


void
DrawUser(BView* view)
{
	view->SetHighColor(Color(226, 220, 210));
	view->FillRoundRect(BRect(0, 0, 63, 63), 8, 8);
	view->SetHighColor(Color(120, 110, 100));
	view->FillEllipse(BPoint(31.5, 24), 12, 12);
	// The ellipse reaches down to 80, past the last row at 63, so only its upper part shows, as
	// shoulders.
	view->FillEllipse(BRect(10, 40, 53, 80));
	// Cut the shoulders off at the picture's rounded bottom.
	view->SetDrawingMode(B_OP_COPY);
	view->SetHighColor(Color(0, 0, 0, 0));
	view->FillRect(BRect(0, 60, 63, 63));
	view->SetHighColor(Color(226, 220, 210));
	// Repaints the card from row 52 with rounded lower corners, which also covers the shoulders
	// there. The two fills after it square the strip's upper corners and put the shoulders back
	// over rows 52 to 56.
	view->FillRoundRect(BRect(0, 52, 63, 63), 8, 8);
	view->FillRect(BRect(0, 52, 63, 56));
	view->SetHighColor(Color(120, 110, 100));
	view->FillRect(BRect(14, 52, 49, 56));
}

}	// namespace


int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s <folder>\n", argv[0]);
		return 64;
	}
	std::string folder = argv[1];
	const BRect panel(0, 0, 639, 479);
	const BRect icon(0, 0, 63, 63);

	// Both panels come from DrawPanel and differ only in the flag their lambdas pass, so a change
	// to the layout reaches the two pictures alike.
	struct Picture {
		const char* name;
		BRect bounds;
		std::function<void(BView*)> draw;
	} pictures[] = {
		{ "login-un.png", panel, [](BView* v) { DrawPanel(v, false); } },
		{ "login-dn.png", panel, [](BView* v) { DrawPanel(v, true); } },
		{ "system-tracker.png", icon, DrawFolder },
		{ "system-deskbar.png", icon, DrawDesktopBar },
		{ "app-bemail.png", icon, DrawEnvelope },
		{ "special-config.png", icon, DrawGear },
		{ "UserIcon.png", icon, DrawUser },
	};
	// The first failure ends the run with status 1; pictures written before it stay in the folder.
	// The folder has to exist already, since nothing here makes it.
	for (const Picture& picture : pictures) {
		std::string path = folder + "/" + picture.name;
		if (!DrawPicture(path, picture.bounds, picture.draw)) {
			fprintf(stderr, "%s: cannot write %s\n", argv[0], path.c_str());
			return 1;
		}
	}
	return 0;
}
