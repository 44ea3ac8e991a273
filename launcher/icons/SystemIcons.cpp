/*
 * Draws the system icons as layered shapes and registers them in the icon roster.
 * InstallSystemIcons makes the roster's folders, then runs through the codes; for each one
 * DrawSystemIcon allocates a bitmap, puts an IconPainter on it and passes the painter to DrawIcon.
 * The switch there builds the picture from shared figures such as a folder, a page or a slab,
 * adding details on top. The painter's bitmap is the state these functions share, and a later fill
 * covers an earlier one, so the order of the calls is part of the drawing.
 */
#include "SystemIcons.h"

#include "IconManager.h"
#include "IconPainter.h"
#include "IconRoster.h"

#include <Bitmap.h>
#include <Directory.h>

#include <math.h>

#include <memory>

namespace {

// The palette the icons share.
const rgb_color kInk = Colour(60, 55, 50);
const rgb_color kFolderEdge = Colour(150, 95, 15);
const rgb_color kFolderFront = Colour(255, 215, 100);
const rgb_color kFolderFrontLow = Colour(240, 170, 40);
const rgb_color kFolderBack = Colour(235, 175, 50);
const rgb_color kFolderBackLow = Colour(200, 130, 20);
const rgb_color kPaper = Colour(255, 255, 255);
const rgb_color kPaperLow = Colour(225, 228, 235);
const rgb_color kPaperEdge = Colour(105, 110, 120);
const rgb_color kMetal = Colour(225, 228, 235);
const rgb_color kMetalLow = Colour(150, 155, 165);
const rgb_color kMetalEdge = Colour(75, 80, 90);


void
Folder(IconPainter& painter)
{
	IconShape back = IconShape::Polygon({ BPoint(2, 6.5), BPoint(12, 6.5),
		BPoint(14.5, 9.5), BPoint(29.5, 9.5), BPoint(29.5, 27.5),
		BPoint(2, 27.5) });
	painter.Fill(back, Gradient(kFolderBack, kFolderBackLow));
	painter.Fill(back.Outline(1), Solid(kFolderEdge));

	// The front starts at y 12.5 while the back reaches up to 6.5, so the tab and a strip of the
	// back stay visible. It narrows from 30 units at the top to 27 at the bottom, as if tilted
	// forward.
	IconShape front = IconShape::Polygon({ BPoint(1, 12.5), BPoint(31, 12.5),
		BPoint(29.5, 28.5), BPoint(2.5, 28.5) });
	painter.Fill(front, Gradient(kFolderFront, kFolderFrontLow));
	painter.Fill(front.Outline(1), Solid(kFolderEdge));
}


// A sheet of paper with its corner folded over.
void
Page(IconPainter& painter, bool withLines)
{
	IconShape sheet = IconShape::Polygon({ BPoint(6.5, 2), BPoint(20, 2),
		BPoint(26.5, 8.5), BPoint(26.5, 30), BPoint(6.5, 30) });
	painter.Fill(sheet, Gradient(kPaper, kPaperLow));
	painter.Fill(sheet.Outline(1), Solid(kPaperEdge));
	// The triangle's long side runs from (20, 2) to (26.5, 8.5), the same line that cuts the
	// sheet's corner, so the two outlines meet without a gap.
	IconShape fold = IconShape::Polygon({ BPoint(20, 2), BPoint(20, 8.5),
		BPoint(26.5, 8.5) });
	painter.Fill(fold, Solid(Colour(205, 210, 220)));
	painter.Fill(fold.Outline(1), Solid(kPaperEdge));
	if (!withLines)
		return;
	for (float y = 13; y <= 25; y += 4) {
		painter.Fill(IconShape::Line(BPoint(10, y), BPoint(23, y), 1.2f),
			Solid(Colour(175, 180, 195)));
	}
}


// A disk drive seen from above: a slab with three visible faces.
void
Slab(IconPainter& painter, float dy, float scale = 1.0f)
{
	// Scales a point about (16, 17) and then moves it down by dy, which is itself not scaled. With
	// dy -8 and scale 0.8, at(2, 15) gives x 16 - 14 * 0.8 = 4.8 and y 17 - 2 * 0.8 - 8 = 7.4.
	auto at = [dy, scale](float x, float y) {
		return BPoint(16 + (x - 16) * scale, 17 + (y - 17) * scale + dy);
	};
	IconShape top = IconShape::Polygon({ at(2, 15), at(20, 10), at(30, 14),
		at(12, 19.5) });
	IconShape left = IconShape::Polygon({ at(2, 15), at(12, 19.5),
		at(12, 24.5), at(2, 20) });
	IconShape right = IconShape::Polygon({ at(12, 19.5), at(30, 14),
		at(30, 19), at(12, 24.5) });
	painter.Fill(top, Gradient(Colour(235, 237, 242), Colour(195, 198, 208)));
	painter.Fill(left, Solid(Colour(155, 158, 168)));
	painter.Fill(right, Gradient(Colour(130, 133, 143), Colour(105, 108, 118)));
	// Merged into one shape, the three outlines count a sample once where they overlap; filled one
	// by one, the soft borders of the shared edges would be blended twice and come out darker.
	IconShape edges = top.Outline(0.8f);
	edges.Add(left.Outline(0.8f)).Add(right.Outline(0.8f));
	painter.Fill(edges, Solid(kMetalEdge));
	// Only the centre goes through at(), so the light keeps a radius of one design unit on the
	// smaller slabs too.
	painter.Fill(IconShape::Ellipse(BRect(at(25, 17.3).x - 1, at(25, 17.3).y - 1,
		at(25, 17.3).x + 1, at(25, 17.3).y + 1)), Solid(Colour(60, 210, 80)));
}


void
Person(IconPainter& painter, BRect head, BRect body, rgb_color cloth,
	rgb_color clothLow)
{
	// A radius a little under half the width makes the shoulders almost a half circle: a body 11
	// units wide gets 11 / 2.2 = 5.
	IconShape torso = IconShape::RoundRect(body, body.Width() / 2.2f);
	painter.Fill(torso, Gradient(cloth, clothLow));
	painter.Fill(torso.Outline(0.9f), Solid(kInk));
	IconShape face = IconShape::Ellipse(head);
	painter.Fill(face, Gradient(Colour(255, 222, 190), Colour(225, 175, 140)));
	painter.Fill(face.Outline(0.9f), Solid(kInk));
}


void
TrashCan(IconPainter& painter, bool full)
{
	// The paper goes first: it reaches down to y 11, and the body, whose rim is at 9.5, then hides
	// its lower edge.
	if (full) {
		IconShape paper = IconShape::Polygon({ BPoint(8.5, 11), BPoint(10, 4),
			BPoint(13.5, 6.5), BPoint(16, 2.5), BPoint(19.5, 6), BPoint(23, 3.5),
			BPoint(24, 11) });
		painter.Fill(paper, Gradient(kPaper, kPaperLow));
		painter.Fill(paper.Outline(0.9f), Solid(kPaperEdge));
	}
	IconShape body = IconShape::Polygon({ BPoint(7, 9.5), BPoint(25, 9.5),
		BPoint(23.5, 29.5), BPoint(8.5, 29.5) });
	painter.Fill(body, Gradient(kMetal, kMetalLow));
	painter.Fill(body.Outline(1), Solid(kMetalEdge));
	for (float x : { 11.5f, 16.0f, 20.5f }) {
		// The ribs lean inwards with the tapering sides: the one at 11.5 ends at 16 - 4.5 * 0.85 =
		// 12.175, while the middle one stays upright at 16.
		float bottomX = 16 + (x - 16) * 0.85f;
		painter.Fill(IconShape::Line(BPoint(x, 12.5), BPoint(bottomX, 26.5),
			1.2f), Solid(Colour(105, 110, 120)));
	}

	// A full can has its lid tilted, the right end higher; an empty one has it lying flat, and
	// just then the handle below is drawn.
	IconShape lid = full
		? IconShape::Polygon({ BPoint(4, 6.5), BPoint(25.5, 1.5),
			BPoint(26.5, 4.5), BPoint(5, 9.5) })
		: IconShape::RoundRect(BRect(5, 5.5, 27, 9.5), 1.5f);
	painter.Fill(lid, Gradient(Colour(240, 242, 246), Colour(175, 180, 190)));
	painter.Fill(lid.Outline(1), Solid(kMetalEdge));
	if (!full) {
		painter.Fill(IconShape::Stroke({ BPoint(12.5, 5.5), BPoint(12.5, 3),
			BPoint(19.5, 3), BPoint(19.5, 5.5) }, 1.4f), Solid(kMetalEdge));
	}
}


// Points on a circle, for open arcs.
std::vector<BPoint>
Arc(BPoint center, float radius, float from, float to, int32 steps = 16)
{
	std::vector<BPoint> points;
	// Both ends are included, so steps segments need steps + 1 points. Angles are in radians and,
	// as y grows downwards, run clockwise on the screen; steps must not be 0, as it divides.
	for (int32 i = 0; i <= steps; i++) {
		float angle = from + (to - from) * i / steps;
		points.push_back(BPoint(center.x + radius * cosf(angle),
			center.y + radius * sinf(angle)));
	}
	return points;
}


void
Gear(IconPainter& painter, BPoint center, float outer, float inner)
{
	std::vector<BPoint> points;
	const int32 teeth = 8;
	for (int32 i = 0; i < teeth * 4; i++) {
		float angle = (float)M_PI * 2 * i / (teeth * 4);
		// Four points make a tooth: two on the outer radius, two on the inner one. The 32 points
		// lie 11.25 degrees apart, so points 0 and 1 form the first tip, 2 and 3 the gap after it,
		// and the flanks slope between them.
		float radius = (i % 4 == 0 || i % 4 == 1) ? outer : inner;
		points.push_back(BPoint(center.x + radius * cosf(angle),
			center.y + radius * sinf(angle)));
	}
	IconShape gear = IconShape::Polygon(points);
	painter.Fill(gear, Gradient(Colour(200, 205, 215), Colour(120, 125, 140)));
	painter.Fill(gear.Outline(0.8f), Solid(kMetalEdge));
	IconShape hub = IconShape::Ellipse(BRect(center.x - 1.7f,
		center.y - 1.7f, center.x + 1.7f, center.y + 1.7f));
	painter.Fill(hub, Solid(kFolderFrontLow));
	painter.Fill(hub.Outline(0.7f), Solid(kMetalEdge));
}


void
Diamond(IconPainter& painter, BPoint center, float rx, float ry)
{
	IconShape gem = IconShape::Polygon({ BPoint(center.x, center.y - ry),
		BPoint(center.x + rx, center.y), BPoint(center.x, center.y + ry),
		BPoint(center.x - rx, center.y) });
	painter.Fill(gem, Gradient(Colour(150, 120, 240), Colour(60, 40, 160)));
	// A translucent white triangle over the upper right quarter brightens that facet; the outline
	// comes after it so that the edge keeps its full colour.
	painter.Fill(IconShape::Polygon({ BPoint(center.x, center.y - ry),
		BPoint(center.x + rx, center.y), BPoint(center.x, center.y) }),
		Solid(Colour(255, 255, 255, 70)));
	painter.Fill(gem.Outline(0.9f), Solid(Colour(40, 25, 100)));
}


// Paints one icon, back to front. A code without a case paints nothing, so the bitmap stays
// transparent as the painter's constructor left it.
void
DrawIcon(IconPainter& painter, uint32 code)
{
	switch (code) {
		case 0:		// P_FOLDER
			Folder(painter);
			break;
		case 1:		// P_BROKEN_SYMLINK
		{
			Page(painter, false);
			painter.Fill(IconShape::Stroke({ BPoint(7, 17), BPoint(12, 13),
				BPoint(15.5, 19), BPoint(20, 13.5), BPoint(26, 18) }, 2.2f),
				Solid(Colour(205, 30, 30)));
			// The link badge.
			IconShape badge = IconShape::RoundRect(BRect(1, 20, 12, 31), 2);
			painter.Fill(badge, Solid(kPaper));
			painter.Fill(badge.Outline(0.9f), Solid(kInk));
			painter.Fill(IconShape::Line(BPoint(4, 28), BPoint(8.5, 23.5),
				1.4f), Solid(kInk));
			painter.Fill(IconShape::Polygon({ BPoint(10, 22), BPoint(10, 26.5),
				BPoint(5.5, 22) }), Solid(kInk));
			break;
		}
		case 2:		// P_UNKNOWN_FILE
			Page(painter, true);
			break;
		case 3:		// P_TRASH
			TrashCan(painter, false);
			break;
		case 4:		// P_TRASH_FULL
			TrashCan(painter, true);
			break;
		case 5:		// P_HOME_FOLDER
		{
			Folder(painter);
			IconShape walls = IconShape::Rect(BRect(11.5, 19.5, 20.5, 26.5));
			painter.Fill(walls, Gradient(kPaper, kPaperLow));
			painter.Fill(walls.Outline(0.9f), Solid(kInk));
			painter.Fill(IconShape::Rect(BRect(15, 22, 17.5, 26.5)),
				Solid(Colour(140, 85, 40)));
			// The roof comes after the walls because its base at y 20.5 has to cover their top
			// edge at 19.5.
			IconShape roof = IconShape::Polygon({ BPoint(9.5, 20.5),
				BPoint(16, 14.5), BPoint(22.5, 20.5) });
			painter.Fill(roof, Gradient(Colour(230, 70, 50),
				Colour(170, 35, 30)));
			painter.Fill(roof.Outline(0.9f), Solid(kInk));
			break;
		}
		case 6:		// P_VOLUME
			Slab(painter, 0);
			break;
		case 7:		// P_BOOT_VOLUME
		{
			Slab(painter, 2);
			IconShape badge = IconShape::Ellipse(BRect(1.5, 1.5, 12.5, 12.5));
			painter.Fill(badge, Gradient(Colour(255, 170, 50),
				Colour(225, 105, 20)));
			painter.Fill(badge.Outline(0.8f), Solid(Colour(130, 60, 10)));
			// The arc leaves 0.7 radians open on either side of -M_PI / 2, which is straight up on
			// the screen; the upright line drawn next stands in that gap.
			painter.Fill(IconShape::Stroke(Arc(BPoint(7, 7.5), 3,
				-M_PI / 2 + 0.7f, 3 * M_PI / 2 - 0.7f), 1.3f), Solid(kPaper));
			painter.Fill(IconShape::Line(BPoint(7, 3.5), BPoint(7, 7.5), 1.3f),
				Solid(kPaper));
			break;
		}
		case 8:		// P_QUERY_FOLDER
		{
			Folder(painter);
			// The handle is painted before the lens so that the rim covers its inner end; the
			// glass has alpha 150 and lets the folder show through.
			painter.Fill(IconShape::Line(BPoint(19.5, 23.5), BPoint(25, 28),
				3), Solid(Colour(95, 60, 30)));
			IconShape lens = IconShape::Ellipse(BRect(10, 13.5, 21, 24.5));
			painter.Fill(lens, Solid(Colour(200, 230, 255, 150)));
			painter.Fill(lens.Outline(1.8f), Solid(Colour(70, 70, 80)));
			break;
		}
		case 9:		// P_CD_VOLUME
		{
			IconShape disc = IconShape::Ellipse(BRect(1.5, 1.5, 30.5, 30.5));
			painter.Fill(disc, Gradient(Colour(240, 242, 248),
				Colour(165, 170, 182)));
			painter.Fill(IconShape::Polygon({ BPoint(16, 16), BPoint(30, 9),
				BPoint(30.5, 16) }), Solid(Colour(120, 200, 255, 90)));
			painter.Fill(IconShape::Polygon({ BPoint(16, 16), BPoint(2, 23),
				BPoint(1.5, 16) }), Solid(Colour(255, 140, 210, 80)));
			painter.Fill(IconShape::Polygon({ BPoint(16, 16), BPoint(23, 30),
				BPoint(16, 30.5) }), Solid(Colour(255, 235, 120, 80)));
			painter.Fill(disc.Outline(1), Solid(kMetalEdge));
			IconShape hub = IconShape::Ellipse(BRect(10.5, 10.5, 21.5, 21.5));
			painter.Fill(hub, Solid(Colour(215, 218, 226)));
			painter.Fill(hub.Outline(0.8f), Solid(Colour(140, 145, 155)));
			IconShape hole = IconShape::Ellipse(BRect(13.5, 13.5, 18.5, 18.5));
			// Erasing has to follow the disc, the tints and the hub, as it clears what has been
			// painted there so far; the ring comes afterwards, or part of it would be cleared too.
			painter.Erase(hole);
			painter.Fill(hole.Outline(0.8f), Solid(kMetalEdge));
			break;
		}
		case 10:	// P_FLOPPY_VOLUME
		{
			IconShape body = IconShape::Polygon({ BPoint(3.5, 3.5),
				BPoint(26, 3.5), BPoint(28.5, 6), BPoint(28.5, 28.5),
				BPoint(3.5, 28.5) });
			painter.Fill(body, Gradient(Colour(70, 105, 190),
				Colour(35, 55, 125)));
			painter.Fill(body.Outline(1), Solid(Colour(20, 30, 70)));
			IconShape shutter = IconShape::Rect(BRect(9.5, 3.5, 22.5, 12));
			painter.Fill(shutter, Gradient(kMetal, kMetalLow));
			painter.Fill(shutter.Outline(0.8f), Solid(kMetalEdge));
			painter.Fill(IconShape::Rect(BRect(17.5, 5.5, 20, 10.5)),
				Solid(Colour(50, 55, 65)));
			IconShape label = IconShape::Rect(BRect(7, 16, 25, 28.5));
			painter.Fill(label, Gradient(kPaper, kPaperLow));
			painter.Fill(label.Outline(0.8f), Solid(Colour(20, 30, 70)));
			// Two lines, at y 20 and 23; the next value, 26, is past the limit.
			for (float y = 20; y <= 25; y += 3) {
				painter.Fill(IconShape::Line(BPoint(9.5, y), BPoint(22.5, y),
					1), Solid(Colour(120, 140, 200)));
			}
			break;
		}
		case 11:	// P_PREF_FOLDER
			Folder(painter);
			Gear(painter, BPoint(16, 20.5), 6.5f, 4.8f);
			break;
		case 12:	// P_APPS_FOLDER
			Folder(painter);
			Diamond(painter, BPoint(16, 20.5), 6, 6.5f);
			break;
		case 13:	// P_BEOS_FOLDER
		{
			Folder(painter);
			IconShape emblem = IconShape::Ellipse(BRect(10.5, 15, 21.5, 26));
			painter.Fill(emblem, Gradient(Colour(100, 150, 235),
				Colour(30, 70, 170)));
			painter.Fill(emblem.Outline(0.9f), Solid(Colour(20, 40, 100)));
			// A full turn makes the first and last of the 25 points meet, so the open stroke looks
			// like a closed ring.
			painter.Fill(IconShape::Stroke(Arc(BPoint(16, 20.5), 3, 0,
				2 * M_PI, 24), 1.3f), Solid(kPaper));
			break;
		}
		case 14:	// P_USER_FOLDER
			Folder(painter);
			Person(painter, BRect(13.5, 13.5, 18.5, 18.5),
				BRect(10.5, 19, 21.5, 29), Colour(90, 170, 120),
				Colour(40, 110, 70));
			// The folder's edge runs over the figure's feet.
			painter.Fill(IconShape::Line(BPoint(2.5, 28.5),
				BPoint(29.5, 28.5), 1), Solid(kFolderEdge));
			break;
		case 15:	// P_USER_ICON
			// The body runs to y 36, past the 32-unit grid, so the bitmap's edge cuts off its
			// lower end and a bust remains.
			Person(painter, BRect(10.5, 2.5, 21.5, 13.5),
				BRect(4.5, 15, 27.5, 36), Colour(80, 130, 210),
				Colour(40, 80, 150));
			break;
		case 16:	// P_DISKS_ICON
			// Slabs 7 units apart overlap, since each is 14.5 * 0.8 = 11.6 units high at this
			// scale; painting from the top down lets a lower one cover the foot of the one above.
			Slab(painter, -8, 0.8f);
			Slab(painter, -1, 0.8f);
			Slab(painter, 6, 0.8f);
			break;
		case 17:	// P_APP_ICON
		{
			IconShape frame = IconShape::RoundRect(BRect(3, 5, 29, 27.5), 2);
			painter.Fill(frame, Gradient(kPaper, kPaperLow));
			painter.Fill(IconShape::Rect(BRect(3.5, 5.5, 17, 10)),
				Solid(Colour(255, 205, 50)));
			painter.Fill(frame.Outline(1), Solid(kInk));
			painter.Fill(IconShape::Line(BPoint(3, 10.5), BPoint(29, 10.5),
				0.9f), Solid(kInk));
			Diamond(painter, BPoint(16, 19), 6, 6.5f);
			break;
		}
	}
}

}	// namespace


BBitmap*
DrawSystemIcon(uint32 code, int32 size)
{
	// NULL also stands for a size below 1, which would give an empty rectangle.
	if (code >= kSystemIconCount || size <= 0)
		return NULL;
	// BRect's right and bottom edges are included, so size 32 needs 0 to 31. The unique_ptr frees
	// the bitmap on the early return, until release() hands it to the caller.
	std::unique_ptr<BBitmap> icon(new BBitmap(BRect(0, 0, size - 1,
		size - 1), B_RGBA32));
	if (!icon->IsValid())
		return NULL;
	IconPainter painter(icon.get());
	DrawIcon(painter, code);
	return icon.release();
}


status_t
InstallSystemIcons(int32 size)
{
	const char* const folders[] = { kIconRosterFolder, kTypeIconFolder,
		kSigIconFolder, kPathIconFolder };
	for (const char* folder : folders) {
		status_t status = create_directory(folder, 0755);
		if (status != B_OK)
			return status;
	}
	for (uint32 code = 0; code < kSystemIconCount; code++) {
		// The bitmap is freed at the end of each pass. A failure ends the loop at once, and the
		// icons registered before it are not taken back.
		std::unique_ptr<BBitmap> icon(DrawSystemIcon(code, size));
		if (!icon)
			return B_NO_MEMORY;
		status_t status = PIconRoster::SetByType(SystemIconName(code),
			icon.get());
		if (status != B_OK)
			return status;
	}
	return B_OK;
}
