// A canvas over one 32-bit bitmap: the drawing state the SVG renderer sets
// before each shape, and the shapes and gradients it draws with libart.
#ifndef _PICTOR_SVG_CANVAS_H
#define _PICTOR_SVG_CANVAS_H

#include <GraphicsDefs.h>
#include <Matrix.h>
#include <MemArray.h>
#include <String.h>

#include <libart_lgpl/art_render_gradient.h>
#include <libart_lgpl/art_svp.h>

#include <map>

class BBitmap;
class BSVGCanvas;
class BVPath;

// A gradient paint. The canvas's registry owns the gradients added to it,
// with their libart record and its stops.
struct BGradient {
	enum {
		kLinear = 0,
		kRadial = 1
	};

								BGradient();
								~BGradient();

								BGradient(const BGradient&) = delete;
			BGradient&			operator=(const BGradient&) = delete;

			// Makes the libart record of the kind (a linear or a radial
			// one) and copies the stops into it, their colours
			// premultiplied by their alpha as libart takes them (with
			// steps between stops of different alpha, where the colour
			// runs straight); false without memory.
			bool				SetUp(int32 kind, ArtGradientSpread spread,
									const ArtGradientStop* stops,
									int32 count);
			// The stops of the record (premultiplied), and their count.
			ArtGradientStop*	Stops() const;
			int32				CountStops() const;

			int32				kind;
			BMatrix				transform;
			// ArtGradientLinear* for kind 0, ArtGradientRadial* for 1.
			void*				gradient;
			// Geometry in user units.
			double				x1, y1, x2, y2;
			double				cx, cy, r, fx, fy;
};


class BSVGCanvasHelper {
public:
								BSVGCanvasHelper(BSVGCanvas* owner,
									BBitmap* bitmap, int32 width,
									int32 height);
								~BSVGCanvasHelper();

			// Paints the gradient of the fill (or the stroke) over the area
			// straight onto the bitmap, within the box of the shape being
			// painted (areaLeft ... areaHeight), and clears its use flag.
			void				applyGradient(ArtSVP* area, bool fill);

			ArtSVP*				clip;
			BBitmap*			bitmap;
			BMatrix*			worldMatrix;
			BMatrix				defaultMatrix;
			int32				fillRule;
			int32				joinStyle;
			int32				capStyle;
			int32				miterLimit;
			rgb_color			fillColor;
			rgb_color			strokeColor;
			uint8*				bits;
			// Paint goes straight onto the bitmap: no scratch buffer is
			// held (NULL).
			uint8*				scratch;
			// The pixels the shape being painted covers.
			int32				areaLeft;
			int32				areaTop;
			int32				areaWidth;
			int32				areaHeight;
			int32				width;
			int32				height;
			int32				bytesPerRow;
			double				fillOpacity;
			double				strokeOpacity;
			bool				useFill;
			bool				useStroke;
			bool				useFillGradient;
			bool				useStrokeGradient;
			BGradient*			fillGradient;
			BGradient*			strokeGradient;
			std::map<BString, BGradient*> gradients;
			BSVGCanvas*			owner;
			double				strokeWidth;
};


class BSVGCanvas {
public:
	enum tFillRule {
		EVEN_ODD = 0,
		NON_ZERO = 1
	};
	enum tJoinStyle {
		MITER_JOIN = 0,
		ROUND_JOIN = 1,
		BEVEL_JOIN = 2
	};
	enum tCapStyle {
		BUTT_CAP = 0,
		ROUND_CAP = 1,
		SQUARE_CAP = 2
	};

								// Clears the bitmap and fits the view into
								// width x height pixels, keeping its
								// aspect. Only a valid B_RGBA32 bitmap is
								// drawn into, and never beyond its bounds.
								BSVGCanvas(BBitmap* bitmap, float width,
									float height, float viewWidth,
									float viewHeight);
								~BSVGCanvas();

								BSVGCanvas(const BSVGCanvas&) = delete;
			BSVGCanvas&			operator=(const BSVGCanvas&) = delete;

			BMatrix*			worldMatrix();
			void				setWorldMatrix(BMatrix* matrix);
			void				resetWorldMatrix();
			void				setDefaultMatrixToCurrent();

			void				setStrokeWidth(double width);
			void				setStrokeMiterLimit(int32 limit);
			void				setCapStyle(tCapStyle style);
			void				setJoinStyle(tJoinStyle style);
			void				setStrokeColor(rgb_color color);
			void				setFillColor(rgb_color color);
			void				setStrokeGradient(BGradient* gradient);
			void				setFillGradient(BGradient* gradient);
			void				setFillRule(tFillRule rule);
			void				setFillOpacity(double opacity);
			void				setStrokeOpacity(double opacity);
			void				setUseFill(bool use);
			void				setUseStroke(bool use);
			void				setUseFillGradient(bool use);
			void				setUseStrokeGradient(bool use);
			void				setClippingRect(int32 x, int32 y,
									int32 width, int32 height);

			void				drawRectangle(double x, double y,
									double width, double height, double rx,
									double ry);
			void				drawEllipse(double cx, double cy, double rx,
									double ry);
			void				drawLine(double x1, double y1, double x2,
									double y2);
			// count -1: every point.
			void				drawPolyline(BPointArray points,
									int32 count);
			void				drawPolygon(BPointArray points);
			void				drawPath(BVPath& path);

			BGradient*			getGradient(const BString& id);
			// Takes the gradient; one registered before under the id is
			// deleted unless another id names it too.
			void				addGradient(const BString& id,
									BGradient* gradient);

			rgb_color			parseColor(const BString& text);
			double				dpi();
			// A length in user units; "%" of the view's width or height.
			double				toPixel(const BString& length,
									bool horizontal);
			// The size of the view in user units (a viewBox's), which
			// percentages refer to; the document's size until set.
			void				setViewSize(double width, double height);

			BSVGCanvasHelper*	Helper() const;
			int32				DocumentWidth() const;
			int32				DocumentHeight() const;

private:
			struct Data;
			Data*				fData;
};

#endif
