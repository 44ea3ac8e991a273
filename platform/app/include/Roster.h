// The roster: which applications run, launching them, and telling
// watchers when they start and end.
//
// Applications are found by signature among the installed programs: an
// executable in one of the root's program folders carrying its signature in
// the attribute "BEOS:APP_SIG" (and its launch flags in "BEOS:APP_FLAGS"),
// listed in the index "/boot/beos/etc/app_index" (lines
// "<signature><TAB><platform path>"). See InstallApplication() in
// <private/AppInstall.h>.
#ifndef _ROSTER_H
#define _ROSTER_H

#include <AppDefs.h>
#include <Entry.h>
#include <Messenger.h>
#include <OS.h>
#include <StorageDefs.h>

class BList;
class BMessage;

struct app_info {
								app_info();
								~app_info();

			thread_id			thread;
			team_id				team;
			port_id				port;
			uint32				flags;
			entry_ref			ref;
			char				signature[B_MIME_TYPE_LENGTH];
};

// Events watchers may ask for.
enum {
	B_REQUEST_LAUNCHED		= 0x00000001,
	B_REQUEST_QUIT			= 0x00000002,
	B_REQUEST_ACTIVATED		= 0x00000004
};

class BRoster {
public:
								BRoster();
								~BRoster();

			bool				IsRunning(const char* signature) const;
			bool				IsRunning(entry_ref* ref) const;
			team_id				TeamFor(const char* signature) const;
			team_id				TeamFor(entry_ref* ref) const;
			void				GetAppList(BList* teamIDList) const;
			void				GetAppList(const char* signature,
									BList* teamIDList) const;
			status_t			GetAppInfo(const char* signature,
									app_info* info) const;
			status_t			GetAppInfo(entry_ref* ref,
									app_info* info) const;
			status_t			GetRunningAppInfo(team_id team,
									app_info* info) const;

	// The installed application of a signature; for a file, the program
	// that opens it (itself when it is one).
			status_t			FindApp(const char* signature,
									entry_ref* app) const;
			status_t			FindApp(entry_ref* ref, entry_ref* app) const;

	// To every running application.
			status_t			Broadcast(BMessage* message) const;
			status_t			Broadcast(BMessage* message,
									BMessenger replyTo) const;

	// B_SOME_APP_LAUNCHED / B_SOME_APP_QUIT notices, with "be:signature",
	// "be:team", "be:thread", "be:flags" and "be:ref".
			status_t			StartWatching(BMessenger target,
									uint32 events = B_REQUEST_LAUNCHED) const;
			status_t			StopWatching(BMessenger target) const;

	// Each returns once the application takes messages (a messenger to its
	// signature is then valid). An application that allows one instance
	// and runs already gets the arguments, refs or messages instead
	// (B_ALREADY_RUNNING).
			status_t			Launch(const char* signature,
									BMessage* initialMessage = NULL,
									team_id* team = NULL) const;
			status_t			Launch(const char* signature,
									BList* messageList,
									team_id* team = NULL) const;
			status_t			Launch(const char* signature, int argc,
									char** args, team_id* team = NULL) const;
			status_t			Launch(const entry_ref* ref,
									const BMessage* initialMessage = NULL,
									team_id* team = NULL) const;
			status_t			Launch(const entry_ref* ref,
									const BList* messageList,
									team_id* team = NULL) const;
			status_t			Launch(const entry_ref* ref, int argc,
									const char* const* args,
									team_id* team = NULL) const;
};

extern const BRoster* be_roster;

#endif
