/*
 * Saves the desktop's look, replaces it, and writes it back on destruction, asking the desktop to
 * redraw each time. A non-null mAttrData means that the image attribute was read in full, and only
 * then is it removed and later rewritten. The colours are kept per workspace.
 */
#include "KBackground.h"

#include <FindDirectory.h>
#include <Message.h>
#include <Messenger.h>
#include <Path.h>
#include <Screen.h>

#include <new>

#include "constants.h"


KBackground::KBackground(rgb_color keyColor)
	:
	mAttrInfo()
{
	BPath desktop;
	if (find_directory(B_DESKTOP_DIRECTORY, &desktop, false) == B_OK)
		mDesktopNode.SetTo(desktop.Path());

	// The image goes only when its bytes are safe to put back later.
	if (mDesktopNode.GetAttrInfo(kBackgroundAttribute, &mAttrInfo) == B_OK
		&& mAttrInfo.size >= 0) {
		size_t size = (size_t)mAttrInfo.size;
		// An empty attribute gets a buffer too, because null means there is nothing to put back.
		mAttrData.reset(new(std::nothrow) char[size > 0 ? size : 1]);
		if (mAttrData != NULL) {
			ssize_t read = mDesktopNode.ReadAttr(kBackgroundAttribute,
				mAttrInfo.type, 0, mAttrData.get(), size);
			if (read < 0 || (size_t)read != size)
				mAttrData.reset();
		}
		if (mAttrData != NULL)
			mDesktopNode.RemoveAttr(kBackgroundAttribute);
	}

	for (int32 workspace = 0; workspace < kWorkspaceCount; workspace++) {
		// The old colour must be read before the key colour replaces it.
		mDesktopColors[workspace] = BScreen(B_MAIN_SCREEN_ID)
			.DesktopColor(workspace);
		BScreen(B_MAIN_SCREEN_ID).SetDesktopColor(keyColor, workspace, true);
	}

	_AskDesktopToRedraw();
}


KBackground::~KBackground()
{
	if (mAttrData != NULL) {
		mDesktopNode.WriteAttr(kBackgroundAttribute, mAttrInfo.type, 0,
			mAttrData.get(), (size_t)mAttrInfo.size);
	}

	for (int32 workspace = 0; workspace < kWorkspaceCount; workspace++) {
		BScreen(B_MAIN_SCREEN_ID).SetDesktopColor(mDesktopColors[workspace],
			workspace, true);
	}

	_AskDesktopToRedraw();
}


void
KBackground::_AskDesktopToRedraw()
{
	// Without a running desktop program the message simply goes nowhere.
	BMessenger desktop(kDesktopSignature, -1, NULL);
	BMessage redraw(kMsgRedrawBackground);
	// The cast selects the overload that takes a reply handler.
	desktop.SendMessage(&redraw, (BHandler*)NULL, B_INFINITE_TIMEOUT);
}
