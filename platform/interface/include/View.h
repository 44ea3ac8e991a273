// A rectangle of a window that draws itself and takes the input aimed at
// it. Views form a tree; coordinates are the view's own, with its bounds'
// left-top at the top-left corner of its frame.
#ifndef _VIEW_H
#define _VIEW_H

#include <functional>
#include <memory>
#include <vector>

#include <Font.h>
#include <GraphicsDefs.h>
#include <Handler.h>
#include <InterfaceDefs.h>
#include <Rect.h>
#include <Region.h>

class BBitmap;
class BMessage;
class BPicture;
class BPolygon;
class BScrollView;
class BShape;
class BToolTipInfo;
class BWindow;
struct escapement_delta;

namespace BPrivate {
class OverlayBuffer;
class ViewAccess;
struct ViewState;
class PictureRecorder;
class Painter;
}

// Drawing settings live in a stack of ViewState objects, apart from geometry and tree links.
// Attaching gives the view and its subtree a window. Drawing calls take view coordinates, so both
// the frame's place and the scroll offset count when they reach the window.
class BView : public BHandler {
public:
	BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
	// Defined out of line because ViewState and PictureRecorder are incomplete types here, and the
	// unique_ptr members can delete them only where their full definitions are known.
	virtual ~BView();

	// Hooks
	virtual void AttachedToWindow();
	// Runs after AttachedToWindow() has run for this view and its whole subtree, so work that
	// depends on attached children belongs here rather than in AttachedToWindow().
	virtual void AllAttached();
	virtual void DetachedFromWindow();
	virtual void AllDetached();
	// updateRect is in view coordinates and encloses the area to redraw. That area may be several
	// separate pieces, so the rectangle can also cover parts that need no drawing.
	virtual void Draw(BRect updateRect);
	virtual void DrawAfterChildren(BRect updateRect);
	virtual void MouseDown(BPoint where);
	virtual void MouseUp(BPoint where);
	// where is in view coordinates, transit tells whether the pointer entered, stayed inside or
	// left, and dragMessage is NULL when nothing is being dragged.
	virtual void MouseMoved(BPoint where, uint32 transit,
		const BMessage* dragMessage);
	// numBytes counts UTF-8 bytes, not characters: an e with an acute accent arrives as one call
	// with numBytes 2.
	virtual void KeyDown(const char* bytes, int32 numBytes);
	virtual void KeyUp(const char* bytes, int32 numBytes);
	virtual void WindowActivated(bool active);
	virtual void Pulse();
	virtual void FrameMoved(BPoint newPosition);
	virtual void FrameResized(float newWidth, float newHeight);
	virtual void TargetedByScrollView(BScrollView* scrollView);
	virtual void MessageReceived(BMessage* message);
	virtual status_t GetToolTipInfo(BPoint where, BRect* frame,
		BToolTipInfo* info);

	// The tree
	void AddChild(BView* child, BView* before = NULL);
	bool RemoveChild(BView* child);
	bool RemoveSelf();
	int32 CountChildren() const;
	BView* ChildAt(int32 index) const;
	BView* NextSibling() const;
	BView* PreviousSibling() const;
	BView* Parent() const;
	BWindow* Window() const;
	BView* FindView(const char* name) const;

	// Geometry
	BRect Frame() const;
	// The size comes from the frame and the left-top from scrolling. A frame of (10, 10, 110, 60)
	// scrolled to (0, 20) gives bounds of (0, 20, 100, 70).
	BRect Bounds() const;
	void MoveTo(BPoint where);
	void MoveTo(float x, float y);
	void MoveBy(float dx, float dy);
	// Width and height are right minus left and bottom minus top, one less than the pixels
	// covered: a width of 99 spans 100 pixel columns.
	void ResizeTo(float width, float height);
	void ResizeBy(float dw, float dh);
	virtual void ResizeToPreferred();
	virtual void GetPreferredSize(float* width, float* height);
	void SetResizingMode(uint32 mode);
	uint32 ResizingMode() const;
	void SetFlags(uint32 flags);
	uint32 Flags() const;
	void ScrollTo(BPoint where);
	// Of the two ScrollTo() forms only this one is virtual. A subclass that overrides it hides the
	// BPoint form from callers using the subclass type, unless it adds a using declaration.
	virtual void ScrollTo(float x, float y);
	void ScrollBy(float dx, float dy);

	BPoint ConvertToScreen(BPoint point) const;
	BRect ConvertToScreen(BRect rect) const;
	BPoint ConvertFromScreen(BPoint point) const;
	BRect ConvertFromScreen(BRect rect) const;
	// Subtracts the bounds' left-top and adds the frame's. With the frame at (10, 10) and the view
	// scrolled to (0, 20), the point (5, 25) becomes (15, 15).
	BPoint ConvertToParent(BPoint point) const;
	BRect ConvertToParent(BRect rect) const;
	BPoint ConvertFromParent(BPoint point) const;
	BRect ConvertFromParent(BRect rect) const;

	// Visibility
	virtual void Hide();
	virtual void Show();
	bool IsHidden() const;
	bool IsHidden(const BView* looking) const;

	// Focus and input
	virtual void MakeFocus(bool focus = true);
	bool IsFocus() const;
	void GetMouse(BPoint* location, uint32* buttons,
		bool checkMessageQueue = true);
	// Meant to be called from MouseDown(): the mask lasts until the buttons are released, whereas
	// SetEventMask() stays in force until it is changed.
	status_t SetMouseEventMask(uint32 mask, uint32 options = 0);
	status_t SetEventMask(uint32 mask, uint32 options = 0);
	uint32 EventMask();
	void DragMessage(BMessage* message, BRect dragRect,
		BHandler* replyTo = NULL);
	void DragMessage(BMessage* message, BBitmap* image, BPoint offset,
		BHandler* replyTo = NULL);
	void DragMessage(BMessage* message, BBitmap* image,
		drawing_mode dragMode, BPoint offset, BHandler* replyTo = NULL);

	// Drawing state
	virtual void SetViewColor(rgb_color color);
	void SetViewColor(uchar r, uchar g, uchar b, uchar a = 255);
	rgb_color ViewColor() const;
	void SetViewUIColor(color_which which, float tint = B_NO_TINT);
	void SetHighColor(rgb_color color);
	void SetHighColor(uchar r, uchar g, uchar b, uchar a = 255);
	rgb_color HighColor() const;
	void SetLowColor(rgb_color color);
	void SetLowColor(uchar r, uchar g, uchar b, uchar a = 255);
	rgb_color LowColor() const;
	void SetDrawingMode(drawing_mode mode);
	drawing_mode DrawingMode() const;
	// These settings matter only in the B_OP_ALPHA drawing mode; other modes ignore them.
	void SetBlendingMode(source_alpha srcAlpha, alpha_function alphaFunc);
	void GetBlendingMode(source_alpha* srcAlpha, alpha_function* alphaFunc) const;
	void SetPenSize(float size);
	float PenSize() const;
	void SetLineMode(cap_mode lineCap, join_mode lineJoin,
		float miterLimit = B_DEFAULT_MITER_LIMIT);
	join_mode LineJoinMode() const;
	cap_mode LineCapMode() const;
	float LineMiterLimit() const;
	void MovePenTo(BPoint where);
	void MovePenTo(float x, float y);
	void MovePenBy(float dx, float dy);
	BPoint PenLocation() const;
	void SetOrigin(BPoint where);
	void SetOrigin(float x, float y);
	BPoint Origin() const;
	// Can be const although it changes drawing, because the state stack is mutable and _State()
	// hands out a writable reference.
	void SetScale(float scale) const;
	float Scale() const;
	// Saves the drawing state so that a later PopState() brings it back. Keep the two paired, or
	// later drawing starts from the wrong colours, origin, scale or clipping.
	void PushState();
	void PopState();
	void SetDoubleBuffering(uint32 mode);

	void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
	void GetFont(BFont* font) const;
	void SetFontSize(float size);
	void GetFontHeight(font_height* height) const;
	float StringWidth(const char* string) const;
	float StringWidth(const char* string, int32 length) const;
	void TruncateString(BString* inOut, uint32 mode, float width) const;

	// Clipping
	void ConstrainClippingRegion(BRegion* region);
	void GetClippingRegion(BRegion* region) const;
	void ClipToPicture(BPicture* picture, BPoint where = B_ORIGIN,
		bool sync = true);
	void ClipToInversePicture(BPicture* picture, BPoint where = B_ORIGIN,
		bool sync = true);

	// Drawing
	void StrokeLine(BPoint toPoint, ::pattern p = B_SOLID_HIGH);
	void StrokeLine(BPoint start, BPoint end, ::pattern p = B_SOLID_HIGH);
	// Opens a batch that AddLine() fills and EndLineArray() draws. Each line carries its own
	// colour, so the batch needs no change of high colour between lines.
	void BeginLineArray(int32 count);
	void AddLine(BPoint start, BPoint end, rgb_color color);
	void EndLineArray();
	void StrokeRect(BRect rect, ::pattern p = B_SOLID_HIGH);
	void FillRect(BRect rect, ::pattern p = B_SOLID_HIGH);
	void StrokeRoundRect(BRect rect, float xRadius, float yRadius,
		::pattern p = B_SOLID_HIGH);
	void FillRoundRect(BRect rect, float xRadius, float yRadius,
		::pattern p = B_SOLID_HIGH);
	void StrokeEllipse(BPoint center, float xRadius, float yRadius,
		::pattern p = B_SOLID_HIGH);
	void StrokeEllipse(BRect rect, ::pattern p = B_SOLID_HIGH);
	void FillEllipse(BPoint center, float xRadius, float yRadius,
		::pattern p = B_SOLID_HIGH);
	void FillEllipse(BRect rect, ::pattern p = B_SOLID_HIGH);
	// Angles are in degrees, counted counterclockwise from three o'clock: startAngle 0 with
	// arcAngle 90 gives the upper right quarter.
	void StrokeArc(BPoint center, float xRadius, float yRadius,
		float startAngle, float arcAngle, ::pattern p = B_SOLID_HIGH);
	void StrokeArc(BRect rect, float startAngle, float arcAngle,
		::pattern p = B_SOLID_HIGH);
	void FillArc(BPoint center, float xRadius, float yRadius,
		float startAngle, float arcAngle, ::pattern p = B_SOLID_HIGH);
	void FillArc(BRect rect, float startAngle, float arcAngle,
		::pattern p = B_SOLID_HIGH);
	void StrokeTriangle(BPoint p1, BPoint p2, BPoint p3,
		::pattern p = B_SOLID_HIGH);
	void StrokeTriangle(BPoint p1, BPoint p2, BPoint p3, BRect bounds,
		::pattern p = B_SOLID_HIGH);
	void FillTriangle(BPoint p1, BPoint p2, BPoint p3,
		::pattern p = B_SOLID_HIGH);
	void FillTriangle(BPoint p1, BPoint p2, BPoint p3, BRect bounds,
		::pattern p = B_SOLID_HIGH);
	void StrokePolygon(const BPolygon* polygon, bool closed = true,
		::pattern p = B_SOLID_HIGH);
	void StrokePolygon(const BPoint* points, int32 count, bool closed = true,
		::pattern p = B_SOLID_HIGH);
	void FillPolygon(const BPolygon* polygon, ::pattern p = B_SOLID_HIGH);
	void FillPolygon(const BPoint* points, int32 count,
		::pattern p = B_SOLID_HIGH);
	void StrokeShape(BShape* shape, ::pattern p = B_SOLID_HIGH);
	void FillShape(BShape* shape, ::pattern p = B_SOLID_HIGH);
	void FillRegion(BRegion* region, ::pattern p = B_SOLID_HIGH);
	void DrawString(const char* string, escapement_delta* delta = NULL);
	void DrawString(const char* string, BPoint location,
		escapement_delta* delta = NULL);
	// length counts bytes, so it must not end in the middle of a multibyte UTF-8 character.
	void DrawString(const char* string, int32 length,
		escapement_delta* delta = NULL);
	void DrawString(const char* string, int32 length, BPoint location,
		escapement_delta* delta = NULL);
	void DrawChar(char c);
	void DrawChar(char c, BPoint location);
	void DrawBitmap(const BBitmap* bitmap);
	void DrawBitmap(const BBitmap* bitmap, BPoint where);
	void DrawBitmap(const BBitmap* bitmap, BRect destination);
	void DrawBitmap(const BBitmap* bitmap, BRect source, BRect destination);
	// The Async forms may return before the drawing is done. Call Sync() before changing or
	// deleting the bitmap.
	void DrawBitmapAsync(const BBitmap* bitmap);
	void DrawBitmapAsync(const BBitmap* bitmap, BPoint where);
	void DrawBitmapAsync(const BBitmap* bitmap, BRect destination);
	void DrawBitmapAsync(const BBitmap* bitmap, BRect source,
		BRect destination);
	void DrawPicture(const BPicture* picture);
	void DrawPicture(const BPicture* picture, BPoint where);
	void DrawPictureAsync(const BPicture* picture);
	void DrawPictureAsync(const BPicture* picture, BPoint where);
	void InvertRect(BRect rect);

	// Marks the area for a later redraw instead of drawing at once, so several changes can end in
	// one Draw() call.
	void Invalidate(BRect rect);
	void Invalidate(const BRegion* region);
	void Invalidate();
	void Flush() const;
	void Sync() const;

	// View bitmaps
	void SetViewBitmap(const BBitmap* bitmap,
		uint32 followFlags = B_FOLLOW_TOP | B_FOLLOW_LEFT,
		uint32 options = B_TILE_BITMAP);
	void SetViewBitmap(const BBitmap* bitmap, BRect source,
		BRect destination, uint32 followFlags = B_FOLLOW_TOP | B_FOLLOW_LEFT,
		uint32 options = B_TILE_BITMAP);
	void ClearViewBitmap();

	// Overlays: an overlay bitmap (B_BITMAP_WILL_OVERLAY) shows, scaled
	// from source onto destination, wherever the view shows the key colour
	// the call fills in. The short form shows all of the bitmap over the
	// view's bounds. The caller keeps the bitmap.
	status_t SetViewOverlay(const BBitmap* overlay, BRect source,
		BRect destination, rgb_color* colorKey,
		uint32 followFlags = B_FOLLOW_TOP | B_FOLLOW_LEFT,
		uint32 options = 0);
	status_t SetViewOverlay(const BBitmap* overlay, rgb_color* colorKey,
		uint32 followFlags = B_FOLLOW_TOP | B_FOLLOW_LEFT,
		uint32 options = 0);
	void ClearViewOverlay();

	// Pictures
	void BeginPicture(BPicture* picture);
	// Adds to what the picture already holds, where BeginPicture() starts it afresh. Either way
	// EndPicture() closes the recording and returns the picture.
	void AppendToPicture(BPicture* picture);
	BPicture* EndPicture();

private:
	friend class BWindow;
	friend class BBitmap;
	friend class BPrivate::ViewAccess;

	BPrivate::ViewState& _State() const;
	bool _Drawable() const;
	// Takes the operation as a function of a Painter, the same form _Record() takes, so one
	// description of a drawing call can serve both the window and a picture.
	void _Paint(const std::function<void(BPrivate::Painter&)>& draw,
		bool record = true) const;
	void _Record(const std::function<void(BPrivate::Painter&)>& draw) const;
	BPoint _WindowOffset() const;
	BRegion _VisibleRegion() const;
	void _Attach(BWindow* window);
	void _Detach();
	// Calling the hooks is kept apart from _Attach(), and the AllAttached() round apart from this
	// one, so that the second round can start after the first has covered the subtree.
	void _CallAttached();
	void _CallAllAttached();
	void _CallDetached();
	// Takes the change in the parent's size, not the new size. If the parent grows by 20, a
	// B_FOLLOW_LEFT_RIGHT view widens by 20 and a B_FOLLOW_RIGHT view moves right by 20.
	void _ParentResized(float dw, float dh);
	void _Moved();
	void _Resized(float dw, float dh);
	void _InvalidateFrame();
	void _DrawBackground();
	// Where the overlay shows, in window coordinates: false without one.
	bool _OverlayPlacement(BRect* destination, BRegion* clip) const;

	// In the parent's coordinates, so moving the parent leaves it unchanged.
	BRect fFrame;
	BPoint fScroll;
	uint32 fResizingMode;
	uint32 fFlags;
	BView* fParent;
	std::vector<BView*> fChildren;
	BWindow* fWindow;
	// A count rather than a flag, so nested Hide() calls need as many Show() calls before the view
	// appears again.
	int32 fHiddenCount;
	rgb_color fViewColor;
	uint32 fEventMask;
	uint32 fEventOptions;
	mutable std::vector<std::unique_ptr<BPrivate::ViewState>> fStates;
	std::unique_ptr<BPrivate::PictureRecorder> fRecorder;

	struct ViewBitmap {
		std::shared_ptr<const BBitmap> bitmap;
		BRect source;
		BRect destination;
		uint32 follow = 0;
		uint32 options = 0;
		// The bounds at the time of the call are the reference for the follow flags: if the width
		// was 100 then and is 120 now, a right-following bitmap shifts by 20.
		BRect boundsWhenSet;
		// The whole bitmap repeats over the view.
		bool tiled = false;
	} fViewBitmap;

	// Holds a share of the overlay's memory rather than a pointer to the bitmap, so that memory
	// stays valid here even if the caller deletes the bitmap.
	struct ViewOverlay {
		std::shared_ptr<BPrivate::OverlayBuffer> buffer;
		BRect source;		// in the bitmap's pixels
		// Being relative to the frame and not to the bounds, it stays put when the view scrolls.
		BRect destination;	// from the frame's left-top
		uint32 follow = 0;
		uint32 options = 0;
		BRect boundsWhenSet;
		rgb_color key = {0, 0, 0, 255};
	} fOverlay;

	struct LineArrayEntry {
		BPoint start;
		BPoint end;
		rgb_color color;
	};
	std::vector<LineArrayEntry> fLineArray;
	// Needed besides fLineArray because a batch that has just been opened is empty too, and so
	// looks the same as no batch.
	bool fInLineArray;
	bool fDrawingAfterChildren;
};

#endif
