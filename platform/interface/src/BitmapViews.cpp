// Views in a bitmap draw straight into its pixels through a window that is
// never shown and has no thread.
#include <Bitmap.h>

#include <View.h>
#include <Window.h>

// Views need 32-bit pixels. The window's frame is moved to the origin, and it is handed fBits
// itself, so the pixels have to outlive it.
status_t
BBitmap::_InitViews()
{
	if (fSpace != B_RGB32 && fSpace != B_RGBA32)
		return B_BAD_VALUE;
	fWindow = new BWindow(fBounds.OffsetToCopy(0, 0), fBits, fBytesPerRow, this);
	return B_OK;
}


void
BBitmap::_DeleteViews()
{
	if (fWindow == NULL)
		return;
	// Quit() has to be called with the window locked and also destroys it, so there is no Unlock()
	// and the pointer is cleared.
	fWindow->Lock();
	fWindow->Quit();
	fWindow = NULL;
}


void
BBitmap::AddChild(BView* view)
{
	// Without a window the view is not taken, and the caller is not told.
	if (fWindow == NULL || view == NULL)
		return;
	fWindow->Lock();
	fWindow->AddChild(view);
	fWindow->Unlock();
}


bool
BBitmap::RemoveChild(BView* view)
{
	if (fWindow == NULL)
		return false;
	fWindow->Lock();
	bool removed = fWindow->RemoveChild(view);
	fWindow->Unlock();
	return removed;
}


int32
BBitmap::CountChildren() const
{
	return fWindow != NULL ? fWindow->CountChildren() : 0;
}


BView*
BBitmap::ChildAt(int32 index) const
{
	return fWindow != NULL ? fWindow->ChildAt(index) : NULL;
}


BView*
BBitmap::FindView(const char* name) const
{
	return fWindow != NULL ? fWindow->FindView(name) : NULL;
}


BView*
BBitmap::FindView(BPoint point) const
{
	return fWindow != NULL ? fWindow->FindView(point) : NULL;
}


// Fails on a bitmap that does not accept views, so callers should draw only when this returns
// true.
bool
BBitmap::Lock()
{
	return fWindow != NULL && fWindow->Lock();
}


void
BBitmap::Unlock()
{
	if (fWindow != NULL)
		fWindow->Unlock();
}


bool
BBitmap::IsLocked() const
{
	return fWindow != NULL && fWindow->IsLocked();
}
