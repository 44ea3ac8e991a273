#include "ReplySlots.h"

#include <AppDefs.h>
#include <Message.h>

#include <chrono>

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
	fSlots[token] = Slot{NULL, NULL};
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
	std::unique_lock<std::mutex> locker(fLock);
	auto found = fSlots.find(token);
	if (found == fSlots.end())
		return B_BAD_VALUE;
	auto arrived = [&] { return fSlots[token].reply != NULL; };
	if (timeout == B_INFINITE_TIMEOUT)
		fArrived.wait(locker, arrived);
	else if (timeout > 0)
		fArrived.wait_for(locker, std::chrono::microseconds(timeout), arrived);

	std::unique_ptr<BMessage> answer = std::move(fSlots[token].reply);
	fSlots.erase(token);
	if (!answer)
		return timeout <= 0 ? B_WOULD_BLOCK : B_TIMED_OUT;
	*reply = answer.release();
	return B_OK;
}


void
ReplySlots::Close(int32 token)
{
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
	{
		std::lock_guard<std::mutex> locker(fLock);
		auto found = fSlots.find(token);
		if (found == fSlots.end() || found->second.reply)
			return B_BAD_PORT_ID;
		found->second.reply.reset(reply);
	}
	fArrived.notify_all();
	return B_OK;
}


void
ReplySlots::FailConnection(Connection* connection)
{
	std::lock_guard<std::mutex> locker(fLock);
	bool any = false;
	for (auto& entry : fSlots) {
		if (entry.second.connection == connection && !entry.second.reply) {
			entry.second.reply.reset(new(std::nothrow) BMessage(B_NO_REPLY));
			any = true;
		}
	}
	if (any)
		fArrived.notify_all();
}

}
