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
			// A length in pixels ("%" of the document width or height).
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
			void				_WalkChildren(B::XML::Element* element,
									bool draw);
			void				_ReadGradient(B::XML::Element* element,
									bool radial);
			void				_ReadPath(B::XML::Element* element);

			BSVGCanvas*			fCanvas;
			float				fWidth;
			float				fHeight;
			B::XML::Element		fDocument;
			// False inside "defs": shapes there are not drawn.
			bool				fDrawing;
};


namespace BPrivate {

// The vertices of a "points" attribute (NULL: none).
BPointArray ParsePoints(const char* text);

}	// namespace BPrivate

#endif
