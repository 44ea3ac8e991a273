// The canvas's state, its gradient registry and its unit and colour
// parsing.
#include <SVGCanvas.h>

#include <ColorParser.h>

#include "canvas/CanvasMath.h"
#include "canvas/Lengths.h"

#include <Bitmap.h>

#include <libart_lgpl/art_misc.h>
#include <libart_lgpl/art_svp_vpath.h>
#include <libart_lgpl/art_vpath.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <set>

using BPrivate::ClampToInt;


// The canvas owns this record and, through it, the helper with the drawing state. The document
// size and the view size start out equal but are kept apart, since setViewSize() changes only the
// latter.
struct BSVGCanvas::Data {
	BSVGCanvasHelper*	helper;
	int32				documentWidth;
	int32				documentHeight;
	// What percentages refer to: the document, or the view in it.
	double				viewWidth;
	double				viewHeight;
};


namespace {

const int32 kMaxInt = 0x7fffffff;
const int32 kMinInt = -0x7fffffff - 1;


// The alpha byte of an opacity: held to 0..255 and truncated.
uint8
alpha_of(double opacity)
{
	// Opacities are on a scale of 0 to 255, not 0 to 1: 127.9 gives 127, while 0.5 gives 0.
	return (uint8)ClampToInt(opacity, 0, 255);
}


// The pixel size of a bitmap's bounds, or 0 x 0 for a bitmap the canvas
// cannot draw into.
void
drawable_size(BBitmap* bitmap, int32* _width, int32* _height)
{
	*_width = 0;
	*_height = 0;
	if (bitmap == NULL || !bitmap->IsValid()
		|| bitmap->ColorSpace() != B_RGBA32)
		return;
	// The edges of a BRect are inclusive: a bitmap 100 pixels wide has bounds from 0 to 99, so the
	// difference needs the added 1.
	BRect bounds = bitmap->Bounds();
	*_width = ClampToInt(ceil((double)bounds.right - bounds.left) + 1, 0,
		kMaxInt);
	*_height = ClampToInt(ceil((double)bounds.bottom - bounds.top) + 1, 0,
		kMaxInt);
}

}	// namespace


BSVGCanvasHelper::BSVGCanvasHelper(BSVGCanvas* owner, BBitmap* bitmap,
	int32 width, int32 height)
	:
	clip(NULL),
	bitmap(bitmap),
	worldMatrix(new BMatrix),
	fillRule(BSVGCanvas::NON_ZERO),
	joinStyle(BSVGCanvas::MITER_JOIN),
	capStyle(BSVGCanvas::BUTT_CAP),
	miterLimit(4),
	bits(NULL),
	scratch(NULL),
	areaLeft(0),
	areaTop(0),
	areaWidth(0),
	areaHeight(0),
	width(0),
	height(0),
	bytesPerRow(0),
	fillOpacity(255),
	strokeOpacity(255),
	useFill(true),
	useStroke(false),
	useFillGradient(false),
	useStrokeGradient(false),
	fillGradient(NULL),
	strokeGradient(NULL),
	owner(owner),
	strokeWidth(1.0)
{
	fillColor = make_color(0, 0, 0, 255);
	strokeColor = make_color(0, 0, 0, 255);

	// Drawing stays within the bitmap, whatever size was asked for.
	int32 bitmapWidth, bitmapHeight;
	drawable_size(bitmap, &bitmapWidth, &bitmapHeight);
	this->width = width < bitmapWidth ? width : bitmapWidth;
	this->height = height < bitmapHeight ? height : bitmapHeight;
	if (this->width > 0 && this->height > 0) {
		bits = (uint8*)bitmap->Bits();
		bytesPerRow = bitmap->BytesPerRow();
	} else {
		// One empty side empties both, so a height above 0 implies that bits and bytesPerRow were
		// set. The clearing loop in the canvas's constructor relies on this.
		this->width = 0;
		this->height = 0;
	}
}


// Frees the clip, the matrix and the registered gradients. The bitmap is left alone, and so is a
// gradient that was set as a paint without being registered.
BSVGCanvasHelper::~BSVGCanvasHelper()
{
	if (clip != NULL)
		art_svp_free(clip);
	delete worldMatrix;
	// A gradient may be registered under several ids; it goes once.
	std::set<BGradient*> owned;
	for (auto& entry : gradients)
		owned.insert(entry.second);
	for (BGradient* gradient : owned)
		delete gradient;
}


BSVGCanvas::BSVGCanvas(BBitmap* bitmap, float width, float height,
	float viewWidth, float viewHeight)
	:
	fData(new Data)
{
	// The fraction is lost here but not in the fit below: a view 100.5 wide is reported, and used
	// for percentages, as 100.
	fData->documentWidth = ClampToInt(viewWidth, kMinInt, kMaxInt);
	fData->documentHeight = ClampToInt(viewHeight, kMinInt, kMaxInt);
	fData->viewWidth = fData->documentWidth;
	fData->viewHeight = fData->documentHeight;
	fData->helper = new BSVGCanvasHelper(this, bitmap,
		ClampToInt(width, 0, kMaxInt), ClampToInt(height, 0, kMaxInt));
	BSVGCanvasHelper* helper = fData->helper;

	// Fit the view into the target, keeping its aspect.
	float scaled = width / viewWidth * viewHeight;
	float fittedWidth;
	float fittedHeight;
	// A 200 x 100 view in a 100 x 100 target gives a scaled height of 50, so the width decides and
	// the result is 100 x 50. A 100 x 200 view gives 200, which is too tall, so the height decides
	// and the result is 50 x 100.
	if (scaled <= height) {
		fittedWidth = width;
		fittedHeight = scaled;
	} else {
		fittedWidth = height / viewHeight * viewWidth;
		fittedHeight = height;
	}
	// Half of the unused space goes on either side: the 100 x 50 result above is moved by (0, 25),
	// and both scale factors are 0.5.
	helper->worldMatrix->Translate((width - fittedWidth) * 0.5f,
		(height - fittedHeight) * 0.5f);
	helper->worldMatrix->Scale(fittedWidth / viewWidth,
		fittedHeight / viewHeight);
	// The fitted matrix is stored as the state that resetWorldMatrix() goes back to.
	helper->defaultMatrix.SetMatrix(helper->worldMatrix->a,
		helper->worldMatrix->b, helper->worldMatrix->c,
		helper->worldMatrix->d, helper->worldMatrix->e,
		helper->worldMatrix->f);

	// The target starts fully transparent.
	for (int32 y = 0; y < helper->height; y++) {
		// The cast makes the row offset a size_t, so it is not computed in 32 bits for a large
		// bitmap. Whole rows are cleared, including any padding.
		memset(helper->bits + (size_t)y * helper->bytesPerRow, 0,
			helper->bytesPerRow);
	}
}


BSVGCanvas::~BSVGCanvas()
{
	// The helper is reached through fData, so it has to go first.
	delete fData->helper;
	delete fData;
}


BSVGCanvasHelper*
BSVGCanvas::Helper() const
{
	return fData->helper;
}


int32
BSVGCanvas::DocumentWidth() const
{
	return fData->documentWidth;
}


int32
BSVGCanvas::DocumentHeight() const
{
	return fData->documentHeight;
}


// Returns the live matrix, not a copy: a change made through the pointer alters the canvas's
// state, and the helper still owns it.
BMatrix*
BSVGCanvas::worldMatrix()
{
	return fData->helper->worldMatrix;
}


// Multiplies the given matrix into the current one instead of replacing it, so successive calls
// accumulate. NULL changes nothing. To start afresh, call resetWorldMatrix() first.
void
BSVGCanvas::setWorldMatrix(BMatrix* matrix)
{
	if (matrix != NULL)
		fData->helper->worldMatrix->Multiply(*matrix);
}


void
BSVGCanvas::resetWorldMatrix()
{
	const BMatrix& m = fData->helper->defaultMatrix;
	fData->helper->worldMatrix->SetMatrix(m.a, m.b, m.c, m.d, m.e, m.f);
}


// From here on resetWorldMatrix() returns to the current matrix; the fit made by the constructor
// is no longer kept separately.
void
BSVGCanvas::setDefaultMatrixToCurrent()
{
	const BMatrix* m = fData->helper->worldMatrix;
	fData->helper->defaultMatrix.SetMatrix(m->a, m->b, m->c, m->d, m->e,
		m->f);
}


void
BSVGCanvas::setStrokeWidth(double width)
{
	fData->helper->strokeWidth = width;
}


void
BSVGCanvas::setStrokeMiterLimit(int32 limit)
{
	fData->helper->miterLimit = limit;
}


void
BSVGCanvas::setCapStyle(tCapStyle style)
{
	fData->helper->capStyle = style;
}


void
BSVGCanvas::setJoinStyle(tJoinStyle style)
{
	fData->helper->joinStyle = style;
}


// The alpha passed in is replaced by the one from the stroke opacity, so colour and opacity can be
// set in either order.
void
BSVGCanvas::setStrokeColor(rgb_color color)
{
	color.alpha = alpha_of(fData->helper->strokeOpacity);
	fData->helper->strokeColor = color;
}


void
BSVGCanvas::setFillColor(rgb_color color)
{
	color.alpha = alpha_of(fData->helper->fillOpacity);
	fData->helper->fillColor = color;
}


// Keeps the pointer only, without registering the gradient or switching it on;
// setUseStrokeGradient() is a separate flag.
void
BSVGCanvas::setStrokeGradient(BGradient* gradient)
{
	fData->helper->strokeGradient = gradient;
}


void
BSVGCanvas::setFillGradient(BGradient* gradient)
{
	fData->helper->fillGradient = gradient;
}


void
BSVGCanvas::setFillRule(tFillRule rule)
{
	fData->helper->fillRule = rule;
}


// Stores the opacity for later setFillColor() calls and also updates the colour already set.
void
BSVGCanvas::setFillOpacity(double opacity)
{
	fData->helper->fillOpacity = opacity;
	fData->helper->fillColor.alpha = alpha_of(opacity);
}


void
BSVGCanvas::setStrokeOpacity(double opacity)
{
	fData->helper->strokeOpacity = opacity;
	fData->helper->strokeColor.alpha = alpha_of(opacity);
}


void
BSVGCanvas::setUseFill(bool use)
{
	fData->helper->useFill = use;
}


void
BSVGCanvas::setUseStroke(bool use)
{
	fData->helper->useStroke = use;
}


void
BSVGCanvas::setUseFillGradient(bool use)
{
	fData->helper->useFillGradient = use;
}


void
BSVGCanvas::setUseStrokeGradient(bool use)
{
	fData->helper->useStrokeGradient = use;
}


// Replaces the previous clip instead of intersecting with it. The rectangle is used as given,
// without applying the world matrix.
void
BSVGCanvas::setClippingRect(int32 x, int32 y, int32 width, int32 height)
{
	ArtVpath path[6];
	double left = x;
	double top = y;
	// Adding in double keeps x + width from overflowing an int32.
	double right = (double)x + width;
	double bottom = (double)y + height;
	// The fifth point repeats the first to close the outline; the sixth path entry is the ART_END
	// marker that libart needs to find the end.
	double points[5][2] = { { left, top }, { left, bottom },
		{ right, bottom }, { right, top }, { left, top } };
	for (int i = 0; i < 5; i++) {
		path[i].code = i == 0 ? ART_MOVETO : ART_LINETO;
		path[i].x = points[i][0];
		path[i].y = points[i][1];
	}
	path[5].code = ART_END;
	path[5].x = 0;
	path[5].y = 0;

	BSVGCanvasHelper* helper = fData->helper;
	if (helper->clip != NULL)
		art_svp_free(helper->clip);
	helper->clip = art_svp_from_vpath(path);
}


BGradient*
BSVGCanvas::getGradient(const BString& id)
{
	// A find() leaves the map as it is, where operator[] would add a NULL entry for an unknown id.
	auto found = fData->helper->gradients.find(id);
	return found != fData->helper->gradients.end() ? found->second : NULL;
}


// Takes ownership of the gradient: it is deleted when it is replaced under its last id, or with
// the helper.
void
BSVGCanvas::addGradient(const BString& id, BGradient* gradient)
{
	BSVGCanvasHelper* helper = fData->helper;
	// Fetched before the assignment overwrites the entry. Registering the same gradient again must
	// return early, or the delete at the end would free the one just stored.
	BGradient* previous = getGradient(id);
	helper->gradients[id] = gradient;
	if (previous == NULL || previous == gradient)
		return;
	// The replaced gradient goes unless another id still names it; a
	// paint still set to it is unset.
	for (auto& entry : helper->gradients) {
		// The map already holds the new gradient under this id, so a match here can only come from
		// another id.
		if (entry.second == previous)
			return;
	}
	if (helper->fillGradient == previous)
		helper->fillGradient = NULL;
	if (helper->strokeGradient == previous)
		helper->strokeGradient = NULL;
	delete previous;
}


rgb_color
BSVGCanvas::parseColor(const BString& text)
{
	return BColorParser::Color(text);
}


// The resolution behind absolute units in toPixel(): "1in" and "72pt" both give 90 pixels.
double
BSVGCanvas::dpi()
{
	return 90.0;
}


// The direction matters only for percentages: with a view 200 wide and 80 high, "50%" is 100
// horizontally and 40 vertically.
double
BSVGCanvas::toPixel(const BString& length, bool horizontal)
{
	return BPrivate::LengthToPixels(length.String(),
		horizontal ? fData->viewWidth : fData->viewHeight, dpi());
}


// Affects the percentages of later toPixel() calls only; the document size and the matrices stay
// as they are.
void
BSVGCanvas::setViewSize(double width, double height)
{
	fData->viewWidth = width;
	fData->viewHeight = height;
}
