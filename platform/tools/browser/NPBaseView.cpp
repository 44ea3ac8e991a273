// The stand-in of the web browser's view, as the browser's add-on gives it
// to shelves: the class "NPBaseView", made from a replicant archive that
// names the browser's signature. It shows the text of local HTML files
// (tags left out) and keeps a history of the pages it showed. It never
// reaches the network: other addresses show a page saying so.
//
// Commands (no fields unless said): 'NPOP' opens "be:url", 'NPHM' opens the
// page it was made with, 'NPBK' and 'NPFW' step through the history,
// 'NPRL' reads the current page again, 'NPST' stops a page that is still to
// be read (each read is handled after the commands already waiting).
#include <Archivable.h>
#include <File.h>
#include <Looper.h>
#include <Message.h>
#include <String.h>
#include <View.h>

#include <string.h>

#include <string>
#include <vector>

#include "PageText.h"

using BPrivate::ExtractPageText;
using BPrivate::PageText;

namespace {

const char* const kSignature = "application/x-vnd.Be-NPOS";
const char* const kClassName = "NPBaseView";

const uint32 kOpenURL = 'NPOP';
const uint32 kHome = 'NPHM';
const uint32 kBack = 'NPBK';
const uint32 kForward = 'NPFW';
const uint32 kStop = 'NPST';
const uint32 kReload = 'NPRL';
// A page read, after the commands before it.
const uint32 kRead = 'NPrd';

// Pages beyond this size are shown cut.
const off_t kMaxPageSize = 8 * 1024 * 1024;
const float kMargin = 8;


// What the view is made with, from its archive.
struct Made {
	BRect		frame = BRect(0, 0, 99, 99);
	const char*	name = NULL;
	int32		flags = B_WILL_DRAW;
	const char*	url = "";

	explicit Made(const BMessage* archive)
	{
		if (archive == NULL)
			return;
		archive->FindRect("_frame", &frame);
		archive->FindString("_name", &name);
		archive->FindInt32("_flags", &flags);
		archive->FindString("url", &url);
	}
};


// The local file a URL names ("file://" and absolute paths), or "".
std::string
LocalPath(const std::string& url)
{
	std::string path = url;
	if (path.compare(0, 7, "file://") == 0)
		path.erase(0, 7);
	else if (path.compare(0, 5, "file:") == 0)
		path.erase(0, 5);
	if (path.empty() || path[0] != '/')
		return "";
	return path;
}


PageText
ReadPage(const std::string& url)
{
	PageText page;
	std::string path = LocalPath(url);
	if (path.empty()) {
		page.title = url;
		page.lines.push_back("Only files on this computer are shown: "
			+ url + " is not opened.");
		return page;
	}
	BFile file(path.c_str(), B_READ_ONLY);
	off_t size = 0;
	status_t status = file.InitCheck();
	if (status == B_OK)
		status = file.GetSize(&size);
	std::string html;
	if (status == B_OK) {
		html.resize((size_t)std::min(size, kMaxPageSize));
		ssize_t read = file.ReadAt(0, html.data(), html.size());
		if (read < 0)
			status = (status_t)read;
		else
			html.resize(read);
	}
	if (status != B_OK) {
		page.title = url;
		page.lines.push_back("The page " + url + " cannot be opened: "
			+ strerror(status) + ".");
		return page;
	}
	return ExtractPageText(html);
}

}	// namespace


class NPBaseView : public BView {
public:
								NPBaseView(BMessage* archive);

	static	BArchivable*		Instantiate(BMessage* archive);
	virtual	status_t			Archive(BMessage* into, bool deep = true) const;

	virtual	void				AttachedToWindow();
	virtual	void				MessageReceived(BMessage* message);
	virtual	void				Draw(BRect updateRect);
	virtual	void				FrameResized(float width, float height);

private:
	// A page to be read, and where it goes in the history once read.
	enum Step { kNewPage, kBackward, kForwardStep, kSamePage };

			void				_Request(const std::string& url, Step step);
			void				_Read(BMessage* message);

			std::string			fHome;
			std::vector<std::string> fHistory;
			int32				fCurrent;
			PageText			fPage;
			// Each request gets the next number; only the latest one is
			// read, and a stop makes none current.
			int32				fRequest;
			int32				fWanted;
};


NPBaseView::NPBaseView(BMessage* archive)
	:
	BView(Made(archive).frame, Made(archive).name, B_FOLLOW_NONE,
		(uint32)Made(archive).flags),
	fHome(Made(archive).url),
	fCurrent(-1),
	fRequest(0),
	fWanted(-1)
{
	SetViewColor(255, 255, 255);
}


BArchivable*
NPBaseView::Instantiate(BMessage* archive)
{
	if (!validate_instantiation(archive, kClassName))
		return NULL;
	return new NPBaseView(archive);
}


// What a replicant of the browser is made from again, with the page shown
// and the history.
status_t
NPBaseView::Archive(BMessage* into, bool deep) const
{
	status_t status = BView::Archive(into, deep);
	if (status != B_OK)
		return status;
	into->RemoveName("class");
	into->AddString("class", kClassName);
	into->AddString("add_on", kSignature);
	into->AddInt32("version", 2);
	into->AddString("url", fCurrent >= 0 ? fHistory[fCurrent].c_str()
		: fHome.c_str());
	into->AddBool("openAsText", false);
	into->AddInt32("encoding", 258);
	into->AddString("home", fHome.c_str());
	for (const std::string& url : fHistory)
		into->AddString("history", url.c_str());
	into->AddInt32("history_index", fCurrent);
	into->AddString("title", fPage.title.c_str());
	for (const std::string& line : fPage.lines)
		into->AddString("text", line.c_str());
	into->AddBool("loading", fWanted >= 0);
	return B_OK;
}


void
NPBaseView::AttachedToWindow()
{
	BView::AttachedToWindow();
	if (fCurrent < 0 && !fHome.empty())
		_Request(fHome, kNewPage);
}


void
NPBaseView::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kOpenURL:
		{
			const char* url;
			if (message->FindString("be:url", &url) == B_OK)
				_Request(url, kNewPage);
			break;
		}
		case kHome:
			if (!fHome.empty())
				_Request(fHome, kNewPage);
			break;
		case kBack:
			if (fCurrent > 0)
				_Request(fHistory[fCurrent - 1], kBackward);
			break;
		case kForward:
			if (fCurrent >= 0 && fCurrent + 1 < (int32)fHistory.size())
				_Request(fHistory[fCurrent + 1], kForwardStep);
			break;
		case kReload:
			if (fCurrent >= 0)
				_Request(fHistory[fCurrent], kSamePage);
			break;
		case kStop:
			fWanted = -1;
			break;
		case kRead:
			_Read(message);
			break;
		default:
			BView::MessageReceived(message);
			break;
	}
}


void
NPBaseView::_Request(const std::string& url, Step step)
{
	if (Looper() == NULL)
		return;
	fWanted = ++fRequest;
	BMessage read(kRead);
	read.AddInt32("request", fWanted);
	read.AddString("url", url.c_str());
	read.AddInt32("step", step);
	Looper()->PostMessage(&read, this);
}


void
NPBaseView::_Read(BMessage* message)
{
	int32 request;
	const char* url;
	int32 step;
	if (message->FindInt32("request", &request) != B_OK
		|| message->FindString("url", &url) != B_OK
		|| message->FindInt32("step", &step) != B_OK
		|| request != fWanted)
		return;
	fWanted = -1;

	fPage = ReadPage(url);
	switch (step) {
		case kNewPage:
			fHistory.resize(fCurrent + 1);
			fHistory.push_back(url);
			fCurrent++;
			break;
		case kBackward:
			fCurrent--;
			break;
		case kForwardStep:
			fCurrent++;
			break;
		case kSamePage:
			break;
	}
	Invalidate();
}


void
NPBaseView::FrameResized(float width, float height)
{
	BView::FrameResized(width, height);
	Invalidate();
}


// The lines, broken at spaces to the view's width.
void
NPBaseView::Draw(BRect updateRect)
{
	(void)updateRect;
	SetHighColor(0, 0, 0);
	font_height height;
	GetFontHeight(&height);
	float lineHeight = height.ascent + height.descent + height.leading + 2;
	float width = Bounds().Width() - 2 * kMargin;
	// Below the strip the HTML view hides.
	float y = 28 + kMargin + height.ascent;
	for (const std::string& line : fPage.lines) {
		size_t start = 0;
		while (start < line.size() && y < Bounds().bottom + lineHeight) {
			size_t end = line.size();
			while (end > start && StringWidth(line.substr(start,
					end - start).c_str()) > width) {
				size_t space = line.rfind(' ', end - 1);
				end = space == std::string::npos || space <= start
					? end - 1 : space;
			}
			if (end == start)
				end = start + 1;
			DrawString(line.substr(start, end - start).c_str(),
				BPoint(kMargin, y));
			y += lineHeight;
			start = end;
			while (start < line.size() && line[start] == ' ')
				start++;
		}
	}
}
