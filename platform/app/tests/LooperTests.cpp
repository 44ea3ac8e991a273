// Loopers: order, locking from any thread, quitting, filters and the
// handler chain.
#include <gtest/gtest.h>

#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <MessageFilter.h>
#include <Messenger.h>
#include <OS.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Records what arrives; a message 'wait' blocks the looper for "block" µs.
class RecordingLooper : public BLooper {
public:
	RecordingLooper(std::atomic<bool>* deleted = NULL)
		:
		BLooper("recording looper"),
		fDeleted(deleted)
	{
	}

	~RecordingLooper()
	{
		if (fDeleted != NULL)
			*fDeleted = true;
	}

	virtual void MessageReceived(BMessage* message)
	{
		if (message->what == 'wait') {
			int64 block = 0;
			message->FindInt64("block", &block);
			snooze(block);
		}
		if (message->what == 'quit') {
			Quit();
			// The looper lives on until this message is handled.
			Record(message);
			return;
		}
		Record(message);
	}

	void Record(BMessage* message)
	{
		std::lock_guard<std::mutex> locker(fLock);
		int32 index = -1;
		message->FindInt32("index", &index);
		fSeen.push_back({message->what, index, find_thread(NULL)});
		fArrived.notify_all();
	}

	// Waits until "count" messages were recorded.
	bool WaitFor(size_t count, bigtime_t timeout = 10000000)
	{
		std::unique_lock<std::mutex> locker(fLock);
		return fArrived.wait_for(locker, std::chrono::microseconds(timeout),
			[&] { return fSeen.size() >= count; });
	}

	struct Seen {
		uint32 what;
		int32 index;
		thread_id thread;
	};

	std::vector<Seen> SeenCopy()
	{
		std::lock_guard<std::mutex> locker(fLock);
		return fSeen;
	}

	bool fQuitAllowed = true;

	virtual bool QuitRequested() { return fQuitAllowed; }

private:
	std::atomic<bool>* fDeleted;
	std::mutex fLock;
	std::condition_variable fArrived;
	std::vector<Seen> fSeen;
};


// A BMessage of one int64 field, for brevity.
BMessage
Blocking(bigtime_t block)
{
	BMessage message('wait');
	message.AddInt64("block", block);
	return message;
}


void
QuitLooper(BLooper* looper)
{
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
}

}


TEST(Looper, MessagesPostedBeforeRunArriveInOrderOnItsThread)
{
	RecordingLooper* looper = new RecordingLooper;
	for (int32 i = 0; i < 5; i++) {
		BMessage message('erly');
		message.AddInt32("index", i);
		ASSERT_EQ(looper->PostMessage(&message), B_OK);
	}
	thread_id thread = looper->Run();
	ASSERT_GE(thread, 0);
	EXPECT_EQ(looper->Thread(), thread);
	ASSERT_TRUE(looper->WaitFor(5));
	std::vector<RecordingLooper::Seen> seen = looper->SeenCopy();
	for (int32 i = 0; i < 5; i++) {
		EXPECT_EQ(seen[i].index, i);
		EXPECT_EQ(seen[i].thread, thread);
	}
	EXPECT_EQ(BLooper::LooperForThread(thread), looper);
	QuitLooper(looper);
}


TEST(Looper, BlockedLooperKeepsLaterMessagesInOrder)
{
	RecordingLooper* looper = new RecordingLooper;
	looper->Run();
	BMessage block = Blocking(2000000);
	bigtime_t start = system_time();
	ASSERT_EQ(looper->PostMessage(&block), B_OK);

	// Three threads post while the looper is blocked; each one's messages
	// must come in the order it posted them, after the blocking one.
	const int32 kPerThread = 300;
	std::vector<std::thread> posters;
	for (int32 t = 0; t < 3; t++) {
		posters.emplace_back([=] {
			for (int32 i = 0; i < kPerThread; i++) {
				BMessage message('p0' + t);
				message.AddInt32("index", i);
				EXPECT_EQ(looper->PostMessage(&message), B_OK);
			}
		});
	}
	for (std::thread& poster : posters)
		poster.join();
	EXPECT_LT(system_time() - start, 2000000) << "posting waited";

	ASSERT_TRUE(looper->WaitFor(1 + 3 * kPerThread));
	EXPECT_GE(system_time() - start, 2000000);
	std::vector<RecordingLooper::Seen> seen = looper->SeenCopy();
	EXPECT_EQ(seen[0].what, (uint32)'wait');
	int32 next[3] = {0, 0, 0};
	for (size_t i = 1; i < seen.size(); i++) {
		int32 t = seen[i].what - 'p0';
		ASSERT_GE(t, 0);
		ASSERT_LT(t, 3);
		EXPECT_EQ(seen[i].index, next[t]++);
	}
	QuitLooper(looper);
}


TEST(Looper, LockIsRecursiveFromAnyThreadAndTimesOut)
{
	RecordingLooper* looper = new RecordingLooper;
	// A new looper belongs to its maker until it runs.
	EXPECT_TRUE(looper->IsLocked());
	looper->Run();
	EXPECT_FALSE(looper->IsLocked());

	ASSERT_TRUE(looper->Lock());
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(looper->CountLocks(), 2);
	EXPECT_EQ(looper->LockingThread(), find_thread(NULL));

	std::atomic<status_t> zero(B_OK), timed(B_OK), later(B_ERROR);
	std::atomic<bool> timedBack(false);
	std::thread other([&] {
		zero = looper->LockWithTimeout(0);
		bigtime_t start = system_time();
		timed = looper->LockWithTimeout(50000);
		EXPECT_GE(system_time() - start, 50000);
		timedBack = true;
		later = looper->LockWithTimeout(60000000);
		if (later == B_OK) {
			EXPECT_TRUE(looper->IsLocked());
			looper->Unlock();
		}
	});
	// The other thread's timed lock comes back on its own; only then is the
	// lock let go (a busy machine can hold that thread up for long)
	bigtime_t deadline = system_time() + 20000000;
	while (!timedBack && system_time() < deadline)
		snooze(1000);
	EXPECT_TRUE(timedBack);
	EXPECT_EQ(zero, B_WOULD_BLOCK);
	EXPECT_EQ(timed, B_TIMED_OUT);
	looper->Unlock();
	EXPECT_TRUE(looper->IsLocked());
	looper->Unlock();
	other.join();
	EXPECT_EQ(later, B_OK);
	EXPECT_EQ(looper->LockingThread(), -1);

	// The lock keeps the looper's own thread out: nothing is handled while
	// another thread holds it.
	ASSERT_TRUE(looper->Lock());
	looper->PostMessage('held');
	EXPECT_FALSE(looper->WaitFor(1, 100000));
	looper->Unlock();
	EXPECT_TRUE(looper->WaitFor(1));
	QuitLooper(looper);
}


TEST(Looper, QuitFromAnotherThreadDeletesIt)
{
	std::atomic<bool> deleted(false);
	RecordingLooper* looper = new RecordingLooper(&deleted);
	thread_id thread = looper->Run();
	looper->PostMessage('one ');
	ASSERT_TRUE(looper->Lock());
	looper->Quit();
	// Quit() returned after the looper's thread ended and deleted it.
	EXPECT_TRUE(deleted);
	status_t result;
	EXPECT_EQ(wait_for_thread(thread, &result), B_OK);
}


TEST(Looper, LockWaitingWhileTheLooperQuitsFails)
{
	// The looper quits while another thread waits for its lock: the wait
	// ends in failure instead of blocking on a looper that is gone.
	struct Quitter : BLooper {
		void MessageReceived(BMessage* message)
		{
			if (message->what != 'quit')
				return;
			release_sem(inHandler);
			snooze(200000);
			Quit();
		}
		sem_id inHandler = create_sem(0, "in handler");
	};
	Quitter* looper = new Quitter;
	sem_id inHandler = looper->inHandler;
	thread_id thread = looper->Run();
	looper->PostMessage('quit');
	ASSERT_EQ(acquire_sem(inHandler), B_OK);
	bigtime_t start = system_time();
	EXPECT_FALSE(looper->Lock());
	EXPECT_GE(system_time() - start, 100000);
	status_t result;
	EXPECT_EQ(wait_for_thread(thread, &result), B_OK);
	delete_sem(inHandler);
}


TEST(Looper, QuitFromItsOwnThreadEndsAfterTheMessage)
{
	std::atomic<bool> deleted(false);
	RecordingLooper* looper = new RecordingLooper(&deleted);
	// Posted before it runs: afterwards it may be gone any time.
	looper->PostMessage('quit');
	looper->PostMessage('late');
	thread_id thread = looper->Run();
	status_t result;
	ASSERT_EQ(wait_for_thread(thread, &result), B_OK);
	EXPECT_TRUE(deleted);
}


TEST(Looper, QuitRequestedIsAskedEvenWhenHandlersDropEverything)
{
	// MessageReceived of this looper records and drops everything; the
	// looper itself still answers B_QUIT_REQUESTED.
	std::atomic<bool> deleted(false);
	RecordingLooper* looper = new RecordingLooper(&deleted);
	looper->fQuitAllowed = false;
	thread_id thread = looper->Run();

	BMessenger messenger(looper);
	BMessage reply;
	ASSERT_EQ(messenger.SendMessage(B_QUIT_REQUESTED, &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)B_REPLY);
	bool result = true;
	EXPECT_EQ(reply.FindBool("result", &result), B_OK);
	EXPECT_FALSE(result);
	EXPECT_FALSE(deleted);
	EXPECT_TRUE(looper->SeenCopy().empty());

	ASSERT_TRUE(looper->Lock());
	looper->fQuitAllowed = true;
	looper->Unlock();
	ASSERT_EQ(looper->PostMessage(B_QUIT_REQUESTED), B_OK);
	status_t exitValue;
	ASSERT_EQ(wait_for_thread(thread, &exitValue), B_OK);
	EXPECT_TRUE(deleted);
}


TEST(Looper, HandlersPreferredHandlerAndTheChain)
{
	RecordingLooper* looper = new RecordingLooper;
	struct Forwarder : BHandler {
		Forwarder() : BHandler("forwarder") {}
		void MessageReceived(BMessage* message)
		{
			if (message->what == 'mine')
				mine++;
			else
				BHandler::MessageReceived(message);
		}
		int mine = 0;
	};
	Forwarder* handler = new Forwarder;
	looper->AddHandler(handler);
	EXPECT_EQ(handler->Looper(), looper);
	EXPECT_EQ(handler->NextHandler(), looper);
	EXPECT_EQ(looper->CountHandlers(), 2);
	looper->Run();

	// To the handler; what it does not handle goes on to the looper.
	ASSERT_EQ(looper->PostMessage('mine', handler), B_OK);
	ASSERT_EQ(looper->PostMessage('pass', handler), B_OK);
	// No handler: the preferred one.
	ASSERT_TRUE(looper->Lock());
	looper->SetPreferredHandler(handler);
	looper->Unlock();
	BMessage toPreferred('mine');
	ASSERT_EQ(looper->PostMessage(&toPreferred, NULL), B_OK);
	ASSERT_TRUE(looper->WaitFor(1));
	snooze(50000);
	ASSERT_TRUE(looper->Lock());
	EXPECT_EQ(handler->mine, 2);
	EXPECT_EQ(looper->SeenCopy().size(), 1u);

	// A handler of no looper, or of another, is refused.
	BHandler stray;
	EXPECT_EQ(looper->PostMessage('x', &stray), B_MISMATCHED_VALUES);
	EXPECT_TRUE(looper->RemoveHandler(handler));
	EXPECT_EQ(looper->PreferredHandler(), (BHandler*)NULL);
	looper->Quit();
	delete handler;
}


TEST(Looper, FiltersSkipRedirectAndMatchCommands)
{
	RecordingLooper* looper = new RecordingLooper;
	struct Counter : BHandler {
		void MessageReceived(BMessage* message) { (void)message; count++; }
		std::atomic<int> count{0};
	};
	Counter* counter = new Counter;
	looper->AddHandler(counter);

	// 'skip' is dropped; 'redr' goes to the counter instead.
	looper->AddCommonFilter(new BMessageFilter('skip',
		[](BMessage*, BHandler**, BMessageFilter*) { return B_SKIP_MESSAGE; }));
	struct Redirect : BMessageFilter {
		Redirect(BHandler* to) : BMessageFilter(B_ANY_DELIVERY,
			B_LOCAL_SOURCE, 'redr'), fTo(to) {}
		filter_result Filter(BMessage*, BHandler** target)
		{
			*target = fTo;
			return B_DISPATCH_MESSAGE;
		}
		BHandler* fTo;
	};
	looper->AddCommonFilter(new Redirect(counter));
	// Filters of the handler itself: only dropped messages pass.
	counter->AddFilter(new BMessageFilter(B_PROGRAMMED_DELIVERY,
		B_ANY_SOURCE, [](BMessage* message, BHandler**, BMessageFilter*) {
			return message->what == 'drop' ? B_SKIP_MESSAGE
				: B_DISPATCH_MESSAGE;
		}));
	looper->Run();

	looper->PostMessage('skip');
	looper->PostMessage('redr');
	looper->PostMessage('drop', counter);
	looper->PostMessage('keep');
	ASSERT_TRUE(looper->WaitFor(1));
	snooze(50000);
	std::vector<RecordingLooper::Seen> seen = looper->SeenCopy();
	ASSERT_EQ(seen.size(), 1u);
	EXPECT_EQ(seen[0].what, (uint32)'keep');
	EXPECT_EQ(counter->count, 1);
	QuitLooper(looper);
	delete counter;
}


TEST(Looper, CurrentMessageCanBeDetachedAndOutlivesTheDispatch)
{
	struct Keeper : BLooper {
		void MessageReceived(BMessage* message)
		{
			EXPECT_EQ(CurrentMessage(), message);
			kept.reset(DetachCurrentMessage());
			EXPECT_EQ(CurrentMessage(), (BMessage*)NULL);
			release_sem(done);
		}
		std::unique_ptr<BMessage> kept;
		sem_id done = create_sem(0, "kept");
	};
	Keeper* looper = new Keeper;
	looper->Run();
	BMessage message('keep');
	message.AddString("text", "still here");
	looper->PostMessage(&message);
	ASSERT_EQ(acquire_sem_etc(looper->done, 1, B_RELATIVE_TIMEOUT, 5000000),
		B_OK);
	ASSERT_TRUE(looper->Lock());
	ASSERT_NE(looper->kept, nullptr);
	const char* text = NULL;
	EXPECT_EQ(looper->kept->FindString("text", &text), B_OK);
	EXPECT_STREQ(text, "still here");
	EXPECT_TRUE(looper->kept->WasDelivered());
	delete_sem(looper->done);
	looper->Quit();
}
