// Where synchronous senders wait for their first reply. A slot takes one
// reply; later ones, and replies after the sender gave up, are dropped.
// While it waits, a sender may read the program's connections itself (see
// Reception.h), so that its reply comes to it without a hand-over.
#ifndef _VX_REPLY_SLOTS_H
#define _VX_REPLY_SLOTS_H

#include <OS.h>

#include <map>
#include <memory>
#include <mutex>

#include "../transport/Reception.h"

class BMessage;

namespace BPrivate {

class Connection;

class ReplySlots {
public:
	static	ReplySlots&			Default();

			int32				Open();
	// The request went out on that connection: if it closes, no reply
	// comes.
			void				Bind(int32 token, Connection* connection);
	// Waits for the reply and closes the slot: B_OK with the reply, or
	// B_TIMED_OUT (B_WOULD_BLOCK for a zero timeout).
			status_t			Wait(int32 token, bigtime_t timeout,
									BMessage** reply);
			void				Close(int32 token);

	// Takes the reply over on B_OK; B_BAD_PORT_ID when nobody waits.
			status_t			Deliver(int32 token, BMessage* reply);
	// Every sender waiting for an answer over that connection gets
	// B_NO_REPLY.
			void				FailConnection(Connection* connection);

private:
	struct Slot {
		Connection*				connection = NULL;
		std::unique_ptr<BMessage> reply;
		std::unique_ptr<Waiter>	waiter;
	};

			// Wakes the slot's sender; with fLock held, so that the slot
			// and its waiter stay while it is woken.
			void				_Arrived(Slot& slot);

			std::mutex			fLock;
			int32				fNextToken = 1;
			std::map<int32, Slot> fSlots;
};

}

#endif
