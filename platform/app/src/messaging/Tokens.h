// How messengers and delivered messages name their targets.
//
// Every handler of a program has a token of its own, never reused while the
// program runs. A messenger is (team, looper token, handler token, flags):
// the handler token is a handler of that looper, or kPreferredHandler for
// whatever the looper prefers when the message arrives. A messenger with
// kReplySlotTarget names a waiting synchronous sender instead of a looper.
#ifndef _VX_TOKENS_H
#define _VX_TOKENS_H

#include <Messenger.h>

namespace BPrivate {

static const int32 kNoToken = -1;
static const int32 kPreferredHandler = -2;

enum {
	kReplySlotTarget = 0x1
};

class MessengerAccess {
public:
	static BMessenger Make(team_id team, int32 looper, int32 handler,
		uint32 flags = 0)
	{
		BMessenger messenger;
		messenger.fTeam = team;
		messenger.fLooperToken = looper;
		messenger.fHandlerToken = handler;
		messenger.fFlags = flags;
		return messenger;
	}

	static team_id Team(const BMessenger& m) { return m.fTeam; }
	static int32 Looper(const BMessenger& m) { return m.fLooperToken; }
	static int32 Handler(const BMessenger& m) { return m.fHandlerToken; }
	static uint32 Flags(const BMessenger& m) { return m.fFlags; }
	static bool IsReplySlot(const BMessenger& m)
		{ return (m.fFlags & kReplySlotTarget) != 0; }
};

// This program's team (its process id).
team_id CurrentTeam();

}

#endif
