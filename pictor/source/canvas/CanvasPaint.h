// Painting an area into the canvas's scratch buffer.
#ifndef _PICTOR_CANVAS_PAINT_H
#define _PICTOR_CANVAS_PAINT_H

#include <SVGCanvas.h>

#include <libart_lgpl/art_render.h>

namespace BPrivate {

// A new renderer over the scratch buffer (3 channels and separate alpha,
// 8 bits each), or NULL.
ArtRender* NewScratchRender(BSVGCanvasHelper* helper);

// One colour (libart's channel values, in the bitmap's byte order) at an
// opacity of 0..0x10000.
void PaintSolid(BSVGCanvasHelper* helper, ArtSVP* area,
	const ArtPixMaxDepth color[3], int opacity);

}	// namespace BPrivate

#endif
