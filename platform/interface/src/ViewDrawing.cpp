// BView's drawing state and drawing calls: each call paints into the
// window's buffer at once (or into the picture being recorded).
#include <View.h>

#include <math.h>
#include <string.h>

#include <Bitmap.h>
#include <Picture.h>
#include <Polygon.h>
#include <Shape.h>
#include <String.h>
#include <Window.h>

#include "display/Display.h"
#include "window/PixelRect.h"
#include "window/ViewState.h"
#include "window/WindowBuffer.h"

using namespace BPrivate;

namespace {

std::shared_ptr<const BBitmap>
CopyBitmap(const BBitmap* bitmap)
{
	if (bitmap == NULL || bitmap->InitCheck() != B_OK)
		return nullptr;
	return std::make_shared<BBitmap>(bitmap);
}

}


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
		for (const BView* up = parent; up->fParent != NULL; up = up->fParent) {
			if (up->fHiddenCount > 0)
				return BRegion();
			BRegion upArea = PixelRegion(up->fParent->Bounds().OffsetByCopy(
				up->fParent->_WindowOffset()));
			parentArea.IntersectWith(&upArea);
		}
		region.IntersectWith(&parentArea);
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
	if ((fFlags & B_DRAW_ON_CHILDREN) == 0 && !fDrawingAfterChildren) {
		for (const BView* child : fChildren) {
			if (child->fHiddenCount == 0)
				region.Exclude(PixelRect(child->fFrame.OffsetByCopy(offset)));
		}
	}
	return region;
}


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
	if (fWindow->fInUpdate)
		visible.IntersectWith(&fWindow->fCurrentUpdate);
	if (visible.CountRects() == 0)
		return;
	const ViewState& state = _State();
	BPoint offset = _WindowOffset();
	Transform base{offset.x, offset.y, 1.0f};
	WindowBuffer* buffer = fWindow->fBuffer.get();
	{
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
	if (!fWindow->fInUpdate)
		fWindow->_BufferChanged();
}


// #pragma mark - state


void
BView::SetViewColor(rgb_color color)
{
	if (fViewColor == color)
		return;
	fViewColor = color;
	Invalidate();
}


void
BView::SetViewColor(uchar r, uchar g, uchar b, uchar a)
{
	SetViewColor(make_color(r, g, b, a));
}


rgb_color
BView::ViewColor() const
{
	return fViewColor;
}


void
BView::SetViewUIColor(color_which which, float tint)
{
	SetViewColor(tint_color(ui_color(which), tint));
}


void
BView::SetHighColor(rgb_color color)
{
	_State().paint.high = color;
}


void
BView::SetHighColor(uchar r, uchar g, uchar b, uchar a)
{
	SetHighColor(make_color(r, g, b, a));
}


rgb_color
BView::HighColor() const
{
	return _State().paint.high;
}


void
BView::SetLowColor(rgb_color color)
{
	_State().paint.low = color;
}


void
BView::SetLowColor(uchar r, uchar g, uchar b, uchar a)
{
	SetLowColor(make_color(r, g, b, a));
}


rgb_color
BView::LowColor() const
{
	return _State().paint.low;
}


void
BView::SetDrawingMode(drawing_mode mode)
{
	_State().paint.mode = mode;
}


drawing_mode
BView::DrawingMode() const
{
	return _State().paint.mode;
}


void
BView::SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc)
{
	_State().paint.sourceAlpha = srcAlpha;
	_State().paint.alphaFunction = alphaFunc;
}


void
BView::GetBlendingMode(source_alpha* srcAlpha, alpha_function* alphaFunc) const
{
	if (srcAlpha != NULL)
		*srcAlpha = _State().paint.sourceAlpha;
	if (alphaFunc != NULL)
		*alphaFunc = _State().paint.alphaFunction;
}


void
BView::SetPenSize(float size)
{
	_State().pen.size = size < 0 ? 0 : size;
}


float
BView::PenSize() const
{
	return _State().pen.size;
}


void
BView::SetLineMode(cap_mode lineCap, join_mode lineJoin, float miterLimit)
{
	_State().pen.cap = lineCap;
	_State().pen.join = lineJoin;
	_State().pen.miterLimit = miterLimit;
}


join_mode
BView::LineJoinMode() const
{
	return _State().pen.join;
}


cap_mode
BView::LineCapMode() const
{
	return _State().pen.cap;
}


float
BView::LineMiterLimit() const
{
	return _State().pen.miterLimit;
}


void
BView::MovePenTo(BPoint where)
{
	_State().penLocation = where;
}


void
BView::MovePenTo(float x, float y)
{
	MovePenTo(BPoint(x, y));
}


void
BView::MovePenBy(float dx, float dy)
{
	_State().penLocation += BPoint(dx, dy);
}


BPoint
BView::PenLocation() const
{
	return _State().penLocation;
}


void
BView::SetOrigin(BPoint where)
{
	_State().origin = where;
	_State().UpdateTransform();
}


void
BView::SetOrigin(float x, float y)
{
	SetOrigin(BPoint(x, y));
}


BPoint
BView::Origin() const
{
	return _State().origin;
}


void
BView::SetScale(float scale) const
{
	if (scale <= 0)
		return;
	_State().scale = scale;
	_State().UpdateTransform();
}


float
BView::Scale() const
{
	return _State().scale;
}


void
BView::PushState()
{
	const ViewState& top = _State();
	auto state = std::make_unique<ViewState>(top);
	state->parentTransform = top.transform;
	state->parentClip = top.Clip();
	state->origin = BPoint(0, 0);
	state->scale = 1.0f;
	state->ownRegion.reset();
	state->ownPictures.clear();
	state->UpdateTransform();
	fStates.push_back(std::move(state));
}


void
BView::PopState()
{
	if (fStates.size() > 1)
		fStates.pop_back();
}


void
BView::SetDoubleBuffering(uint32)
{
}


void
BView::SetFont(const BFont* font, uint32 mask)
{
	if (font == NULL)
		return;
	BFont& current = _State().font;
	if (mask == B_FONT_ALL) {
		current = *font;
		return;
	}
	if ((mask & B_FONT_FAMILY_AND_STYLE) != 0) {
		font_family family;
		font_style style;
		font->GetFamilyAndStyle(&family, &style);
		current.SetFamilyAndStyle(family, style);
	}
	if ((mask & B_FONT_SIZE) != 0)
		current.SetSize(font->Size());
	if ((mask & B_FONT_SHEAR) != 0)
		current.SetShear(font->Shear());
	if ((mask & B_FONT_ROTATION) != 0)
		current.SetRotation(font->Rotation());
	if ((mask & B_FONT_SPACING) != 0)
		current.SetSpacing(font->Spacing());
	if ((mask & B_FONT_ENCODING) != 0)
		current.SetEncoding(font->Encoding());
	if ((mask & B_FONT_FACE) != 0)
		current.SetFace(font->Face());
	if ((mask & B_FONT_FLAGS) != 0)
		current.SetFlags(font->Flags());
}


void
BView::GetFont(BFont* font) const
{
	if (font != NULL)
		*font = _State().font;
}


void
BView::SetFontSize(float size)
{
	_State().font.SetSize(size);
}


void
BView::GetFontHeight(font_height* height) const
{
	_State().font.GetHeight(height);
}


float
BView::StringWidth(const char* string) const
{
	return _State().font.StringWidth(string);
}


float
BView::StringWidth(const char* string, int32 length) const
{
	return _State().font.StringWidth(string, length);
}


void
BView::TruncateString(BString* inOut, uint32 mode, float width) const
{
	_State().font.TruncateString(inOut, mode, width);
}


// #pragma mark - clipping


void
BView::ConstrainClippingRegion(BRegion* region)
{
	ViewState& state = _State();
	if (region == NULL) {
		state.ownRegion.reset();
		return;
	}
	// Kept in base coordinates, as the origin and scale are now.
	BRegion mapped;
	for (int32 i = 0; i < region->CountRects(); i++) {
		clipping_rect r = region->RectAtInt(i);
		const Transform& t = state.transform;
		mapped.Include(clipping_rect{
			(int32)floorf(t.X(r.left) + 0.5f), (int32)floorf(t.Y(r.top) + 0.5f),
			(int32)floorf(t.X(r.right + 1) + 0.5f) - 1,
			(int32)floorf(t.Y(r.bottom + 1) + 0.5f) - 1});
	}
	state.ownRegion = mapped;
}


void
BView::GetClippingRegion(BRegion* region) const
{
	if (region == NULL)
		return;
	region->MakeEmpty();
	BPoint offset = _WindowOffset();
	BRegion visible;
	if (fWindow != NULL) {
		visible = _VisibleRegion();
		if (fWindow->fInUpdate)
			visible.IntersectWith(&fWindow->fCurrentUpdate);
		visible.OffsetBy(-PixelEdge(offset.x), -PixelEdge(offset.y));
	} else
		visible.Set(Bounds());
	LocalClip clip = _State().Clip();
	if (clip.region)
		visible.IntersectWith(&*clip.region);
	// Back into the current coordinates.
	const Transform& t = _State().transform;
	for (int32 i = 0; i < visible.CountRects(); i++) {
		clipping_rect r = visible.RectAtInt(i);
		region->Include(clipping_rect{
			(int32)floorf((r.left - t.dx) / t.scale + 0.5f),
			(int32)floorf((r.top - t.dy) / t.scale + 0.5f),
			(int32)floorf((r.right + 1 - t.dx) / t.scale + 0.5f) - 1,
			(int32)floorf((r.bottom + 1 - t.dy) / t.scale + 0.5f) - 1});
	}
}


void
BView::ClipToPicture(BPicture* picture, BPoint where, bool)
{
	if (picture == NULL)
		return;
	ViewState& state = _State();
	PictureClip clip;
	clip.picture = picture->_Data();
	clip.transform = state.transform * Transform{where.x, where.y, 1.0f};
	clip.inverse = false;
	state.ownPictures.push_back(clip);
}


void
BView::ClipToInversePicture(BPicture* picture, BPoint where, bool)
{
	if (picture == NULL)
		return;
	ViewState& state = _State();
	PictureClip clip;
	clip.picture = picture->_Data();
	clip.transform = state.transform * Transform{where.x, where.y, 1.0f};
	clip.inverse = true;
	state.ownPictures.push_back(clip);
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
	_Paint([=](Painter& painter) { painter.StrokeLine(start, end, p); });
	_State().penLocation = end;
}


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
	if (fInLineArray)
		fLineArray.push_back({start, end, color});
}


void
BView::EndLineArray()
{
	fInLineArray = false;
	std::vector<LineArrayEntry> lines;
	lines.swap(fLineArray);
	rgb_color high = HighColor();
	for (const LineArrayEntry& line : lines) {
		SetHighColor(line.color);
		StrokeLine(line.start, line.end);
	}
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
	StrokeEllipse(BRect(center.x - xRadius, center.y - yRadius,
		center.x + xRadius, center.y + yRadius), p);
}


void
BView::StrokeEllipse(BRect rect, ::pattern p)
{
	_Paint([=](Painter& painter) { painter.StrokeEllipse(rect, p); });
}


void
BView::FillEllipse(BPoint center, float xRadius, float yRadius, ::pattern p)
{
	FillEllipse(BRect(center.x - xRadius, center.y - yRadius,
		center.x + xRadius, center.y + yRadius), p);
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
	StrokeArc(BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius,
		center.y + yRadius), startAngle, arcAngle, p);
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
	FillArc(BRect(center.x - xRadius, center.y - yRadius, center.x + xRadius,
		center.y + yRadius), startAngle, arcAngle, p);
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
	std::string text(string, strnlen(string, length));
	std::optional<escapement_delta> extra;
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
			if ((c & 0xc0) != 0x80)
				width += c == ' ' ? extra->space : extra->nonspace;
		}
	}
	float angle = -_State().font.Rotation() * M_PI / 180.0f;
	_State().penLocation = location + BPoint(width * cosf(angle),
		width * sinf(angle));
}


void
BView::DrawChar(char c)
{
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
	std::shared_ptr<const PictureData> data = picture->_Data();
	_Paint([=](Painter& painter) {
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
	drawing_mode mode = DrawingMode();
	SetDrawingMode(B_OP_INVERT);
	FillRect(rect);
	SetDrawingMode(mode);
}


// #pragma mark - updates


void
BView::Invalidate(BRect rect)
{
	if (fWindow == NULL || !rect.IsValid())
		return;
	BRegion region = PixelRegion(rect.OffsetByCopy(_WindowOffset()));
	// Children are redrawn too: the area of the whole frame counts.
	BRegion area = PixelRegion(Bounds().OffsetByCopy(_WindowOffset()));
	region.IntersectWith(&area);
	fWindow->_Invalidate(region);
}


void
BView::Invalidate(const BRegion* region)
{
	if (region == NULL)
		return;
	for (int32 i = 0; i < region->CountRects(); i++)
		Invalidate(region->RectAt(i));
}


void
BView::Invalidate()
{
	Invalidate(Bounds());
}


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


// #pragma mark - view bitmaps


void
BView::SetViewBitmap(const BBitmap* bitmap, uint32 followFlags, uint32 options)
{
	if (bitmap == NULL) {
		ClearViewBitmap();
		return;
	}
	SetViewBitmap(bitmap, bitmap->Bounds(), bitmap->Bounds(), followFlags,
		options);
}


void
BView::SetViewBitmap(const BBitmap* bitmap, BRect source, BRect destination,
	uint32 followFlags, uint32 options)
{
	if (bitmap == NULL) {
		ClearViewBitmap();
		return;
	}
	// The platform copies the pixels when the bitmap is set: a bitmap
	// redrawn and set again shows its new content.
	fViewBitmap.bitmap = CopyBitmap(bitmap);
	fViewBitmap.source = source;
	fViewBitmap.destination = destination;
	fViewBitmap.follow = followFlags;
	fViewBitmap.options = options;
	fViewBitmap.boundsWhenSet = Bounds();
	// Set inside Draw it shows from the next redraw on, without causing one.
	if (fWindow != NULL && !fWindow->fInUpdate)
		Invalidate();
}


void
BView::ClearViewBitmap()
{
	if (fViewBitmap.bitmap == nullptr)
		return;
	fViewBitmap.bitmap.reset();
	if (fWindow != NULL && !fWindow->fInUpdate)
		Invalidate();
}


void
BView::_DrawBackground()
{
	// The view colour (unless transparent) and the view bitmap, in copy
	// mode, before Draw.
	bool transparent = fViewColor.red == B_TRANSPARENT_COLOR.red
		&& fViewColor.green == B_TRANSPARENT_COLOR.green
		&& fViewColor.blue == B_TRANSPARENT_COLOR.blue;
	BRect bounds = Bounds();
	rgb_color viewColor = fViewColor;
	std::shared_ptr<const BBitmap> bitmap = fViewBitmap.bitmap;
	ViewBitmap viewBitmap = fViewBitmap;
	auto draw = [=](Painter& painter) {
		PaintState paint;
		paint.mode = B_OP_COPY;
		if (!transparent) {
			paint.high = viewColor;
			paint.high.alpha = 255;
			painter.SetPaint(paint);
			painter.FillRect(bounds, B_SOLID_HIGH);
		}
		if (bitmap == nullptr)
			return;
		painter.SetPaint(paint);
		float dw = bounds.Width() - viewBitmap.boundsWhenSet.Width();
		float dh = bounds.Height() - viewBitmap.boundsWhenSet.Height();
		BRect destination = viewBitmap.destination;
		// Placed as its follow mode says when the view has been resized.
		uint32 follow = viewBitmap.follow;
		uint32 left = (follow >> 12) & 0xf, top = (follow >> 8) & 0xf;
		uint32 right = (follow >> 4) & 0xf, bottom = follow & 0xf;
		auto move = [](uint32 rule, float delta) -> float {
			if (rule == _VIEW_RIGHT_ || rule == _VIEW_BOTTOM_)
				return delta;
			if (rule == _VIEW_CENTER_)
				return delta / 2;
			return 0;
		};
		destination.left += move(left, dw);
		destination.right += move(right, dw);
		destination.top += move(top, dh);
		destination.bottom += move(bottom, dh);
		destination.OffsetBy(bounds.LeftTop());
		if ((viewBitmap.options & B_TILE_BITMAP) != 0
			&& viewBitmap.source == bitmap->Bounds()
			&& viewBitmap.destination == bitmap->Bounds()) {
			painter.TileBitmap(bitmap.get(), destination.LeftTop(), bounds,
				(viewBitmap.options & B_TILE_BITMAP_X) != 0,
				(viewBitmap.options & B_TILE_BITMAP_Y) != 0);
		} else
			painter.DrawBitmap(bitmap.get(), viewBitmap.source, destination);
	};
	PushState();
	SetOrigin(0, 0);
	SetScale(1);
	ConstrainClippingRegion(NULL);
	_State().ownPictures.clear();
	_State().parentClip = LocalClip();
	_Paint(draw, false);
	PopState();
}


// #pragma mark - pictures


void
BView::BeginPicture(BPicture* picture)
{
	if (picture == NULL)
		return;
	fRecorder = std::make_unique<PictureRecorder>();
	fRecorder->picture = picture;
}


void
BView::AppendToPicture(BPicture* picture)
{
	if (picture == NULL)
		return;
	fRecorder = std::make_unique<PictureRecorder>();
	fRecorder->picture = picture;
	// Copy what the picture already holds, then add to it.
	*fRecorder->data = *picture->_Data();
}


BPicture*
BView::EndPicture()
{
	if (fRecorder == nullptr)
		return NULL;
	BPicture* picture = fRecorder->picture;
	picture->_SetData(fRecorder->data);
	fRecorder.reset();
	return picture;
}
