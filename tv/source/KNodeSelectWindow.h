// The small modal window in which the user picks the video source: the
// default video input or a dormant video-input node. The choice goes to
// the application as 'hoge'; Cancel asks it to quit.
#ifndef _K_NODE_SELECT_WINDOW_H
#define _K_NODE_SELECT_WINDOW_H

#include <MediaDefs.h>
#include <Window.h>

#include <vector>

class KNodeSelectWindow : public BWindow {
public:
								KNodeSelectWindow(BRect frame,
									const char* title);
	virtual						~KNodeSelectWindow();

	virtual	void				MessageReceived(BMessage* message);
	// With nothing to offer the window answers at once, unseen.
	virtual	void				Show();

			void				SetupNodeList();

private:
			void				_PostChoice();

			std::vector<dormant_node_info> mNodeList;
			int32				mSelectedItem;
};

#endif
