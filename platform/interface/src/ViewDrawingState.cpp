// BView's drawing state: colours, drawing mode, pen, origin and scale, font,
// clipping, and the stack of states PushState() and PopState() keep.
#include <View.h>

#include <math.h>

#include <Picture.h>
#include <String.h>
#include <Window.h>

#include "window/PixelRect.h"
#include "window/ViewState.h"

using namespace BPrivate;

namespace {

// Adds a clip to (or outside) a picture placed at "where" to a state level.
void
AddPictureClip(ViewState& state, BPicture* picture, BPoint where,
	bool inverse)
{
	PictureClip clip;
	clip.picture = picture->_Data();
	// The placement is combined with the transform in force at this call, so a later SetOrigin()
	// or SetScale() does not move a clip that is already recorded.
	clip.transform = state.transform * Transform{where.x, where.y, 1.0f};
	clip.inverse = inverse;
	// Clips add up within a level. ConstrainClippingRegion(NULL) drops only the region and leaves
	// these in place.
	state.ownPictures.push_back(clip);
}

}


// #pragma mark - state


void
BView::SetHighColor(rgb_color color)
{
	// Like the other setters here, this writes to the current level only, so PopState() brings the
	// earlier value back.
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
	// Either pointer may be NULL when the caller wants just one of the two values.
	if (srcAlpha != NULL)
		*srcAlpha = _State().paint.sourceAlpha;
	if (alphaFunc != NULL)
		*alphaFunc = _State().paint.alphaFunction;
}


void
BView::SetPenSize(float size)
{
	// A negative size is stored as 0, so PenSize() can differ from what was passed in.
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
	// The clipping code and PushState() read the combined transform, not the origin, so it must be
	// brought up to date after each change.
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
	// A scale of zero or less is ignored and the old one stays. GetClippingRegion() divides by the
	// transform's scale.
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
	// Starting from a copy carries the colours, pen, font and pen location over to the new level.
	auto state = std::make_unique<ViewState>(top);
	// The old transform becomes the base of the new level, which is why origin and scale can
	// restart at (0, 0) and 1 below.
	state->parentTransform = top.transform;
	// The clip so far is handed down as the parent's, so the level's own region and pictures can
	// start out empty.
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
	// The bottom level is never removed, since every getter and setter needs a current state. A
	// surplus PopState() does nothing.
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
	// The full mask replaces the font outright. Any other mask copies just the flagged attributes
	// and keeps the rest.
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
	// NULL lifts this level's own constraint but not the inherited clip. An empty region is
	// different: it is stored, and lets nothing through.
	if (region == NULL) {
		state.ownRegion.reset();
		return;
	}
	// Kept in base coordinates, as the origin and scale are now.
	BRegion mapped;
	for (int32 i = 0; i < region->CountRects(); i++) {
		clipping_rect r = region->RectAtInt(i);
		const Transform& t = state.transform;
		// Rectangles include their last pixel, so the far edge, right + 1, is mapped and rounded,
		// then 1 is taken off. At scale 1.5 with no offset, 0..2 becomes 0..4 and 3..4 becomes
		// 5..7, so neighbours still meet without gap or overlap.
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
		// The update region is intersected before the shift by the window offset, while both
		// regions are still in window coordinates.
		visible = _VisibleRegion();
		if (fWindow->fInUpdate)
			visible.IntersectWith(&fWindow->fCurrentUpdate);
		visible.OffsetBy(-PixelEdge(offset.x), -PixelEdge(offset.y));
	} else
		visible.Set(Bounds());
	LocalClip clip = _State().Clip();
	// Without a clip region the visible area stays as it is.
	if (clip.region)
		visible.IntersectWith(&*clip.region);
	// Back into the current coordinates.
	const Transform& t = _State().transform;
	for (int32 i = 0; i < visible.CountRects(); i++) {
		clipping_rect r = visible.RectAtInt(i);
		// This inverts the mapping in ConstrainClippingRegion(), again by edges. With an offset of
		// 10 and scale 2, pixels 10..29 become 0..9.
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
	// A NULL picture adds nothing and leaves the existing clips alone. The unnamed bool has no
	// effect.
	if (picture != NULL)
		AddPictureClip(_State(), picture, where, false);
}


void
BView::ClipToInversePicture(BPicture* picture, BPoint where, bool)
{
	if (picture != NULL)
		AddPictureClip(_State(), picture, where, true);
}
