// The 640 by 480 login view: the user strip, the name and password fields,
// the "Login" picture button, the status line whose notes slide in, and the
// progress row that shows the desktop programs starting.
#ifndef _P_LOGIN_VIEW_H
#define _P_LOGIN_VIEW_H

#include "NoteScroller.h"

#include <LBitmapView.h>
#include <String.h>

#include <memory>
#include <vector>

class BStringView;
class BTextControl;
class PUserList;

class PLoginView : public LBitmapView {
public:
								PLoginView(BRect frame, const char* background,
									const char* pressed);
	virtual						~PLoginView();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				AttachedToWindow();
	virtual	void				DetachedFromWindow();
	virtual	void				Draw(BRect update);
	virtual	void				ButtonPressed(int32 index, const char* name);

	// Shows a note in the status line, in the error or the plain colour,
	// after the notes before it. Called with the window locked.
			void				SetNote(const char* text, bool error);
	// The note that the server could not be started.
			void				SetServerFailedNote();

	// The first note slides in once the window shows.
			void				ShowFirstNote();
	// The picture of the pressed button, which the first frame does not
	// show, is read once it is drawn.
			void				LoadPressedImage();
			PNoteScroller&		Scroller() { return fScroller; }

			PUserList*			UserList() const { return fUserList; }
			BTextControl*		NameField() const { return fNameField; }
			BTextControl*		PasswordField() const
									{ return fPasswordField; }
			BStringView*		NoteLine() const { return fNote; }

private:
			void				_LoginReply(BMessage* message);
			void				_FieldsEntered();
			void				_UserSelected(BMessage* message);
			void				_AppLaunched(BMessage* message);
			void				_SetFieldsEnabled(bool enabled);
			void				_DrawProgress(const BBitmap* picture);
			bool				_RefuseWhenServerFailed();

	struct Progress {
		const BBitmap*	picture;
		BRect			slot;
	};

			BStringView*		fNote;
			PNoteScroller		fScroller;
			BTextControl*		fNameField;
			BTextControl*		fPasswordField;
			PUserList*			fUserList;
			std::unique_ptr<BBitmap> fBackground;
			BString				fPressedName;
			std::unique_ptr<BBitmap> fPressedImage;
			std::unique_ptr<BBitmap> fTrackerPic;
			std::unique_ptr<BBitmap> fDeskbarPic;
			std::unique_ptr<BBitmap> fMailPic;
			std::unique_ptr<BBitmap> fConfigPic;
			BRect				fSlot;
			// What the progress row shows, so that it survives redrawing.
			std::vector<Progress> fProgress;
			bool				fTrackerShown;
			bool				fDeskbarShown;
			bool				fMailShown;
			bool				fConfigShown;
};

#endif
