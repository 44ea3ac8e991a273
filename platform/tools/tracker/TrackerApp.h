// The file manager: keeps the desktop and opens the folders it is given.
#ifndef _TRACKER_APP_H
#define _TRACKER_APP_H

#include <Application.h>
#include <Messenger.h>
#include <Node.h>

#include <map>

class TrackerApp : public BApplication {
public:
								TrackerApp();

	virtual	void				ReadyToRun();
	virtual	void				RefsReceived(BMessage* message);
	virtual	void				MessageReceived(BMessage* message);

private:
			void				_ShowDesktop();
			void				_OpenFolder(const entry_ref& ref);

			BMessenger			fDesktop;
			std::map<node_ref, BMessenger> fFolders;
			int32				fOpened;
};

#endif
