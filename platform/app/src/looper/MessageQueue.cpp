#include <MessageQueue.h>

#include <Message.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace BPrivate {

struct MessageQueueData {
	std::recursive_mutex		mutex;
	std::condition_variable_any	added;
	std::deque<BMessage*>		messages;
	std::atomic<thread_id>		owner{-1};
	int32						ownerCount = 0;
};

}

using BPrivate::MessageQueueData;


BMessageQueue::BMessageQueue()
	:
	fData(new MessageQueueData)
{
}


BMessageQueue::~BMessageQueue()
{
	for (BMessage* message : fData->messages)
		delete message;
	delete fData;
}


void
BMessageQueue::AddMessage(BMessage* message)
{
	if (message == NULL)
		return;
	{
		std::lock_guard<std::recursive_mutex> locker(fData->mutex);
		fData->messages.push_back(message);
	}
	// Woken outside the lock, the looper does not wait for it at once.
	fData->added.notify_one();
}


void
BMessageQueue::RemoveMessage(BMessage* message)
{
	std::lock_guard<std::recursive_mutex> locker(fData->mutex);
	for (auto i = fData->messages.begin(); i != fData->messages.end(); i++) {
		if (*i == message) {
			fData->messages.erase(i);
			return;
		}
	}
}


int32
BMessageQueue::CountMessages() const
{
	std::lock_guard<std::recursive_mutex> locker(fData->mutex);
	return (int32)fData->messages.size();
}


bool
BMessageQueue::IsEmpty() const
{
	return CountMessages() == 0;
}


BMessage*
BMessageQueue::FindMessage(int32 index) const
{
	std::lock_guard<std::recursive_mutex> locker(fData->mutex);
	if (index < 0 || index >= (int32)fData->messages.size())
		return NULL;
	return fData->messages[index];
}


BMessage*
BMessageQueue::FindMessage(uint32 what, int32 index) const
{
	std::lock_guard<std::recursive_mutex> locker(fData->mutex);
	for (BMessage* message : fData->messages) {
		if (message->what == what && index-- == 0)
			return message;
	}
	return NULL;
}


bool
BMessageQueue::Lock()
{
	fData->mutex.lock();
	fData->owner = find_thread(NULL);
	fData->ownerCount++;
	return true;
}


void
BMessageQueue::Unlock()
{
	if (fData->owner != find_thread(NULL))
		return;
	if (--fData->ownerCount == 0)
		fData->owner = -1;
	fData->mutex.unlock();
}


bool
BMessageQueue::IsLocked() const
{
	return fData->owner == find_thread(NULL);
}


BMessage*
BMessageQueue::NextMessage()
{
	std::lock_guard<std::recursive_mutex> locker(fData->mutex);
	if (fData->messages.empty())
		return NULL;
	BMessage* message = fData->messages.front();
	fData->messages.pop_front();
	return message;
}


BMessage*
BMessageQueue::_WaitForMessage(bigtime_t timeout)
{
	std::unique_lock<std::recursive_mutex> locker(fData->mutex);
	auto ready = [this] { return !fData->messages.empty(); };
	if (timeout == B_INFINITE_TIMEOUT)
		fData->added.wait(locker, ready);
	else if (!fData->added.wait_for(locker, std::chrono::microseconds(timeout),
			ready))
		return NULL;
	BMessage* message = fData->messages.front();
	fData->messages.pop_front();
	return message;
}
