/*
 * Keeps a table, under one lock, of the replies that synchronous senders wait for. A sender calls
 * Open() and sends its request with the token as the reply address. It then calls Bind() if the
 * request left over a connection and ends with Wait(), or with Close() if sending failed.
 * Deliver() and FailConnection() fill the slot from the receiving side and wake the sender through
 * its Waiter.
 */
#include "ReplySlots.h"

#include <AppDefs.h>
#include <Message.h>

#include <new>

#include "../transport/Transport.h"

namespace BPrivate {

ReplySlots&
ReplySlots::Default()
{
	static ReplySlots* slots = new ReplySlots;
	return *slots;
}


int32
ReplySlots::Open()
{
	std::lock_guard<std::mutex> locker(fLock);
	int32 token = fNextToken++;
	Slot& slot = fSlots[token];
	slot.waiter.reset(new Waiter);
	return token;
}


void
ReplySlots::Bind(int32 token, Connection* connection)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		auto found = fSlots.find(token);
		if (found == fSlots.end())
			return;
		found->second.connection = connection;
	}
	// It may have closed before it was known here.
	if (!connection->IsOpen())
		FailConnection(connection);
}


status_t
ReplySlots::Wait(int32 token, bigtime_t timeout, BMessage** reply)
{
	bigtime_t deadline = timeout == B_INFINITE_TIMEOUT
		? B_INFINITE_TIMEOUT : system_time() + timeout;
	// Used below without the lock. It stays valid because just Wait() and Close() erase slots, so
	// a token must have a single waiter and must not be closed meanwhile.
	Waiter* waiter;
	{
		std::lock_guard<std::mutex> locker(fLock);
		auto found = fSlots.find(token);
		if (found == fSlots.end())
			return B_BAD_VALUE;
		waiter = found->second.waiter.get();
	}

	std::unique_ptr<BMessage> answer;
	// With a timeout of 0 the first look is also the last: a reply already there is taken, and
	// nothing blocks.
	bool last = timeout <= 0;
	while (true) {
		{
			std::lock_guard<std::mutex> locker(fLock);
			auto found = fSlots.find(token);
			if (found->second.reply || last) {
				answer = std::move(found->second.reply);
				fSlots.erase(found);
				break;
			}
		}
		// Woken by the reply, or the time is up: one more look.
		if (Reception::Default().Wait(waiter, deadline) != B_OK)
			last = true;
	}
	if (!answer)
		return timeout <= 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
	*reply = answer.release();
	return B_OK;
}


void
ReplySlots::Close(int32 token)
{
	// Declared before the lock guard, so that an unread reply is destroyed after fLock is
	// released.
	std::unique_ptr<BMessage> reply;
	std::lock_guard<std::mutex> locker(fLock);
	auto found = fSlots.find(token);
	if (found == fSlots.end())
		return;
	reply = std::move(found->second.reply);
	fSlots.erase(found);
}


status_t
ReplySlots::Deliver(int32 token, BMessage* reply)
{
	std::lock_guard<std::mutex> locker(fLock);
	auto found = fSlots.find(token);
	if (found == fSlots.end() || found->second.reply)
		return B_BAD_PORT_ID;
	found->second.reply.reset(reply);
	_Arrived(found->second);
	return B_OK;
}


void
ReplySlots::FailConnection(Connection* connection)
{
	std::lock_guard<std::mutex> locker(fLock);
	for (auto& entry : fSlots) {
		Slot& slot = entry.second;
		// A slot that has its reply keeps it, even if the connection closes before the sender
		// looks.
		if (slot.connection == connection && !slot.reply) {
			slot.reply.reset(new(std::nothrow) BMessage(B_NO_REPLY));
			_Arrived(slot);
		}
	}
}


void
ReplySlots::_Arrived(Slot& slot)
{
	Reception::Default().Wake(slot.waiter.get());
}

}
