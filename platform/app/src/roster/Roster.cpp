/*
 * Answers questions about running and installed applications and launches them. What runs is read
 * anew from the registration files on each call, so an answer is a snapshot and the application
 * may have quit by the time it is used. What is installed comes from FindInstalledApplication()
 * and from file attributes. The Launch() variants check and collect their arguments in a
 * LaunchRequest, which passes through LaunchSignature() or LaunchRef() to LaunchByPath() and ends
 * in LaunchProgram().
 */
#include <Roster.h>

#include <AppDefs.h>
#include <TypeConstants.h>
#include <Application.h>
#include <List.h>
#include <Message.h>
#include <Node.h>
#include <Path.h>
#include <private/AppInstall.h>

#include <stdio.h>
#include <string.h>
#include <strings.h>
#include <sys/stat.h>

#include <private/RootCalls.h>
#include <private/RootPath.h>

#include "Launch.h"
#include "Registrations.h"
#include "../messaging/Tokens.h"

using namespace BPrivate;

static const BRoster sRoster;
const BRoster* be_roster = &sRoster;

// The file manager, which opens folders.
static const char* const kFileManagerSignature = "application/x-vnd.Be-TRAK";


app_info::app_info()
	:
	thread(-1),
	team(-1),
	port(-1),
	flags(0)
{
	signature[0] = '\0';
}


app_info::~app_info()
{
}


static void
FillAppInfo(const AppRegistration& registration, app_info* info)
{
	info->thread = registration.thread;
	info->team = registration.team;
	info->port = -1;
	info->flags = registration.flags;
	// Cleared first, so an app_info used before does not keep an old ref when the path is empty or
	// no longer resolves.
	info->ref = entry_ref();
	if (!registration.path.empty())
		get_ref_for_path(registration.path.c_str(), &info->ref);
	// A signature too long for the array is cut off and still ends in a zero.
	snprintf(info->signature, sizeof(info->signature), "%s",
		registration.signature.c_str());
}


// An empty string stands for a NULL ref and for one that gives no path, so callers need a single
// test.
static std::string
RefPath(const entry_ref* ref)
{
	if (ref == NULL)
		return "";
	BPath path(ref);
	return path.InitCheck() == B_OK ? path.Path() : "";
}


BRoster::BRoster()
{
}


BRoster::~BRoster()
{
}


bool
BRoster::IsRunning(const char* signature) const
{
	// TeamFor() returns either a team or an error code, and error codes are negative, so the sign
	// alone answers the question.
	return TeamFor(signature) >= 0;
}


bool
BRoster::IsRunning(entry_ref* ref) const
{
	return TeamFor(ref) >= 0;
}


team_id
BRoster::TeamFor(const char* signature) const
{
	AppRegistration registration;
	status_t status = FindRegistration(signature, -1, &registration);
	return status == B_OK ? registration.team : status;
}


team_id
BRoster::TeamFor(entry_ref* ref) const
{
	std::string path = RefPath(ref);
	if (path.empty())
		return B_BAD_VALUE;
	std::vector<AppRegistration> list;
	ReadRegistrations(&list);
	for (const AppRegistration& registration : list) {
		// Paths are compared as text, and the list is oldest first, so the earliest instance is
		// returned. An application registered without a path is never found this way.
		if (registration.path == path)
			return registration.team;
	}
	return B_ERROR;
}


void
BRoster::GetAppList(BList* teamIDList) const
{
	if (teamIDList == NULL)
		return;
	std::vector<AppRegistration> list;
	ReadRegistrations(&list);
	// The team number itself is stored in the pointer: cast items back to a number, and never
	// follow or free them. Teams are appended, and what the list held before stays.
	for (const AppRegistration& registration : list)
		teamIDList->AddItem((void*)(intptr_t)registration.team);
}


void
BRoster::GetAppList(const char* signature, BList* teamIDList) const
{
	if (teamIDList == NULL || signature == NULL)
		return;
	std::vector<AppRegistration> list;
	ReadRegistrations(&list);
	for (const AppRegistration& registration : list) {
		if (strcasecmp(registration.signature.c_str(), signature) == 0)
			teamIDList->AddItem((void*)(intptr_t)registration.team);
	}
}


status_t
BRoster::GetAppInfo(const char* signature, app_info* info) const
{
	if (signature == NULL || info == NULL)
		return B_BAD_VALUE;
	AppRegistration registration;
	status_t status = FindRegistration(signature, -1, &registration);
	// Every lookup failure becomes B_ERROR here, and info is left untouched.
	if (status != B_OK)
		return B_ERROR;
	FillAppInfo(registration, info);
	return B_OK;
}


status_t
BRoster::GetAppInfo(entry_ref* ref, app_info* info) const
{
	if (ref == NULL || info == NULL)
		return B_BAD_VALUE;
	team_id team = TeamFor(ref);
	if (team < 0)
		return B_ERROR;
	// The registration is read a second time, so an application that quits in between gives
	// B_BAD_TEAM_ID rather than B_ERROR.
	return GetRunningAppInfo(team, info);
}


status_t
BRoster::GetRunningAppInfo(team_id team, app_info* info) const
{
	if (info == NULL)
		return B_BAD_VALUE;
	AppRegistration registration;
	status_t status = FindRegistrationByTeam(team, &registration);
	if (status != B_OK)
		return status;
	FillAppInfo(registration, info);
	return B_OK;
}


status_t
BRoster::FindApp(const char* signature, entry_ref* app) const
{
	if (signature == NULL || app == NULL)
		return B_BAD_VALUE;
	std::string path;
	status_t status = FindInstalledApplication(signature, &path);
	if (status != B_OK)
		return status;
	return get_ref_for_path(path.c_str(), app);
}


// Finds the program that opens a ref: the file manager for a folder, the file itself if it is
// executable, and otherwise the preferred application named in the document's attribute.
status_t
BRoster::FindApp(entry_ref* ref, entry_ref* app) const
{
	if (ref == NULL || app == NULL)
		return B_BAD_VALUE;
	std::string path = RefPath(ref);
	std::string hostPath;
	struct stat st;
	if (path.empty() || ToHostPath(path.c_str(), hostPath) != B_OK
		|| RootStat(hostPath, &st, true) != 0)
		return B_ENTRY_NOT_FOUND;

	// Has to come before the X_OK test, because folders usually have that permission too and would
	// be taken for programs.
	if (S_ISDIR(st.st_mode))
		return FindApp(kFileManagerSignature, app);
	if (RootAccess(hostPath, X_OK) == 0) {
		*app = *ref;
		return B_OK;
	}
	// A document: the program it names as its preferred one.
	BNode node(ref);
	char signature[B_MIME_TYPE_LENGTH];
	// One byte of the buffer is kept back, so the zero written at signature[length] fits even when
	// the attribute fills the rest.
	ssize_t length = node.ReadAttr("BEOS:PREFERRED_APP", B_MIME_STRING_TYPE,
		0, signature, sizeof(signature) - 1);
	if (length <= 0)
		return B_LAUNCH_FAILED_NO_PREFERRED_APP;
	signature[length] = '\0';
	// The reason for the failed search is replaced, so the caller can tell that the document does
	// name a program but that it was not found.
	if (FindApp(signature, app) != B_OK)
		return B_LAUNCH_FAILED_FILES_APP_NOT_FOUND;
	return B_OK;
}


status_t
BRoster::Broadcast(BMessage* message) const
{
	// Replies go to this application.
	return Broadcast(message, be_app_messenger);
}


status_t
BRoster::Broadcast(BMessage* message, BMessenger replyTo) const
{
	if (message == NULL)
		return B_BAD_VALUE;
	std::vector<AppRegistration> list;
	ReadRegistrations(&list);
	// The sender gets the message too if it is registered. The timeout applies to each target in
	// turn, so three stalled applications can take about three seconds in all. Failed sends are
	// not reported; the result is B_OK regardless.
	for (const AppRegistration& registration : list) {
		BMessenger target = MessengerAccess::Make(registration.team,
			registration.looperToken, kPreferredHandler);
		// A stalled application does not hold up the others.
		target.SendMessage(message, replyTo, 1000000);
	}
	return B_OK;
}


status_t
BRoster::StartWatching(BMessenger target, uint32 events) const
{
	return AddWatcher(target, events);
}


status_t
BRoster::StopWatching(BMessenger target) const
{
	return RemoveWatcher(target);
}


// #pragma mark - Launching


static status_t
LaunchByPath(const std::string& path, LaunchRequest& request, team_id* team)
{
	request.path = path;
	return LaunchProgram(request, team);
}


// Appends copies, so the caller keeps its messages and the list. The single message comes first,
// then the list in its order; NULL items are skipped.
static void
AddMessages(LaunchRequest& request, const BMessage* message,
	const BList* messageList)
{
	if (message != NULL)
		request.messages.push_back(*message);
	if (messageList != NULL) {
		for (int32 i = 0; i < messageList->CountItems(); i++) {
			const BMessage* item = (const BMessage*)messageList->ItemAt(i);
			if (item != NULL)
				request.messages.push_back(*item);
		}
	}
}


// Resolves the signature to a path first. If nothing is found, the error is returned and no
// process is started.
static status_t
LaunchSignature(const char* signature, LaunchRequest& request, team_id* team)
{
	if (signature == NULL)
		return B_BAD_VALUE;
	std::string path;
	status_t status = FindInstalledApplication(signature, &path);
	if (status != B_OK)
		return status;
	return LaunchByPath(path, request, team);
}


// A program starts itself; a document or folder starts the program that
// opens it, which gets the ref in B_REFS_RECEIVED.
static status_t
LaunchRef(const entry_ref* ref, LaunchRequest& request, team_id* team)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	entry_ref app;
	// FindApp() takes a non-const ref but only reads it, so the cast changes nothing for the
	// caller.
	status_t status = be_roster->FindApp(const_cast<entry_ref*>(ref), &app);
	if (status != B_OK)
		return status;
	// FindApp() copies the ref of a program unchanged, so a difference means that another program
	// opens it. The refs message goes in front of the caller's messages and is therefore delivered
	// before them.
	if (app != *ref) {
		BMessage refs(B_REFS_RECEIVED);
		refs.AddRef("refs", ref);
		request.messages.insert(request.messages.begin(), refs);
	}
	return LaunchByPath(RefPath(&app), request, team);
}


status_t
BRoster::Launch(const char* signature, BMessage* initialMessage,
	team_id* team) const
{
	LaunchRequest request;
	// hasArgs stays false, so an instance that already runs gets the message without a
	// B_ARGV_RECEIVED.
	AddMessages(request, initialMessage, NULL);
	return LaunchSignature(signature, request, team);
}


status_t
BRoster::Launch(const char* signature, BList* messageList,
	team_id* team) const
{
	LaunchRequest request;
	AddMessages(request, NULL, messageList);
	return LaunchSignature(signature, request, team);
}


status_t
BRoster::Launch(const char* signature, int argc, char** args,
	team_id* team) const
{
	// args may be NULL only when argc is 0.
	if (argc < 0 || (argc > 0 && args == NULL))
		return B_BAD_VALUE;
	LaunchRequest request;
	// With no arguments a running instance gets no B_ARGV_RECEIVED at all, not one with just the
	// program path.
	request.hasArgs = argc > 0;
	// args must not begin with the program path, as LaunchProgram() puts that in front. A NULL
	// argument becomes an empty one so the others keep their places: "a", NULL, "b" is passed as
	// "a", "", "b".
	for (int i = 0; i < argc; i++)
		request.args.push_back(args[i] != NULL ? args[i] : "");
	return LaunchSignature(signature, request, team);
}


status_t
BRoster::Launch(const entry_ref* ref, const BMessage* initialMessage,
	team_id* team) const
{
	LaunchRequest request;
	AddMessages(request, initialMessage, NULL);
	return LaunchRef(ref, request, team);
}


status_t
BRoster::Launch(const entry_ref* ref, const BList* messageList,
	team_id* team) const
{
	LaunchRequest request;
	AddMessages(request, NULL, messageList);
	return LaunchRef(ref, request, team);
}


status_t
BRoster::Launch(const entry_ref* ref, int argc, const char* const* args,
	team_id* team) const
{
	if (argc < 0 || (argc > 0 && args == NULL))
		return B_BAD_VALUE;
	LaunchRequest request;
	request.hasArgs = argc > 0;
	for (int i = 0; i < argc; i++)
		request.args.push_back(args[i] != NULL ? args[i] : "");
	// If ref is a document, the arguments go to the program that opens it, which also gets the ref
	// as a message.
	return LaunchRef(ref, request, team);
}
