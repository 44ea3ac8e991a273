// The SVG renderer: an SVG document read into an element tree and drawn
// through a canvas into a 32-bit bitmap.
#ifndef _PICTOR_SVG_RENDERER_H
#define _PICTOR_SVG_RENDERER_H

#include <BXML.h>
#include <MemArray.h>
#include <SVGCanvas.h>

class BBitmap;
class BPositionIO;

class BSVGRenderer {
public:
								BSVGRenderer();
								~BSVGRenderer();

								BSVGRenderer(const BSVGRenderer&) = delete;
			BSVGRenderer&		operator=(const BSVGRenderer&) = delete;

			// Replaces the document with the one read; B_ERROR for text
			// that is not well-formed XML.
			status_t			Load(const char* path);
			status_t			Load(BPositionIO& stream);

			// Draws the document into the bitmap's top-left width x height
			// pixels, cleared first. B_NAME_NOT_FOUND without an "svg"
			// element.
			status_t			Render(BBitmap* bitmap, float width,
									float height);

			// The document size of the last rendering.
			float				Width() const;
			float				Height() const;
			// The canvas of the last rendering, owned by the renderer;
			// NULL before the first.
			BSVGCanvas*			Canvas() const;

			double				Dpi() const;
			// A length in user units ("%" of the viewBox's width or
			// height, or of the document's without a viewBox).
			double				ToPixel(const char* length,
									bool horizontal);

			// Sets up the canvas for one element: its own attributes over
			// those of its ancestors.
			void				ParseCommonAttributes(
									B::XML::Element* element);
			// Draws the element, or walks into it.
			void				RecursiveParsing(B::XML::Element* element);
			// One property ("fill", "stroke-width", ...) of an element.
			void				ParseStyleCommand(const char* name,
									const char* value);
			// The declarations of a "style" attribute.
			void				ParseStyling(const char* style);

			// Applies a transform list ("translate(10,20) rotate(45)")
			// to the canvas's world matrix; without a canvas nothing.
			void				ParseTransform(const char* text);
			// The same list applied to the gradient's own matrix.
			void				ParseGradientTransform(const char* text,
									BGradient* gradient);
			// The stops of a gradient element, one per child element: a
			// new[] array the caller deletes (NULL without stops); last is
			// set to the index of the last stop (-1 without stops).
			ArtGradientStop*	ParseGradientStops(B::XML::Element* element,
									int& last);

private:
			// The drawing state an element hands on to its children.
			struct State {
				BMatrix			world;
				rgb_color		fillColor;
				rgb_color		strokeColor;
				double			fillOpacity;
				double			strokeOpacity;
				double			strokeWidth;
				int32			miterLimit;
				int32			capStyle;
				int32			joinStyle;
				int32			fillRule;
				bool			useFill;
				bool			useStroke;
				bool			useFillGradient;
				bool			useStrokeGradient;
				// Gradients by id: each element looks them up anew, as
				// one may be added or replaced while the walk goes on.
				BString			fillGradient;
				BString			strokeGradient;
			};

			// The state of an element without attributes of its own.
			void				_ResetState();
			// The element's own attributes over the current state.
			void				_ApplyAttributes(
									const B::XML::Element* element);
			void				_SaveState(State& state) const;
			void				_RestoreState(const State& state);
			// A length whose percentage is of the view's diagonal.
			double				_DiagonalLength(const char* length);
			void				_WalkChildren(B::XML::Element* element,
									bool draw);
			void				_ReadGradient(B::XML::Element* element,
									bool radial);
			void				_ReadPath(B::XML::Element* element);

			BSVGCanvas*			fCanvas;
			float				fWidth;
			float				fHeight;
			// The size percentages inside the document refer to.
			double				fViewWidth;
			double				fViewHeight;
			// The ids of the gradients the fill and stroke were last set
			// to.
			BString				fFillGradientId;
			BString				fStrokeGradientId;
			B::XML::Element		fDocument;
			// False inside "defs": shapes there are not drawn.
			bool				fDrawing;
};


namespace BPrivate {

// The vertices of a "points" attribute (NULL: none).
BPointArray ParsePoints(const char* text);

}	// namespace BPrivate

#endif
