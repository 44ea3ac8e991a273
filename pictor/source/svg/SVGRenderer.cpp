// Loading and rendering SVG documents: the document size, the viewBox and
// the lengths.
#include <SVGRenderer.h>

#include "canvas/Lengths.h"
#include "svg/SVGNumbers.h"

#include <Bitmap.h>
#include <File.h>

#include <math.h>
#include <new>

#include <vector>


BSVGRenderer::BSVGRenderer()
	:
	fCanvas(NULL),
	fWidth(0),
	fHeight(0),
	fViewWidth(0),
	fViewHeight(0),
	fDrawing(true)
{
}


BSVGRenderer::~BSVGRenderer()
{
	delete fCanvas;
}


status_t
BSVGRenderer::Load(const char* path)
{
	BFile file(path, B_READ_ONLY);
	status_t status = file.InitCheck();
	if (status != B_OK)
		return status;
	return Load(file);
}


status_t
BSVGRenderer::Load(BPositionIO& stream)
{
	fDocument.Clear();
	return fDocument.SetContent(stream);
}


status_t
BSVGRenderer::Render(BBitmap* bitmap, float width, float height)
{
	B::XML::Element* root = fDocument.ChildWithName("svg");
	if (root == NULL)
		return B_NAME_NOT_FOUND;

	// The document's own size: a percentage is of the target's.
	fWidth = root->HasAttribute("width") ? BPrivate::LengthToPixels(
		root->Attribute("width"), width, Dpi()) : width;
	fHeight = root->HasAttribute("height") ? BPrivate::LengthToPixels(
		root->Attribute("height"), height, Dpi()) : height;
	// Percentages inside are of the viewBox, or of the document without
	// one.
	fViewWidth = fWidth;
	fViewHeight = fHeight;

	delete fCanvas;
	fCanvas = new(std::nothrow) BSVGCanvas(bitmap, width, height, fWidth,
		fHeight);
	if (fCanvas == NULL)
		return B_NO_MEMORY;
	fCanvas->setClippingRect(0, 0, BPrivate::ClampedLength(width),
		BPrivate::ClampedLength(height));

	// A document of no size, or of a size that is no number, shows
	// nothing.
	bool visible = fWidth > 0 && fHeight > 0 && isfinite(fWidth)
		&& isfinite(fHeight);

	// The viewBox is scaled uniformly into the document and centred, its
	// origin at the document's; one of no size shows nothing.
	if (visible && root->HasAttribute("viewBox")) {
		std::vector<double> box;
		BPrivate::ReadSVGNumbers(root->Attribute("viewBox"), box);
		if (box.size() == 4) {
			double viewWidth = box[2];
			double viewHeight = box[3];
			if (viewWidth > 0 && viewHeight > 0) {
				double scale = fWidth / viewWidth;
				if (fHeight / viewHeight < scale)
					scale = fHeight / viewHeight;
				BMatrix* world = fCanvas->worldMatrix();
				world->Translate((fWidth - viewWidth * scale) / 2,
					(fHeight - viewHeight * scale) / 2);
				world->Scale(scale, scale);
				world->Translate(-box[0], -box[1]);
				fViewWidth = viewWidth;
				fViewHeight = viewHeight;
				fCanvas->setViewSize(viewWidth, viewHeight);
			} else
				visible = false;
		}
	}
	fCanvas->setDefaultMatrixToCurrent();

	if (visible) {
		fDrawing = true;
		fFillGradientId = "";
		fStrokeGradientId = "";
		_ResetState();
		_ApplyAttributes(root);
		RecursiveParsing(root);
	}
	return B_OK;
}


float
BSVGRenderer::Width() const
{
	return fWidth;
}


float
BSVGRenderer::Height() const
{
	return fHeight;
}


BSVGCanvas*
BSVGRenderer::Canvas() const
{
	return fCanvas;
}


double
BSVGRenderer::Dpi() const
{
	return 90.0;
}


double
BSVGRenderer::ToPixel(const char* length, bool horizontal)
{
	return BPrivate::LengthToPixels(length,
		horizontal ? fViewWidth : fViewHeight, Dpi());
}


double
BSVGRenderer::_DiagonalLength(const char* length)
{
	// A length that is neither across nor down: a percentage is of the
	// view's diagonal over the square root of 2.
	return BPrivate::LengthToPixels(length,
		sqrt(((double)fViewWidth * fViewWidth
			+ (double)fViewHeight * fViewHeight) / 2), Dpi());
}
