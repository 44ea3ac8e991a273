/*
 * Keeps the list of running applications and of watchers as files in the roster folder, which the
 * programs share. Entries are stored with the start time of their process, so that a process id
 * used again is not mistaken for the earlier program. ReadRegistrations() and NotifyWatchers()
 * delete the entries of dead processes as they meet them. Register() and Unregister() work under a
 * lock file; readers take no lock and rely on each file being replaced as a whole.
 */
#include "Registrations.h"

#include <private/RootCalls.h>

#include <AppDefs.h>
#include <Entry.h>
#include <Message.h>
#include <Roster.h>

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <strings.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>

#include "RosterFolder.h"
#include "../messaging/Send.h"
#include "../messaging/Tokens.h"

namespace BPrivate {

static const size_t kMaxRegistrationSize = 64 * 1024;
static const char* const kWatcherPrefix = "watch.";


// The field names must match those in FromMessage(). An empty path is left out, which
// FromMessage() turns back into an empty string.
void
AppRegistration::ToMessage(BMessage* message) const
{
	message->AddString("be:signature", signature.c_str());
	message->AddInt32("be:team", team);
	message->AddInt32("be:thread", thread);
	message->AddInt32("be:flags", (int32)flags);
	message->AddInt32("be:looper", looperToken);
	message->AddInt64("be:start", (int64)startTime);
	if (!path.empty())
		message->AddString("be:path", path.c_str());
}


// Every field but the path is required. Fields are filled in one after another, so after a failure
// the object may be half changed and should be dropped.
status_t
AppRegistration::FromMessage(const BMessage& message)
{
	const char* text;
	int32 value;
	int64 start;
	if (message.FindString("be:signature", &text) != B_OK)
		return B_BAD_VALUE;
	signature = text;
	if (message.FindInt32("be:team", &team) != B_OK
		|| message.FindInt32("be:thread", &thread) != B_OK
		|| message.FindInt32("be:flags", &value) != B_OK
		|| message.FindInt32("be:looper", &looperToken) != B_OK
		|| message.FindInt64("be:start", &start) != B_OK)
		return B_BAD_VALUE;
	flags = (uint32)value;
	startTime = (uint64)start;
	path = message.FindString("be:path", &text) == B_OK ? text : "";
	return B_OK;
}


// Holds the roster folder's lock file for one registration change.
class RosterLock {
public:
	RosterLock(const std::string& folder)
	{
		fFD.Reset(RootOpen(folder + "/lock", O_RDWR | O_CREAT | O_NOFOLLOW,
			0600));
		if (fFD.IsValid()) {
			// Waits until the other holder lets go; a signal only restarts the wait. flock() is
			// advisory, so it holds back only code that takes this lock too.
			while (flock(fFD.Get(), LOCK_EX) != 0 && errno == EINTR)
				;
		}
	}

	~RosterLock()
	{
		if (fFD.IsValid())
			flock(fFD.Get(), LOCK_UN);
	}

private:
	FileDescriptor fFD;
};


// A missing, oversized or malformed file gives false alike; callers treat each as no registration.
static bool
ReadRegistrationFile(const std::string& path, AppRegistration* registration)
{
	std::string data;
	if (ReadWholeFile(path, &data, kMaxRegistrationSize) != B_OK)
		return false;
	BMessage message;
	if (message.Unflatten(data.data(), data.size()) != B_OK)
		return false;
	return registration->FromMessage(message) == B_OK;
}


status_t
ReadRegistrations(std::vector<AppRegistration>* list)
{
	list->clear();
	std::string folder;
	status_t status = RosterFolder(&folder, false);
	if (status != B_OK)
		return status;
	DIR* dir = opendir(folder.c_str());
	// A folder that cannot be opened counts as no running applications: B_OK with an empty list.
	if (dir == NULL)
		return B_OK;
	while (struct dirent* entry = readdir(dir)) {
		std::string name = entry->d_name;
		// At least one character must come before ".app", so the shortest accepted name has five.
		if (name.size() < 5 || name.compare(name.size() - 4, 4, ".app") != 0)
			continue;
		std::string path = folder + "/" + name;
		AppRegistration registration;
		if (!ReadRegistrationFile(path, &registration))
			continue;
		if (!IsProcessAlive(registration.team, registration.startTime)) {
			// Left behind by a program that died.
			unlink(path.c_str());
			// The dead program can no longer remove its socket file, so it goes together with the
			// registration.
			unlink((folder + "/" + SocketFileName(registration.team)).c_str());
			continue;
		}
		list->push_back(registration);
	}
	closedir(dir);
	// Oldest first, with the team deciding between equal start times, so the order does not depend
	// on readdir(). FindRegistration() returns the first match and thereby the oldest.
	std::sort(list->begin(), list->end(),
		[](const AppRegistration& a, const AppRegistration& b) {
			if (a.startTime != b.startTime)
				return a.startTime < b.startTime;
			return a.team < b.team;
		});
	return B_OK;
}


// Any negative team means any instance. With a given team a missing match is B_BAD_TEAM_ID,
// otherwise B_BAD_VALUE, which is also the result when the list cannot be read. The output is
// written only on success.
status_t
FindRegistration(const char* signature, team_id team,
	AppRegistration* registration)
{
	if (signature == NULL)
		return B_BAD_VALUE;
	std::vector<AppRegistration> list;
	status_t status = ReadRegistrations(&list);
	if (status != B_OK)
		return B_BAD_VALUE;
	for (const AppRegistration& entry : list) {
		if (strcasecmp(entry.signature.c_str(), signature) != 0)
			continue;
		if (team >= 0 && entry.team != team)
			continue;
		*registration = entry;
		return B_OK;
	}
	if (team >= 0)
		return B_BAD_TEAM_ID;
	return B_BAD_VALUE;
}


// Opens the one file named after the team instead of listing the folder, which suits the polling
// in LaunchProgram(). A dead program's file is left for ReadRegistrations() to remove. The output
// may have been filled in even when the result is an error.
status_t
FindRegistrationByTeam(team_id team, AppRegistration* registration)
{
	std::string folder;
	if (team < 0 || RosterFolder(&folder, false) != B_OK)
		return B_BAD_TEAM_ID;
	if (!ReadRegistrationFile(folder + "/" + RegistrationFileName(team),
			registration)
		|| !IsProcessAlive(registration->team, registration->startTime))
		return B_BAD_TEAM_ID;
	return B_OK;
}


bool
IsTeamReachable(team_id team)
{
	AppRegistration registration;
	return FindRegistrationByTeam(team, &registration) == B_OK;
}


status_t
Register(const AppRegistration& registration, AppRegistration* running)
{
	std::string folder;
	status_t status = RosterFolder(&folder, true);
	if (status != B_OK)
		return status;
	// Held from the check to the write. Without it, two instances starting together could each
	// find no other and both register.
	RosterLock lock(folder);

	uint32 launch = registration.flags & B_LAUNCH_MASK;
	if (launch == B_SINGLE_LAUNCH || launch == B_EXCLUSIVE_LAUNCH) {
		std::vector<AppRegistration> list;
		ReadRegistrations(&list);
		for (const AppRegistration& entry : list) {
			// The program's own entry does not count, so registering again replaces its file
			// instead of being refused.
			if (entry.team == registration.team
				|| strcasecmp(entry.signature.c_str(),
					registration.signature.c_str()) != 0)
				continue;
			// One instance per executable, or one per signature.
			if (launch == B_SINGLE_LAUNCH && !entry.path.empty()
				&& !registration.path.empty() && entry.path != registration.path)
				continue;
			if (running != NULL)
				*running = entry;
			return B_ALREADY_RUNNING;
		}
	}

	BMessage message;
	registration.ToMessage(&message);
	ssize_t size = message.FlattenedSize();
	if (size < 0)
		return (status_t)size;
	std::string data(size, '\0');
	status = message.Flatten(data.data(), size);
	if (status != B_OK)
		return status;
	return WriteFileAtomically(
		folder + "/" + RegistrationFileName(registration.team), data.data(),
		data.size());
}


void
Unregister(team_id team)
{
	std::string folder;
	if (RosterFolder(&folder, false) != B_OK)
		return;
	RosterLock lock(folder);
	// A file that is already gone is ignored, so a second call has no effect.
	unlink((folder + "/" + RegistrationFileName(team)).c_str());
}


// #pragma mark - Watchers


static std::string
WatcherFileName(const BMessenger& target)
{
	// The name is built from the target's three numbers: team 120, looper 3 and handler 7 give
	// "watch.120.3.7". Adding the same target again therefore replaces its event mask, and
	// RemoveWatcher() finds the file without a search. NotifyWatchers() parses this format, so
	// both must change together.
	char name[96];
	snprintf(name, sizeof(name), "%s%d.%d.%d", kWatcherPrefix,
		(int)MessengerAccess::Team(target), (int)MessengerAccess::Looper(target),
		(int)MessengerAccess::Handler(target));
	return name;
}


status_t
AddWatcher(const BMessenger& target, uint32 events)
{
	if (MessengerAccess::Team(target) < 0
		|| MessengerAccess::IsReplySlot(target))
		return B_BAD_VALUE;
	std::string folder;
	status_t status = RosterFolder(&folder, true);
	if (status != B_OK)
		return status;
	// The event mask and the start time of the target's process, separated by a space, as
	// NotifyWatchers() reads them back.
	std::string text = std::to_string(events) + " "
		+ std::to_string(ProcessStartTime(MessengerAccess::Team(target)))
		+ "\n";
	return WriteFileAtomically(folder + "/" + WatcherFileName(target),
		text.data(), text.size());
}


// B_BAD_VALUE also covers a target that was not watching, as there is no file to remove then.
status_t
RemoveWatcher(const BMessenger& target)
{
	std::string folder;
	if (RosterFolder(&folder, false) != B_OK)
		return B_BAD_VALUE;
	if (unlink((folder + "/" + WatcherFileName(target)).c_str()) != 0)
		return B_BAD_VALUE;
	return B_OK;
}


void
NotifyWatchers(uint32 what, uint32 event, const AppRegistration& registration)
{
	std::string folder;
	if (RosterFolder(&folder, false) != B_OK)
		return;
	DIR* dir = opendir(folder.c_str());
	if (dir == NULL)
		return;

	BMessage notice(what);
	notice.AddString("be:signature", registration.signature.c_str());
	notice.AddInt32("be:team", registration.team);
	notice.AddInt32("be:thread", registration.thread);
	notice.AddInt32("be:flags", (int32)registration.flags);
	if (!registration.path.empty()) {
		// The ref is added only if the path still resolves; watchers must be ready for a notice
		// without "be:ref".
		entry_ref ref;
		if (get_ref_for_path(registration.path.c_str(), &ref) == B_OK)
			notice.AddRef("be:ref", &ref);
	}

	while (struct dirent* entry = readdir(dir)) {
		int team, looper, handler;
		char end;
		// The final %c matches only if something follows the third number, so a result of 3 means
		// the name ends there: "watch.120.3.7" gives 3, while "watch.120.3.7.tmp" gives 4 and is
		// skipped.
		if (sscanf(entry->d_name, "watch.%d.%d.%d%c", &team, &looper,
				&handler, &end) != 3)
			continue;
		std::string path = folder + "/" + entry->d_name;
		std::string text;
		if (ReadWholeFile(path, &text, 256) != B_OK)
			continue;
		unsigned long events = 0;
		unsigned long long started = 0;
		if (sscanf(text.c_str(), "%lu %llu", &events, &started) != 2)
			continue;
		// Without the start time, a new process with the same id could be sent notices it never
		// asked for.
		if (!IsProcessAlive(team, started)) {
			unlink(path.c_str());
			continue;
		}
		// Both are bit masks: a watcher with events 3 gets event 2, as 3 & 2 is 2, but not event
		// 4.
		if ((events & event) == 0)
			continue;
		BMessenger target = MessengerAccess::Make(team, looper, handler);
		// A watcher that does not take messages must not stall the
		// application.
		target.SendMessage(&notice, (BHandler*)NULL, 1000000);
	}
	closedir(dir);
}

}
