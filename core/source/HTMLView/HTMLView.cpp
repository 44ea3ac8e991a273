#include "HTMLView.h"

#include <AppDefs.h>
#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <Shelf.h>


namespace {

const uint32 kUpdateFlags = 11;
const char* const kShelfName = "LHTMLViewShelf";
const char* const kBrowserSignature = "application/x-vnd.Be-NPOS";
const char* const kScratchBase = "/tmp/html-scratch";
// Names tried before giving up; each taken one is left by an earlier page.
const int32 kMaxScratchTries = 100000;
// The scratch page may hold what the program shows only to its user.
const mode_t kScratchPermissions = 0600;


// The archive from which the shelf makes the browser's view.
void
BuildReplicantArchive(BMessage* archive, const BString& url, BRect frame)
{
	archive->AddString("add_on", kBrowserSignature);
	archive->AddInt32("version", 2);
	archive->AddString("url", url.String());
	archive->AddBool("openAsText", false);
	archive->AddInt32("encoding", 258);
	archive->AddString("class", "NPBaseView");
	archive->AddString("_name", "NetPositive");
	archive->AddRect("_frame", frame);
	archive->AddInt32("_flags", (int32)(B_WILL_DRAW | B_FRAME_EVENTS));
}

}	// namespace


LHTMLView::LHTMLView(BRect frame, const char* name, uint32 resizingMode,
	uint32 flags, const char* url)
	:
	BView(frame, name, resizingMode, flags),
	L_URL_CHAR(url != NULL ? url : "")
{
	SetDoubleBuffering(kUpdateFlags);
}


LHTMLView::~LHTMLView()
{
}


void
LHTMLView::AttachedToWindow()
{
	BView::AttachedToWindow();
	// Attached again after a detach: the browser is still there.
	if (viewShelf != NULL)
		return;

	BView* container = new BView(Bounds(), "", B_FOLLOW_ALL, B_WILL_DRAW);
	AddChild(container);
	viewShelf.reset(new BShelf(container, true, kShelfName));

	BMessage archive(B_ARCHIVED_OBJECT);
	BuildReplicantArchive(&archive, L_URL_CHAR, BRect(0, -20, Bounds().right,
		container->Bounds().bottom));
	viewShelf->AddReplicant(&archive, BPoint(0, 0));

	// Without a browser the messenger has no target, and every command
	// reports that.
	BView* browser = container->ChildAt(0);
	fTalk.reset(browser != NULL ? new BMessenger(browser) : new BMessenger());
	if (browser != NULL) {
		browser->SetResizingMode(B_FOLLOW_ALL);
		// Hides the browser's own top strip.
		browser->MoveBy(0, -28);
		browser->ResizeBy(0, 22);
	}
}


status_t
LHTMLView::RenderURL(const char* url)
{
	L_URL_CHAR = url != NULL ? url : "";
	BMessage message(L_OPEN_URL);
	message.AddString("be:url", L_URL_CHAR.String());
	return _Send(&message);
}


status_t
LHTMLView::RenderHTML(BString html)
{
	L_HTML_STR = html;
	if (fTalk == NULL)
		return B_NO_INIT;
	// No scratch page is left behind for a browser that is not there.
	if (!fTalk->IsValid())
		return B_BAD_PORT_ID;
	BString path;
	status_t status = _WriteScratch(html, &path);
	if (status != B_OK)
		return status;
	return RenderURL(path.String());
}


status_t
LHTMLView::Reload()
{
	BMessage message(L_RELOAD);
	return _Send(&message);
}


status_t
LHTMLView::Back()
{
	BMessage message(L_BACK);
	return _Send(&message);
}


status_t
LHTMLView::Forward()
{
	BMessage message(L_FORWARD);
	return _Send(&message);
}


status_t
LHTMLView::Stop()
{
	BMessage message(L_STOP);
	return _Send(&message);
}


status_t
LHTMLView::Home()
{
	BMessage message(L_HOME);
	return _Send(&message);
}


bool
LHTMLView::HasBrowser() const
{
	return fTalk != NULL && fTalk->IsValid();
}


status_t
LHTMLView::_Send(BMessage* message)
{
	if (fTalk == NULL)
		return B_NO_INIT;
	return fTalk->SendMessage(message, (BHandler*)NULL, B_INFINITE_TIMEOUT);
}


// Each name is made new, never opened when something is already there: a
// link planted under a free name in the shared scratch folder would
// otherwise redirect the write.
status_t
LHTMLView::_WriteScratch(const BString& html, BString* path)
{
	for (int32 i = -1; i < kMaxScratchTries; i++) {
		BString candidate(kScratchBase);
		if (i >= 0)
			candidate << "-" << i;

		// Any entry counts, a link that leads nowhere included.
		BEntry entry(candidate.String(), false);
		if (entry.InitCheck() == B_OK && entry.Exists())
			continue;
		BFile file(candidate.String(),
			B_WRITE_ONLY | B_CREATE_FILE | B_FAIL_IF_EXISTS);
		status_t status = file.InitCheck();
		if (status == B_FILE_EXISTS)
			continue;
		if (status != B_OK)
			return status;

		status = file.SetPermissions(kScratchPermissions);
		const char* bytes = html.String();
		ssize_t left = html.Length();
		while (status == B_OK && left > 0) {
			ssize_t written = file.Write(bytes, left);
			if (written <= 0)
				status = written < 0 ? (status_t)written : B_ERROR;
			else {
				bytes += written;
				left -= written;
			}
		}
		if (status != B_OK) {
			// A cut page is worth nothing; the name is free again.
			file.Unset();
			BEntry(candidate.String()).Remove();
			return status;
		}
		*path = candidate;
		return B_OK;
	}
	return B_ERROR;
}
