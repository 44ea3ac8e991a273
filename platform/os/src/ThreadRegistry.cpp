#include "ThreadRegistry.h"

#include <string.h>
#include <unistd.h>

#include <deque>
#include <unordered_map>

namespace BPrivate {

namespace {

// Ended threads are kept for wait_for_thread() until this many more have
// ended after them.
const size_t kKeptEndedThreads = 4096;

struct Registry {
	std::unordered_map<thread_id, ThreadRef> threads;
	std::deque<std::weak_ptr<ThreadEntry>> ended;
};


Registry&
TheRegistry()
{
	// Never destroyed: detached threads may end while exit handlers run.
	static Registry* registry = new Registry;
	return *registry;
}


// Holds the record of a thread the kit did not spawn, and marks it ended
// when that thread goes.
struct CurrentHolder {
	ThreadRef entry;

	~CurrentHolder()
	{
		if (!entry || entry->kind != kAdoptedThread)
			return;
		KernelLocker locker(KernelLock());
		MarkThreadEnded(*entry, entry->exitValueSet ? entry->exitValue
			: B_OK);
	}
};

thread_local CurrentHolder tCurrent;

}	// namespace


void
CopyThreadName(char* destination, const char* name)
{
	if (name == nullptr)
		name = "";
	size_t length = strnlen(name, B_OS_NAME_LENGTH - 1);
	// Never cut a UTF-8 character in two
	if (name[length] != '\0') {
		while (length > 0 && ((uint8)name[length] & 0xc0) == 0x80)
			length--;
	}
	memcpy(destination, name, length);
	destination[length] = '\0';
}


ThreadRef
LookUpThread(thread_id id)
{
	if (id == gettid()) {
		CurrentThread();
		return tCurrent.entry;
	}
	Registry& registry = TheRegistry();
	auto found = registry.threads.find(id);
	if (found == registry.threads.end())
		return nullptr;
	return found->second;
}


void
RegisterThread(const ThreadRef& entry)
{
	// Linux reuses ids only after it ran through all others; a record of an
	// ended thread with the same id is then long stale.
	TheRegistry().threads[entry->id] = entry;
}


void
MarkThreadEnded(ThreadEntry& entry, status_t exitValue)
{
	if (entry.ended)
		return;
	entry.ended = true;
	entry.state = B_THREAD_RUNNING;
	entry.exitValue = exitValue;
	entry.hasData = false;
	entry.data.clear();
	entry.data.shrink_to_fit();
	entry.endedCondition.notify_all();
	entry.dataTaken.notify_all();

	Registry& registry = TheRegistry();
	auto found = registry.threads.find(entry.id);
	if (found == registry.threads.end() || found->second.get() != &entry)
		return;
	registry.ended.push_back(found->second);
	while (registry.ended.size() > kKeptEndedThreads) {
		ThreadRef old = registry.ended.front().lock();
		registry.ended.pop_front();
		if (!old)
			continue;
		auto stale = registry.threads.find(old->id);
		if (stale != registry.threads.end() && stale->second == old)
			registry.threads.erase(stale);
	}
}


std::vector<ThreadRef>
LiveThreads()
{
	std::vector<ThreadRef> live;
	for (auto& [id, entry] : TheRegistry().threads) {
		if (!entry->ended)
			live.push_back(entry);
	}
	return live;
}


ThreadEntry&
CurrentThread()
{
	if (tCurrent.entry)
		return *tCurrent.entry;

	ThreadRef entry = std::make_shared<ThreadEntry>();
	entry->id = gettid();
	entry->kind = kAdoptedThread;
	entry->handle = pthread_self();
	entry->started = true;
	if (entry->id == getpid()) {
		// The main thread carries the program's name, as the platform's does
		char name[B_OS_NAME_LENGTH] = {};
		if (pthread_getname_np(entry->handle, name, sizeof(name)) != 0)
			strcpy(name, "main thread");
		CopyThreadName(entry->name, name);
	} else if (pthread_getname_np(entry->handle, entry->name,
			sizeof(entry->name)) != 0) {
		strcpy(entry->name, "thread");
	}
	pthread_attr_t attributes;
	if (pthread_getattr_np(entry->handle, &attributes) == 0) {
		void* stack;
		size_t size;
		if (pthread_attr_getstack(&attributes, &stack, &size) == 0) {
			entry->stackBase = stack;
			entry->stackEnd = (char*)stack + size;
		}
		pthread_attr_destroy(&attributes);
	}
	RegisterThread(entry);
	tCurrent.entry = entry;
	return *entry;
}


void
SetCurrentThread(const ThreadRef& entry)
{
	tCurrent.entry = entry;
}


void
ExitKilledThread(KernelLocker& locker)
{
	locker.unlock();
	pthread_exit(nullptr);
}

}
