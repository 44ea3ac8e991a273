// The running applications, as registered in the roster folder, and the
// roster's watchers.
#ifndef _VX_REGISTRATIONS_H
#define _VX_REGISTRATIONS_H

#include <Messenger.h>
#include <OS.h>

#include <string>
#include <vector>

class BMessage;

namespace BPrivate {

struct AppRegistration {
	std::string			signature;
	team_id				team = -1;
	thread_id			thread = -1;
	uint32				flags = 0;
	int32				looperToken = -1;
	uint64				startTime = 0;
	// The executable's platform path; empty outside the root.
	std::string			path;

	void				ToMessage(BMessage* message) const;
	status_t			FromMessage(const BMessage& message);
};

// The live registrations, oldest first; stale ones are removed on the way.
status_t ReadRegistrations(std::vector<AppRegistration>* list);
// The application of a signature (case does not matter): the given team,
// or with team -1 the one that registered first.
status_t FindRegistration(const char* signature, team_id team,
	AppRegistration* registration);
status_t FindRegistrationByTeam(team_id team, AppRegistration* registration);
bool IsTeamReachable(team_id team);

// Registers this program. With launch flags that allow one instance only,
// B_ALREADY_RUNNING when another runs ("running" then tells which).
status_t Register(const AppRegistration& registration,
	AppRegistration* running);
void Unregister(team_id team);

// Watchers of launches and quits.
status_t AddWatcher(const BMessenger& target, uint32 events);
status_t RemoveWatcher(const BMessenger& target);
// Sends B_SOME_APP_LAUNCHED or B_SOME_APP_QUIT to the watchers that asked.
void NotifyWatchers(uint32 what, uint32 event,
	const AppRegistration& registration);

}

#endif
