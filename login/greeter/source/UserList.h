// The login view's strip of user pictures, read from the user database
// when it is attached. It is also the login program's link to the login
// server: it sends the server, which the application starts once the
// window shows, the requests of a login. It never holds a stored password: it knows only
// whose password is remembered.
#ifndef _P_USER_LIST_H
#define _P_USER_LIST_H

#include <LBitmapView.h>
#include <Messenger.h>
#include <String.h>

#include <memory>
#include <vector>

class BScrollView;
class PLoginView;

class PUserList : public LBitmapView {
public:
								PUserList(BRect frame, PLoginView* loginView);
	virtual						~PUserList();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				AttachedToWindow();
	virtual	void				TargetedByScrollView(BScrollView* view);
	virtual	void				ButtonPressed(int32 index, const char* name);

	// The application started the server (once the window showed), or
	// could not: the auto-login user, or a login asked for meanwhile, goes
	// in now.
			void				ServerStarted(bool failed);

	// Sends the connect, login and disconnect requests; their replies go
	// to the application. A remembered login carries no password. Before
	// the server has started, the login waits for it.
			void				LoginUser(const char* user,
									const char* password, bool remembered);

	// Whether the database says the user's password is remembered.
			bool				IsRemembered(const char* user) const;
			bool				ServerFailed() const { return fServerFailed; }
			int32				CountUsers() const { return fCount; }

	// The rectangle of a user's cell.
	static	BRect				PositionFor(int32 index);

private:
			bool				_ReadUsers();
			void				GenerateBitmap();
			void				ConfigureScroll();

			bool				fServerFailed;
			BScrollView*		fScrollView;
			std::unique_ptr<BBitmap> fBackPic;
			std::unique_ptr<BBitmap> fPressedPic;
			int32				fCount;
			// The auto-login user waiting for the server, or -1.
			int32				fAutoLogin;
			std::vector<BString> fNames;
			std::vector<bool>	fSaves;
			bool				fServerStarted;
			bool				fPendingLogin;
			bool				fPendingRemembered;
			BString				fPendingUser;
			BString				fPendingPassword;
			BMessenger			fServer;
			PLoginView*			fLoginView;
};

#endif
