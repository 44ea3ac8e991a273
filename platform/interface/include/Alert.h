// An alert: a modal window with an icon, a text and up to three buttons.
// Go() waits for a button and gives its index (buttons in the order of
// the constructor); Go(BInvoker*) returns at once and sends the invoker's
// message with "which" when a button is pressed. The alert deletes itself
// either way.
#ifndef _ALERT_H
#define _ALERT_H

#include <Window.h>

#include <memory>

class BBitmap;
class BButton;
class BInvoker;
class BTextView;

namespace BPrivate {
class AlertIcon;
struct AlertState;
}

enum alert_type {
	B_EMPTY_ALERT = 0,
	B_INFO_ALERT,
	B_IDEA_ALERT,
	B_WARNING_ALERT,
	B_STOP_ALERT
};

enum button_spacing {
	B_EVEN_SPACING = 0,
	B_OFFSET_SPACING
};

class BAlert : public BWindow {
public:
								BAlert(const char* title, const char* text,
									const char* button0,
									const char* button1 = NULL,
									const char* button2 = NULL,
									button_width width = B_WIDTH_AS_USUAL,
									alert_type type = B_INFO_ALERT);
								BAlert(const char* title, const char* text,
									const char* button0,
									const char* button1,
									const char* button2,
									button_width width,
									button_spacing spacing,
									alert_type type = B_INFO_ALERT);
	virtual						~BAlert();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				DispatchMessage(BMessage* message,
									BHandler* handler);
	virtual	bool				QuitRequested();

	// The key that presses a button (Enter presses the last one, Escape
	// the one labelled "Cancel", or the first).
			void				SetShortcut(int32 index, char key);
			char				Shortcut(int32 index) const;

	// Waits for a button and returns its index; -1 when the alert closed
	// without one.
			int32				Go();
	// The invoker (which the alert then owns) gets "which" added.
			status_t			Go(BInvoker* invoker);

			BButton*			ButtonAt(int32 index) const;
			BTextView*			TextView() const;
			int32				CountButtons() const;
			alert_type			Type() const;

private:
			void				_Init(const char* text, const char* button0,
									const char* button1, const char* button2,
									button_width width,
									button_spacing spacing, alert_type type);
			void				_Pressed(int32 index);
			void				_PlaceOnScreen();
			void				_Show();

private:
			std::shared_ptr<BPrivate::AlertState> fState;
			BButton*			fButtons[3];
			char				fKeys[3];
			int32				fButtonCount;
			BTextView*			fTextView;
			BPrivate::AlertIcon* fIcon;
			alert_type			fType;
			BInvoker*			fInvoker;
};

#endif
