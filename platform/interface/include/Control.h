// A control: a view with a label, a value and an enabled state that sends
// its message to its target when the user operates it.
#ifndef _CONTROL_H
#define _CONTROL_H

#include <Invoker.h>
#include <Message.h>
#include <View.h>

namespace BPrivate {
class MarkControl;
}

enum {
	B_CONTROL_OFF = 0,
	B_CONTROL_ON = 1
};

class BControl : public BView, public BInvoker {
public:
								BControl(BRect frame, const char* name,
									const char* label, BMessage* message,
									uint32 resizingMode, uint32 flags);
	virtual						~BControl();

	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				WindowActivated(bool active);
	virtual	void				MessageReceived(BMessage* message);
	virtual	void				MakeFocus(bool focused = true);
	virtual	void				KeyDown(const char* bytes, int32 numBytes);
	virtual	void				MouseDown(BPoint where);
	virtual	void				MouseUp(BPoint where);
	virtual	void				MouseMoved(BPoint where, uint32 transit,
									const BMessage* dragMessage);

	virtual	void				SetLabel(const char* label);
			const char*			Label() const;

	virtual	void				SetValue(int32 value);
			int32				Value() const;

	virtual	void				SetEnabled(bool enabled);
			bool				IsEnabled() const;

	virtual	void				GetPreferredSize(float* width,
									float* height);
	virtual	void				ResizeToPreferred();

	// The sent copy carries "when", "source" (this control) and
	// "be:value".
	virtual	status_t			Invoke(BMessage* message = NULL);

	// Sent, like the message, on every change while the user works the
	// control (typing in a text control, dragging a slider).
	virtual	void				SetModificationMessage(BMessage* message);
			BMessage*			ModificationMessage() const;

protected:
			bool				IsFocusChanging() const;
			bool				IsTracking() const;
			void				SetTracking(bool state);
			void				SetValueNoUpdate(int32 value);
	// Sends the modification message, when there is one.
			status_t			InvokeModification();
	// Whether the focus mark shows: focused in an active window.
			bool				ShowsFocus() const;

private:
	friend class BPrivate::MarkControl;

			char*				fLabel;
			int32				fValue;
			bool				fEnabled;
			bool				fFocusChanging;
			bool				fTracking;
			bool				fNavigableWhenEnabled;
			BMessage*			fModificationMessage;
};

#endif
