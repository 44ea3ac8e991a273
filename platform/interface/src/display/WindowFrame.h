// The frame the display draws around a window, by its look and flags: the
// tab with the title, close and zoom boxes, the border and the resize
// corner; where each part lies on the screen, and how it is painted. The
// headless screen image and the X11 display without a window manager
// both draw it; the window's own pixels stay its frame's inside.
#ifndef _VX_WINDOW_FRAME_H
#define _VX_WINDOW_FRAME_H

#include <string>

#include <InterfaceDefs.h>
#include <Rect.h>

namespace BPrivate {

enum frame_part {
	kFrameNone = 0,
	kFrameContent,
	kFrameTab,
	kFrameClose,
	kFrameZoom,
	kFrameBorder,
	kFrameResize
};

struct WindowFrame {
	BRect content;		// the window's own frame
	BRect outer;		// everything drawn, the tab included
	BRect tab;			// invalid without a tab
	BRect close;		// invalid without a close box
	BRect zoom;			// invalid without a zoom box
	BRect resize;		// invalid when the window cannot be resized
	// A document window's knob lies over its content's corner; otherwise
	// the corner of the border resizes.
	bool knob = false;
	float border = 0;

	bool HasFrame() const { return outer != content; }
};

// The frame of a window whose own frame is "content".
WindowFrame FrameOf(BRect content, window_look look, uint32 flags,
	const std::string& title);

// How far the frame reaches beyond the window's own frame on each side.
void FrameInsets(window_look look, uint32 flags, float* left, float* top,
	float* right, float* bottom);

// The part of the frame (or the content) at a screen point.
frame_part FramePartAt(const WindowFrame& frame, BPoint where);

// Paints the frame into a 32-bit image (B, G, R, A) whose first pixel is
// the screen point "origin"; the content is left alone but for the resize
// knob of a document window.
void DrawWindowFrame(uint8* bits, int32 bytesPerRow, int32 width,
	int32 height, BPoint origin, const WindowFrame& frame, window_look look,
	const std::string& title, bool active);

}

#endif
