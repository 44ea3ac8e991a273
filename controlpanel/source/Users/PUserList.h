// The user options panel's strip of user pictures: one cell per user of a
// message in the user database's layout (the user's picture and name),
// drawn into an image of the strip's own that is as wide as the users
// need; the strip scrolls sideways in its scroll view. A click on a cell
// selects that user in the panel.
#ifndef _P_USER_LIST_H
#define _P_USER_LIST_H

#include <LBitmapView.h>
#include <FilePanel.h>
#include <String.h>

#include <memory>
#include <vector>

class BScrollView;

class PUserList : public LBitmapView {
public:
	// users: read now and at every Update (not kept); background: the
	// panel's picture (not owned), shown behind the cells.
								PUserList(BRect frame, const BMessage* users,
									BBitmap* background);
	virtual						~PUserList();

	virtual	void				MessageReceived(BMessage* message);
	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect update);
	virtual	void				TargetedByScrollView(BScrollView* view);
	virtual	void				Show();
	virtual	void				ButtonPressed(int32 index, const char* name);

	// Takes the users of the message (when given) and draws the strip
	// anew.
			void				Update(const BMessage* users);

			int32				CountUsers() const
									{ return (int32)fNames.size(); }
			const char*			UserAt(int32 index) const;

	// The cell of a user, in the strip's coordinates.
	static	BRect				PositionFor(int32 index);

private:
			void				GenerateBitmap();
			void				ConfigureScroll();

private:
			BScrollView*		fScrollView;
			BBitmap*			fBackground;
			std::unique_ptr<BBitmap> fStrip;
			std::unique_ptr<BBitmap> fPressed;
			std::vector<BString> fNames;
};

// The user's picture ("UserIcon" in the user's folder), else the program's
// "UserIcon" picture, else an empty 64 by 64 picture. Never NULL; the
// caller owns it.
BBitmap* get_user_bitmap(const char* name);

// Lets folders, links, volumes and images through a file panel.
class rfilter : public BRefFilter {
public:
	virtual	bool				Filter(const entry_ref* ref, BNode* node,
									struct stat* st, const char* mimeType);
};

#endif
