/*
 * Names a message target by four numbers (team, looper token, handler token, flags) instead of
 * pointers, so a messenger can be copied, compared and kept after its target is gone. The
 * constructors fill them from an application's registration or from a live handler or looper; when
 * that fails the team stays -1, which the other methods take as unset. For local targets the
 * tokens are looked up anew in the LooperList, under its mutex, whenever a pointer is needed.
 * Sending checks its arguments here and then goes through SendToTarget(), or through SendAndWait()
 * when a reply is wanted.
 */
#include <Messenger.h>

#include <Application.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>

#include <memory>

#include "Send.h"
#include "Tokens.h"
#include "../looper/LooperAccess.h"
#include "../looper/LooperList.h"
#include "../looper/LooperLock.h"
#include "../roster/Registrations.h"
#include "../transport/Transport.h"

using namespace BPrivate;


BMessenger::BMessenger()
	:
	fTeam(-1),
	fLooperToken(kNoToken),
	fHandlerToken(kNoToken),
	fFlags(0)
{
}


BMessenger::BMessenger(const char* signature, team_id team, status_t* result)
	:
	BMessenger()
{
	status_t status = B_BAD_VALUE;
	if (signature != NULL) {
		AppRegistration registration;
		status = FindRegistration(signature, team, &registration);
		if (status == B_OK) {
			fTeam = registration.team;
			fLooperToken = registration.looperToken;
			// A registration names no handler, so the choice is left to the looper.
			fHandlerToken = kPreferredHandler;
		}
	}
	if (result != NULL)
		*result = status;
}


// With a handler given, the looper serves only as a cross-check: it must be the handler's owner,
// or the result is B_MISMATCHED_VALUES. A looper alone selects its preferred handler.
BMessenger::BMessenger(const BHandler* handler, const BLooper* looper,
	status_t* result)
	:
	BMessenger()
{
	status_t status = B_OK;
	if (handler == NULL && looper == NULL)
		status = B_BAD_VALUE;
	else if (handler != NULL) {
		// Held while the owner is read and both tokens are copied, so they belong to one state of
		// the list.
		std::lock_guard<std::mutex> locker(LooperList::Default().Mutex());
		BLooper* owner = HandlerAccess::Looper(handler);
		if (owner == NULL)
			status = B_BAD_HANDLER;
		else if (looper != NULL && looper != owner)
			status = B_MISMATCHED_VALUES;
		else {
			fTeam = CurrentTeam();
			fLooperToken = HandlerAccess::Token(owner);
			fHandlerToken = HandlerAccess::Token(handler);
		}
	} else {
		std::lock_guard<std::mutex> locker(LooperList::Default().Mutex());
		// The list is asked about the pointer before the looper's token is read from it.
		if (!LooperList::Default().IsLooperLocked(looper))
			status = B_BAD_VALUE;
		else {
			fTeam = CurrentTeam();
			fLooperToken = HandlerAccess::Token(looper);
			fHandlerToken = kPreferredHandler;
		}
	}
	if (result != NULL)
		*result = status;
}


BMessenger::BMessenger(const BMessenger& other)
	:
	fTeam(other.fTeam),
	fLooperToken(other.fLooperToken),
	fHandlerToken(other.fHandlerToken),
	fFlags(other.fFlags)
{
}


BMessenger::~BMessenger()
{
}


BMessenger&
BMessenger::operator=(const BMessenger& other)
{
	fTeam = other.fTeam;
	fLooperToken = other.fLooperToken;
	fHandlerToken = other.fHandlerToken;
	fFlags = other.fFlags;
	return *this;
}


bool
BMessenger::operator==(const BMessenger& other) const
{
	return fTeam == other.fTeam && fLooperToken == other.fLooperToken
		&& fHandlerToken == other.fHandlerToken && fFlags == other.fFlags;
}


bool
BMessenger::IsTargetLocal() const
{
	// The first test keeps an unset messenger, with team -1, from ever counting as local.
	return fTeam >= 0 && fTeam == CurrentTeam();
}


// A NULL handler with a looper set is a normal result: the handler token is negative, or the
// handler is gone or belongs to another looper now. Remote targets and reply slots give NULL for
// both.
BHandler*
BMessenger::Target(BLooper** looper) const
{
	BLooper* foundLooper = NULL;
	BHandler* handler = NULL;
	if (IsTargetLocal() && (fFlags & kReplySlotTarget) == 0) {
		std::lock_guard<std::mutex> locker(LooperList::Default().Mutex());
		foundLooper = LooperList::Default().LooperLocked(fLooperToken);
		if (foundLooper != NULL && fHandlerToken >= 0) {
			handler = LooperList::Default().HandlerLocked(fHandlerToken);
			if (handler != NULL
				&& HandlerAccess::Looper(handler) != foundLooper)
				handler = NULL;
		}
	}
	if (looper != NULL)
		*looper = foundLooper;
	return handler;
}


bool
BMessenger::LockTarget() const
{
	return LockTargetWithTimeout(B_INFINITE_TIMEOUT) == B_OK;
}


// On B_OK the caller holds the looper's lock and has to unlock it. Target() has released the list
// mutex by the time the wait starts, so other threads can use the list meanwhile.
status_t
BMessenger::LockTargetWithTimeout(bigtime_t timeout) const
{
	BLooper* looper;
	Target(&looper);
	if (looper == NULL)
		return B_BAD_VALUE;
	status_t status = looper->LockWithTimeout(timeout);
	if (status != B_OK)
		return status;
	// The looper might have been replaced while we waited.
	BLooper* again;
	Target(&again);
	// The lock was already obtained, so it must be given back before failing.
	if (again != looper) {
		looper->Unlock();
		return B_BAD_VALUE;
	}
	return B_OK;
}


// #pragma mark - Sending


static BMessenger
DefaultReplyTarget(BHandler* replyTo)
{
	if (replyTo != NULL)
		return BMessenger(replyTo);
	return be_app_messenger;
}


status_t
BMessenger::SendMessage(uint32 command, BHandler* replyTo) const
{
	BMessage message(command);
	return SendMessage(&message, replyTo, B_INFINITE_TIMEOUT);
}


status_t
BMessenger::SendMessage(BMessage* message, BHandler* replyTo,
	bigtime_t timeout) const
{
	return SendMessage(message, DefaultReplyTarget(replyTo), timeout);
}


status_t
BMessenger::SendMessage(BMessage* message, BMessenger replyTo,
	bigtime_t timeout) const
{
	if (message == NULL)
		return B_BAD_VALUE;
	// Only an unset messenger is refused here; whether the target still exists is for
	// SendToTarget() to find out.
	if (fTeam < 0)
		return B_BAD_PORT_ID;
	Outgoing how;
	// An unset reply target becomes the application. That also covers a handler without a looper:
	// BMessenger(replyTo) fails, its team stays -1, and replies go to be_app_messenger.
	how.replyTo = MessengerAccess::Team(replyTo) >= 0
		? replyTo : be_app_messenger;
	return SendToTarget(*this, *message, how, timeout);
}


status_t
BMessenger::SendMessage(uint32 command, BMessage* reply) const
{
	BMessage message(command);
	return SendMessage(&message, reply, B_INFINITE_TIMEOUT,
		B_INFINITE_TIMEOUT);
}


status_t
BMessenger::SendMessage(BMessage* message, BMessage* reply,
	bigtime_t deliveryTimeout, bigtime_t replyTimeout) const
{
	if (message == NULL || reply == NULL)
		return B_BAD_VALUE;
	if (fTeam < 0)
		return B_BAD_PORT_ID;
	// The target's thread waiting on itself would never get the answer.
	if (IsTargetLocal()) {
		BLooper* looper;
		Target(&looper);
		// A reply slot has no looper here, so this test lets it pass.
		if (looper != NULL && looper->Thread() == find_thread(NULL))
			return B_MESSAGE_TO_SELF;
	}
	return SendAndWait(*this, *message, Outgoing(), reply, deliveryTimeout,
		replyTimeout);
}


// For a local target the tokens are looked up; for another team only its reachability is tested,
// so a true result says nothing about the looper or handler there.
bool
BMessenger::IsValid() const
{
	if (fTeam < 0)
		return false;
	if (IsTargetLocal()) {
		// Reply slots are not in the LooperList, so the lookup below would wrongly reject them.
		if ((fFlags & kReplySlotTarget) != 0)
			return true;
		std::lock_guard<std::mutex> locker(LooperList::Default().Mutex());
		BLooper* looper = LooperList::Default().LooperLocked(fLooperToken);
		if (looper == NULL)
			return false;
		// The looper is enough when the token is negative or names the looper itself, which is a
		// handler too.
		if (fHandlerToken < 0 || fHandlerToken == fLooperToken)
			return true;
		BHandler* handler = LooperList::Default().HandlerLocked(fHandlerToken);
		return handler != NULL && HandlerAccess::Looper(handler) == looper;
	}
	return IsTeamReachable(fTeam);
}


team_id
BMessenger::Team() const
{
	return fTeam;
}


// Compares team, looper, handler and flags in that order, the first difference deciding: team 3
// with looper 9 sorts before team 4 with looper 1. These are the fields operator== uses, so two
// messengers are equal exactly when neither is less, as sorted containers require.
bool
operator<(const BMessenger& a, const BMessenger& b)
{
	using M = MessengerAccess;
	if (M::Team(a) != M::Team(b))
		return M::Team(a) < M::Team(b);
	if (M::Looper(a) != M::Looper(b))
		return M::Looper(a) < M::Looper(b);
	if (M::Handler(a) != M::Handler(b))
		return M::Handler(a) < M::Handler(b);
	return M::Flags(a) < M::Flags(b);
}


bool
operator!=(const BMessenger& a, const BMessenger& b)
{
	return !(a == b);
}
