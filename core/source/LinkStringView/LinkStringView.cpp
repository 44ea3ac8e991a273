/*
 * Holds the URL, hover flag and mouse-down flag behind a text label for callers to query; nothing
 * here draws or opens the link. The state sits in file-level variables rather than in the label,
 * so the constructor and SetURL replace it for every label at once.
 */
#include "LinkStringView.h"

#include <mutex>


namespace {

// Shared by every link label of the program, which may live in windows of
// different threads.
std::mutex sLinkLock;
BString lMyURL;
bool lHasURL = false;
bool lDoHover = true;
bool lMouseWasDown = false;


void
StoreURL(const char* url)
{
	std::lock_guard<std::mutex> locker(sLinkLock);
	// A NULL url is stored as an empty string, which makes lHasURL false; both change under one
	// lock so that they agree.
	lMyURL = url != NULL ? url : "";
	lHasURL = lMyURL.Length() > 0;
}

}	// namespace


LinkStringView::LinkStringView(BRect frame, const char* name,
	const char* text, const char* url, uint32 resizingMode, uint32 flags)
	:
	BStringView(frame, name, text, resizingMode, flags)
{
	StoreURL(url);
	// StoreURL takes this same lock and std::mutex is not recursive, so that call has to return
	// first.
	std::lock_guard<std::mutex> locker(sLinkLock);
	lDoHover = true;
	lMouseWasDown = false;
}


LinkStringView::~LinkStringView()
{
}


void
LinkStringView::MouseDown(BPoint where)
{
	(void)where;
	std::lock_guard<std::mutex> locker(sLinkLock);
	lMouseWasDown = true;
}


void
LinkStringView::MouseUp(BPoint where)
{
	(void)where;
	std::lock_guard<std::mutex> locker(sLinkLock);
	lMouseWasDown = false;
}


void
LinkStringView::MouseMoved(BPoint where, uint32 transit,
	const BMessage* dragMessage)
{
	(void)where;
	(void)transit;
	(void)dragMessage;
}


void
LinkStringView::SetURL(const char* url)
{
	StoreURL(url);
}


void
LinkStringView::SetHover(bool hover)
{
	std::lock_guard<std::mutex> locker(sLinkLock);
	lDoHover = hover;
}


BString
LinkStringView::URL()
{
	std::lock_guard<std::mutex> locker(sLinkLock);
	return lMyURL;
}


bool
LinkStringView::HasURL()
{
	std::lock_guard<std::mutex> locker(sLinkLock);
	return lHasURL;
}


bool
LinkStringView::DoesHover()
{
	std::lock_guard<std::mutex> locker(sLinkLock);
	return lDoHover;
}


bool
LinkStringView::MouseWasDown()
{
	std::lock_guard<std::mutex> locker(sLinkLock);
	return lMouseWasDown;
}
