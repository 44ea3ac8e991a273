// BView's drawing calls: each paints into the window's buffer at once (or
// into the picture being recorded), within what of the view is visible.
// Also what the view asks to be redrawn, and recording pictures. The
// drawing state the calls use is in ViewDrawingState.cpp, the background
// painted before Draw in ViewBackground.cpp.
#include <View.h>

#include <math.h>
#include <string.h>

#include <Bitmap.h>
#include <Picture.h>
#include <Polygon.h>
#include <Shape.h>
#include <String.h>
#include <Window.h>

#include "window/PixelRect.h"
#include "window/ViewState.h"
#include "window/WindowBuffer.h"

using namespace BPrivate;

namespace {

// The rect an ellipse or arc given by its center and radii lies in.
BRect
RectAround(BPoint center, float xRadius, float yRadius)
{
	// Center (50, 50) with radii 20 and 10 gives (30, 40, 70, 60).
	return BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius,
		center.y + yRadius);
}

}


// The current state is the top of the stack. The reference must not be kept across a PopState, and
// it is writable even from const methods.
ViewState&
BView::_State() const
{
	return *fStates.back();
}


BRegion
BView::_VisibleRegion() const
{
	// In window coordinates: the frame, inside the parent's area, less
	// later siblings lying on top, less the children.
	BRegion region;
	// An empty region makes _Paint return before it touches the buffer.
	if (fWindow == NULL || fHiddenCount > 0)
		return region;
	BPoint offset = _WindowOffset();
	region.Set(PixelRect(Bounds().OffsetByCopy(offset)));
	if (fParent != NULL) {
		if (fParent->fHiddenCount > 0 && fParent->IsHidden())
			return BRegion();
		BRegion parentArea;
		const BView* parent = fParent;
		BPoint parentOffset = parent->_WindowOffset();
		parentArea.Set(PixelRect(parent->Bounds().OffsetByCopy(
			parentOffset)));
		// Every ancestor limits the area, not just the parent, and one hidden ancestor leaves
		// nothing visible.
		for (const BView* up = parent; up->fParent != NULL; up = up->fParent) {
			if (up->fHiddenCount > 0)
				return BRegion();
			BRegion upArea = PixelRegion(up->fParent->Bounds().OffsetByCopy(
				up->fParent->_WindowOffset()));
			parentArea.IntersectWith(&upArea);
		}
		region.IntersectWith(&parentArea);
		// The order of the children is the stacking order, the last on top: of A, B and C, only C
		// is cut out of B.
		bool after = false;
		for (const BView* sibling : fParent->fChildren) {
			if (sibling == this) {
				after = true;
				continue;
			}
			if (after && sibling->fHiddenCount == 0) {
				region.Exclude(PixelRect(sibling->fFrame.OffsetByCopy(
					parentOffset)));
			}
		}
	} else if (fWindow->IsHidden() && !fWindow->fOffscreen) {
		// Drawing still goes to the buffer of a hidden window.
	}
	BRegion windowArea(BRect(0, 0, fWindow->fFrame.Width(),
		fWindow->fFrame.Height()));
	region.IntersectWith(&windowArea);
	// Children are normally spared, so that a parent's drawing does not paint over them. The flag,
	// or drawing after the children, lifts this.
	if ((fFlags & B_DRAW_ON_CHILDREN) == 0 && !fDrawingAfterChildren) {
		for (const BView* child : fChildren) {
			if (child->fHiddenCount == 0)
				region.Exclude(PixelRect(child->fFrame.OffsetByCopy(offset)));
		}
	}
	return region;
}


// Stores the call together with the drawing state of this moment, so later changes to the view's
// state don't affect what is already recorded.
void
BView::_Record(const std::function<void(Painter&)>& draw) const
{
	const ViewState& state = _State();
	PictureOp op;
	op.paint = state.paint;
	op.pen = state.pen;
	op.font = state.font;
	op.transform = state.transform;
	op.clip = state.Clip();
	op.draw = draw;
	fRecorder->data->Add(std::move(op));
}


// The single way from the drawing calls to the screen. While a picture is being recorded nothing
// is painted: the call is either stored or, with record false, dropped.
void
BView::_Paint(const std::function<void(Painter&)>& draw, bool record) const
{
	if (fRecorder != nullptr) {
		if (record)
			_Record(draw);
		return;
	}
	if (fWindow == NULL || fWindow->fBuffer == nullptr)
		return;
	BRegion visible = _VisibleRegion();
	// During an update only the area being updated may change, even if the view draws more.
	if (fWindow->fInUpdate)
		visible.IntersectWith(&fWindow->fCurrentUpdate);
	if (visible.CountRects() == 0)
		return;
	const ViewState& state = _State();
	BPoint offset = _WindowOffset();
	// Moves view coordinates to window coordinates, unscaled; the state's own origin and scale are
	// combined with it below.
	Transform base{offset.x, offset.y, 1.0f};
	WindowBuffer* buffer = fWindow->fBuffer.get();
	{
		// Held from getting the surface until the changed area is marked, so that others taking
		// this lock never find pixels changed but not marked.
		std::lock_guard<std::mutex> guard(buffer->Lock());
		Surface surface = buffer->GetSurface();
		Clip outer;
		outer.region = visible;
		Clip clip = ResolveClip(outer, state.Clip(), base, surface.Frame());
		Painter painter(surface, clip, base * state.transform);
		painter.SetPaint(state.paint);
		painter.SetPen(state.pen);
		painter.SetFont(state.font);
		draw(painter);
		buffer->MarkDirty(clip.region);
	}
	// Called after the lock is released. During an update the single calls don't report their
	// changes.
	if (!fWindow->fInUpdate)
		fWindow->_BufferChanged();
}


// #pragma mark - drawing


void
BView::StrokeLine(BPoint toPoint, ::pattern p)
{
	StrokeLine(PenLocation(), toPoint, p);
}


void
BView::StrokeLine(BPoint start, BPoint end, ::pattern p)
{
	// Everything is captured by value, because a recorded call is kept and runs after this method
	// has returned.
	_Paint([=](Painter& painter) { painter.StrokeLine(start, end, p); });
	// The pen moves even if nothing was visible or the line was only recorded.
	_State().penLocation = end;
}


// The count merely reserves space; more lines may be added, and a negative count is taken as zero.
// Lines left from an unfinished array are discarded.
void
BView::BeginLineArray(int32 count)
{
	fLineArray.clear();
	fLineArray.reserve(count > 0 ? count : 0);
	fInLineArray = true;
}


void
BView::AddLine(BPoint start, BPoint end, rgb_color color)
{
	// Outside BeginLineArray and EndLineArray the line is ignored.
	if (fInLineArray)
		fLineArray.push_back({start, end, color});
}


void
BView::EndLineArray()
{
	fInLineArray = false;
	std::vector<LineArrayEntry> lines;
	// Takes the lines out first, so the member is already empty while they are painted.
	lines.swap(fLineArray);
	rgb_color high = HighColor();
	for (const LineArrayEntry& line : lines) {
		SetHighColor(line.color);
		StrokeLine(line.start, line.end);
	}
	// Each line set its own high colour, so the caller's colour is put back. The pen stays at the
	// end of the last line.
	SetHighColor(high);
}


void
BView::StrokeRect(BRect rect, ::pattern p)
{
	_Paint([=](Painter& painter) { painter.StrokeRect(rect, p); });
}


void
BView::FillRect(BRect rect, ::pattern p)
{
	_Paint([=](Painter& painter) { painter.FillRect(rect, p); });
}


void
BView::StrokeRoundRect(BRect rect, float xRadius, float yRadius, ::pattern p)
{
	_Paint([=](Painter& painter) {
		painter.StrokeRoundRect(rect, xRadius, yRadius, p); });
}


void
BView::FillRoundRect(BRect rect, float xRadius, float yRadius, ::pattern p)
{
	_Paint([=](Painter& painter) {
		painter.FillRoundRect(rect, xRadius, yRadius, p); });
}


void
BView::StrokeEllipse(BPoint center, float xRadius, float yRadius, ::pattern p)
{
	StrokeEllipse(RectAround(center, xRadius, yRadius), p);
}


void
BView::StrokeEllipse(BRect rect, ::pattern p)
{
	_Paint([=](Painter& painter) { painter.StrokeEllipse(rect, p); });
}


void
BView::FillEllipse(BPoint center, float xRadius, float yRadius, ::pattern p)
{
	FillEllipse(RectAround(center, xRadius, yRadius), p);
}


void
BView::FillEllipse(BRect rect, ::pattern p)
{
	_Paint([=](Painter& painter) { painter.FillEllipse(rect, p); });
}


void
BView::StrokeArc(BPoint center, float xRadius, float yRadius, float startAngle,
	float arcAngle, ::pattern p)
{
	StrokeArc(RectAround(center, xRadius, yRadius), startAngle, arcAngle, p);
}


void
BView::StrokeArc(BRect rect, float startAngle, float arcAngle, ::pattern p)
{
	_Paint([=](Painter& painter) {
		painter.StrokeArc(rect, startAngle, arcAngle, p); });
}


void
BView::FillArc(BPoint center, float xRadius, float yRadius, float startAngle,
	float arcAngle, ::pattern p)
{
	FillArc(RectAround(center, xRadius, yRadius), startAngle, arcAngle, p);
}


void
BView::FillArc(BRect rect, float startAngle, float arcAngle, ::pattern p)
{
	_Paint([=](Painter& painter) {
		painter.FillArc(rect, startAngle, arcAngle, p); });
}


void
BView::StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, ::pattern p)
{
	BPoint points[3] = {p1, p2, p3};
	StrokePolygon(points, 3, true, p);
}


// The rect is not used; the triangle alone decides what is painted.
void
BView::StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, BRect, ::pattern p)
{
	StrokeTriangle(p1, p2, p3, p);
}


void
BView::FillTriangle(BPoint p1, BPoint p2, BPoint p3, ::pattern p)
{
	BPoint points[3] = {p1, p2, p3};
	FillPolygon(points, 3, p);
}


void
BView::FillTriangle(BPoint p1, BPoint p2, BPoint p3, BRect, ::pattern p)
{
	FillTriangle(p1, p2, p3, p);
}


void
BView::StrokePolygon(const BPolygon* polygon, bool closed, ::pattern p)
{
	if (polygon != NULL)
		StrokePolygon(polygon->Points(), polygon->CountPoints(), closed, p);
}


void
BView::StrokePolygon(const BPoint* points, int32 count, bool closed,
	::pattern p)
{
	if (points == NULL || count <= 0)
		return;
	// The caller's array may be gone when a recorded call is played, so the points are copied.
	std::vector<BPoint> copy(points, points + count);
	_Paint([=](Painter& painter) {
		painter.StrokePolygon(copy.data(), (int32)copy.size(), closed, p); });
}


void
BView::FillPolygon(const BPolygon* polygon, ::pattern p)
{
	if (polygon != NULL)
		FillPolygon(polygon->Points(), polygon->CountPoints(), p);
}


void
BView::FillPolygon(const BPoint* points, int32 count, ::pattern p)
{
	if (points == NULL || count <= 0)
		return;
	std::vector<BPoint> copy(points, points + count);
	_Paint([=](Painter& painter) {
		painter.FillPolygon(copy.data(), (int32)copy.size(), p); });
}


void
BView::StrokeShape(BShape* shape, ::pattern p)
{
	if (shape == NULL)
		return;
	// Shared, so that copies of the recorded function use one shape, which the caller's later
	// changes don't reach.
	auto copy = std::make_shared<BShape>(*shape);
	_Paint([=](Painter& painter) { painter.StrokeShape(*copy, p); });
}


void
BView::FillShape(BShape* shape, ::pattern p)
{
	if (shape == NULL)
		return;
	auto copy = std::make_shared<BShape>(*shape);
	_Paint([=](Painter& painter) { painter.FillShape(*copy, p); });
}


void
BView::FillRegion(BRegion* region, ::pattern p)
{
	if (region == NULL)
		return;
	BRegion copy(*region);
	_Paint([=](Painter& painter) { painter.FillRegion(copy, p); });
}


void
BView::DrawString(const char* string, escapement_delta* delta)
{
	DrawString(string, string != NULL ? (int32)strlen(string) : 0,
		PenLocation(), delta);
}


void
BView::DrawString(const char* string, BPoint location, escapement_delta* delta)
{
	DrawString(string, string != NULL ? (int32)strlen(string) : 0, location,
		delta);
}


void
BView::DrawString(const char* string, int32 length, escapement_delta* delta)
{
	DrawString(string, length, PenLocation(), delta);
}


void
BView::DrawString(const char* string, int32 length, BPoint location,
	escapement_delta* delta)
{
	if (string == NULL || length <= 0)
		return;
	// Stops at a zero byte before the given length, so a length larger than the string does not
	// read past its end.
	std::string text(string, strnlen(string, length));
	std::optional<escapement_delta> extra;
	// Copied by value, as the caller's struct may not outlive a recorded call.
	if (delta != NULL)
		extra = *delta;
	_Paint([=](Painter& painter) {
		painter.DrawString(text.c_str(), (int32)text.size(), location,
			extra ? &*extra : NULL);
	});
	// The pen moves to the end of the string.
	float width = _State().font.StringWidth(text.c_str());
	if (extra) {
		for (char c : text) {
			// Skips UTF-8 continuation bytes, whose top bits are 10, so the extra space is added
			// once per character: the bytes C3 A9 count as one.
			if ((c & 0xc0) != 0x80)
				width += c == ' ' ? extra->space : extra->nonspace;
		}
	}
	// Negated because the rotation is counter-clockwise while y grows downwards: at 90 degrees the
	// pen moves up by the width of the string.
	float angle = -_State().font.Rotation() * M_PI / 180.0f;
	_State().penLocation = location + BPoint(width * cosf(angle),
		width * sinf(angle));
}


void
BView::DrawChar(char c)
{
	// The terminator is needed because DrawString measures the text with strlen; a zero character
	// draws nothing.
	char text[2] = {c, '\0'};
	DrawString(text);
}


void
BView::DrawChar(char c, BPoint location)
{
	char text[2] = {c, '\0'};
	DrawString(text, location);
}


void
BView::DrawBitmap(const BBitmap* bitmap)
{
	if (bitmap != NULL)
		DrawBitmap(bitmap, PenLocation());
}


void
BView::DrawBitmap(const BBitmap* bitmap, BPoint where)
{
	if (bitmap != NULL)
		DrawBitmap(bitmap, bitmap->Bounds(), bitmap->Bounds().OffsetToCopy(where));
}


void
BView::DrawBitmap(const BBitmap* bitmap, BRect destination)
{
	if (bitmap != NULL)
		DrawBitmap(bitmap, bitmap->Bounds(), destination);
}


void
BView::DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination)
{
	if (bitmap == NULL || bitmap->InitCheck() != B_OK)
		return;
	// Handled here and not in _Paint, so that the pixels are copied only when they must outlive
	// this call. Direct painting is done before the method returns and can use the caller's
	// bitmap.
	if (fRecorder != nullptr) {
		// A picture keeps its own copy of the pixels.
		std::shared_ptr<const BBitmap> copy = CopyBitmap(bitmap);
		_Record([=](Painter& painter) {
			painter.DrawBitmap(copy.get(), source, destination); });
		return;
	}
	_Paint([=](Painter& painter) {
		painter.DrawBitmap(bitmap, source, destination); }, false);
}


// The asynchronous variants paint before returning, just like the plain ones, so no Sync is needed
// before the bitmap is reused.
void
BView::DrawBitmapAsync(const BBitmap* bitmap)
{
	DrawBitmap(bitmap);
}


void
BView::DrawBitmapAsync(const BBitmap* bitmap, BPoint where)
{
	DrawBitmap(bitmap, where);
}


void
BView::DrawBitmapAsync(const BBitmap* bitmap, BRect destination)
{
	DrawBitmap(bitmap, destination);
}


void
BView::DrawBitmapAsync(const BBitmap* bitmap, BRect source, BRect destination)
{
	DrawBitmap(bitmap, source, destination);
}


void
BView::DrawPicture(const BPicture* picture)
{
	DrawPicture(picture, PenLocation());
}


void
BView::DrawPicture(const BPicture* picture, BPoint where)
{
	if (picture == NULL)
		return;
	// Holding the data and not the picture lets a recorded call play on after the picture object
	// is deleted.
	std::shared_ptr<const PictureData> data = picture->_Data();
	_Paint([=](Painter& painter) {
		// Plays into the current surface and clip, with the picture's origin moved to the given
		// point.
		data->Play(painter.GetSurface(), painter.GetClip(),
			painter.GetTransform() * Transform{where.x, where.y, 1.0f});
	});
}


void
BView::DrawPictureAsync(const BPicture* picture)
{
	DrawPicture(picture);
}


void
BView::DrawPictureAsync(const BPicture* picture, BPoint where)
{
	DrawPicture(picture, where);
}


void
BView::InvertRect(BRect rect)
{
	// Remembered so that the caller's drawing mode survives the call.
	drawing_mode mode = DrawingMode();
	SetDrawingMode(B_OP_INVERT);
	FillRect(rect);
	SetDrawingMode(mode);
}


// #pragma mark - updates


void
BView::Invalidate(BRect rect)
{
	// The rect is in this view's coordinates. An invalid one, or a view without a window, asks for
	// no redraw.
	if (fWindow == NULL || !rect.IsValid())
		return;
	BRegion region = PixelRegion(rect.OffsetByCopy(_WindowOffset()));
	// Children are redrawn too: the area of the whole frame counts.
	BRegion area = PixelRegion(Bounds().OffsetByCopy(_WindowOffset()));
	// Keeps a rect larger than the view from causing redraws outside it.
	region.IntersectWith(&area);
	fWindow->_Invalidate(region);
}


void
BView::Invalidate(const BRegion* region)
{
	if (region == NULL)
		return;
	// Each rect is clipped to the view separately by the call it is passed to.
	for (int32 i = 0; i < region->CountRects(); i++)
		Invalidate(region->RectAt(i));
}


void
BView::Invalidate()
{
	Invalidate(Bounds());
}


// Uses the parent's offset, as the frame is in the parent's coordinates. Callers changing the
// frame call this on both sides of the change, because it reads the frame as it is now. A root
// view has no parent and is skipped.
void
BView::_InvalidateFrame()
{
	if (fWindow == NULL || fParent == NULL)
		return;
	BRegion region = PixelRegion(fFrame.OffsetByCopy(
		fParent->_WindowOffset()));
	fWindow->_Invalidate(region);
}


void
BView::Flush() const
{
	if (fWindow != NULL)
		fWindow->Flush();
}


void
BView::Sync() const
{
	if (fWindow != NULL)
		fWindow->Sync();
}


// #pragma mark - pictures


void
BView::BeginPicture(BPicture* picture)
{
	if (picture == NULL)
		return;
	// From here on the drawing calls go into the recorder instead of the window, until EndPicture.
	// A view holds one recorder, so starting again drops an unfinished recording.
	fRecorder = std::make_unique<PictureRecorder>();
	// Only the pointer is kept, so the picture must live until EndPicture.
	fRecorder->picture = picture;
}


void
BView::AppendToPicture(BPicture* picture)
{
	if (picture == NULL)
		return;
	// The picture itself keeps its old content until EndPicture stores the extended copy.
	fRecorder = std::make_unique<PictureRecorder>();
	fRecorder->picture = picture;
	// Copy what the picture already holds, then add to it.
	*fRecorder->data = *picture->_Data();
}


BPicture*
BView::EndPicture()
{
	// Without a matching BeginPicture or AppendToPicture there is nothing to return.
	if (fRecorder == nullptr)
		return NULL;
	BPicture* picture = fRecorder->picture;
	// The data is handed over before the recorder is destroyed; after that the drawing calls paint
	// into the window again.
	picture->_SetData(fRecorder->data);
	fRecorder.reset();
	return picture;
}
