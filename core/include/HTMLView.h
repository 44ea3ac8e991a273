// Shows a web page or an HTML text inside a window by hosting the web
// browser's view as a replicant on a shelf, steered with the browser's own
// commands. Nothing is loaded until the view is attached; the commands give
// B_NO_INIT before that and the messenger's error when the browser view
// could not be made.
#ifndef _L_HTML_VIEW_H
#define _L_HTML_VIEW_H

#include <Messenger.h>
#include <String.h>
#include <View.h>

#include <memory>

class BShelf;

// Commands of the browser view; L_OPEN_URL carries the URL in "be:url".
const uint32 L_OPEN_URL = 'NPOP';
const uint32 L_HOME = 'NPHM';
const uint32 L_BACK = 'NPBK';
const uint32 L_FORWARD = 'NPFW';
const uint32 L_STOP = 'NPST';
const uint32 L_RELOAD = 'NPRL';

class LHTMLView : public BView {
public:
								LHTMLView(BRect frame, const char* name,
									uint32 resizingMode, uint32 flags,
									const char* url);
	virtual						~LHTMLView();

	// Puts the browser view on a shelf inside this view, opening the URL
	// given at construction.
	virtual	void				AttachedToWindow();

			status_t			RenderURL(const char* url);
	// Writes html into a new scratch file ("/tmp/html-scratch", then
	// "/tmp/html-scratch-0", "-1", ...; an existing entry of that name is
	// never opened or replaced) and opens it.
			status_t			RenderHTML(BString html);

	virtual	status_t			Reload();
	virtual	status_t			Back();
	virtual	status_t			Forward();
	virtual	status_t			Stop();
	virtual	status_t			Home();

	// Whether the browser view is there to take the commands.
			bool				HasBrowser() const;

private:
			status_t			_Send(BMessage* message);
			status_t			_WriteScratch(const BString& html,
									BString* path);

private:
			std::unique_ptr<BMessenger> fTalk;
			BString				L_HTML_STR;
			BString				L_URL_CHAR;
			std::unique_ptr<BShelf> viewShelf;
};

#endif
