// Replies within one program: synchronous and asynchronous, several
// answers to one request, time-outs, and messengers' validity.
#include <gtest/gtest.h>

#include <Application.h>
#include <Handler.h>
#include <Looper.h>
#include <Message.h>
#include <MessageRunner.h>
#include <Messenger.h>
#include <OS.h>
#include <Roster.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <TempRoot.h>

#include "ProgramHelpers.h"

namespace {

// Answers 'ping' at once, 'twce' twice (the second time 300 ms later, from
// another thread, like the login server), keeps 'slow' for 300 ms and
// drops 'drop'.
class Answerer : public BLooper {
public:
	Answerer() : BLooper("answerer") {}

	virtual void MessageReceived(BMessage* message)
	{
		switch (message->what) {
			case 'ping':
			{
				// Set while the sender blocks in SendMessage() for its answer; the first
				// SendReply() clears it, so the second is refused.
				EXPECT_TRUE(message->IsSourceWaiting());
				BMessage reply('pong');
				EXPECT_EQ(message->SendReply(&reply), B_OK);
				EXPECT_FALSE(message->IsSourceWaiting());
				// A waiting sender takes one answer.
				EXPECT_EQ(message->SendReply(&reply), B_DUPLICATE_REPLY);
				break;
			}
			case 'twce':
			{
				// The sender named where the answers go.
				EXPECT_TRUE(message->ReturnAddress().IsValid());
				EXPECT_TRUE(message->ReturnAddress().IsTargetLocal());
				EXPECT_FALSE(message->IsSourceWaiting());
				EXPECT_FALSE(message->IsSourceRemote());
				BMessage first('rep1');
				EXPECT_EQ(message->SendReply(&first), B_OK);
				// Detaching takes the request from the looper, which would otherwise delete it
				// when this method returns, long before the thread answers. 'rep1' has already
				// been sent, which fixes the order.
				_Later(DetachCurrentMessage(), 'rep2', 300000);
				break;
			}
			case 'slow':
				// Being detached, the request outlives this call, so no B_NO_REPLY goes out and
				// the sender has to wait or time out.
				_Later(DetachCurrentMessage(), 'late', 300000);
				break;
			case 'drop':
				break;
			default:
				// The base class answers unknown codes with B_MESSAGE_NOT_UNDERSTOOD, which the
				// 'unkn' request relies on.
				BLooper::MessageReceived(message);
		}
	}

private:
	// Takes ownership of the request, which must already be detached; the thread deletes it after
	// replying. The delay is in microseconds.
	void _Later(BMessage* request, uint32 what, bigtime_t delay)
	{
		// Captures by value, since this call returns while the thread still sleeps and references
		// to the parameters would dangle.
		fLater.emplace_back([=] {
			snooze(delay);
			BMessage reply(what);
			request->SendReply(&reply);
			delete request;
		});
	}

public:
	// Destroying a joinable std::thread terminates the program, so each one is joined first.
	// Quitting can therefore take up to the 300 ms of a pending answer.
	~Answerer()
	{
		for (std::thread& thread : fLater)
			thread.join();
	}

private:
	// Grows only in the looper's thread, through MessageReceived(), so it needs no lock of its
	// own.
	std::vector<std::thread> fLater;
};


// Collects what reaches it, in order.
class Collector : public BLooper {
public:
	Collector() : BLooper("collector") {}

	virtual void MessageReceived(BMessage* message)
	{
		std::lock_guard<std::mutex> locker(fLock);
		Entry entry;
		// A copy, because the looper deletes the delivered message after this method returns.
		entry.message = *message;
		entry.when = system_time();
		entry.isReply = message->IsReply();
		// The previous message belongs to the delivered one, so just its code is kept; 0 stands
		// for none.
		entry.previous = message->Previous() != NULL
			? message->Previous()->what : 0;
		fEntries.push_back(entry);
		fArrived.notify_all();
	}

	struct Entry {
		BMessage message;
		bigtime_t when;
		bool isReply;
		uint32 previous;
	};

	// Returns a copy of everything collected so far, which may be more than count, or fewer after
	// a time-out, so callers check the size. A count of 0 returns at once with a snapshot.
	std::vector<Entry> WaitFor(size_t count, bigtime_t timeout = 20000000)
	{
		std::unique_lock<std::mutex> locker(fLock);
		fArrived.wait_for(locker, std::chrono::microseconds(timeout),
			[&] { return fEntries.size() >= count; });
		return fEntries;
	}

private:
	// Guards fEntries, which the looper's thread fills while the test's thread reads.
	std::mutex fLock;
	std::condition_variable fArrived;
	std::vector<Entry> fEntries;
};


void
QuitLooper(BLooper* looper)
{
	// Quit() needs the looper locked and deletes it, so no Unlock() follows and the caller's
	// pointer is dead afterwards.
	if (looper->Lock())
		looper->Quit();
}

}


TEST(Replies, SynchronousReplyKnowsItsRequest)
{
	// Loopers live on the heap because Quit() deletes them.
	Answerer* answerer = new Answerer;
	answerer->Run();
	BMessenger target(answerer);
	ASSERT_TRUE(target.IsValid());
	EXPECT_TRUE(target.IsTargetLocal());

	BMessage request('ping');
	request.AddString("text", "hello");
	BMessage reply;
	ASSERT_EQ(target.SendMessage(&request, &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)'pong');
	EXPECT_TRUE(reply.IsReply());
	ASSERT_NE(reply.Previous(), (const BMessage*)NULL);
	EXPECT_EQ(reply.Previous()->what, (uint32)'ping');
	const char* text;
	EXPECT_EQ(reply.Previous()->FindString("text", &text), B_OK);
	// The sender's own message is untouched.
	EXPECT_FALSE(request.WasDelivered());
	EXPECT_FALSE(request.IsReply());
	QuitLooper(answerer);
}


TEST(Replies, OneRequestAnsweredTwiceInOrder)
{
	Answerer* answerer = new Answerer;
	answerer->Run();
	Collector* collector = new Collector;
	collector->Run();

	bigtime_t start = system_time();
	BMessage request('twce');
	// Naming the collector as reply target makes the send asynchronous: both answers land in its
	// queue, not here.
	ASSERT_EQ(BMessenger(answerer).SendMessage(&request, collector), B_OK);
	std::vector<Collector::Entry> entries = collector->WaitFor(2);
	ASSERT_EQ(entries.size(), 2u);
	EXPECT_EQ(entries[0].message.what, (uint32)'rep1');
	EXPECT_EQ(entries[1].message.what, (uint32)'rep2');
	// The start was taken before sending, so the 300 ms delay is a true lower bound.
	EXPECT_GE(entries[1].when - start, 300000);
	for (const Collector::Entry& entry : entries) {
		EXPECT_TRUE(entry.isReply);
		EXPECT_EQ(entry.previous, (uint32)'twce');
	}
	QuitLooper(answerer);
	QuitLooper(collector);
}


TEST(Replies, TimeOutsAndRequestsDroppedUnanswered)
{
	Answerer* answerer = new Answerer;
	answerer->Run();
	BMessenger target(answerer);

	BMessage reply;
	BMessage slow('slow');
	bigtime_t start = system_time();
	// The third argument limits delivery, the fourth the wait for the answer: 50 ms against an
	// answer due after 300 ms.
	EXPECT_EQ(target.SendMessage(&slow, &reply, B_INFINITE_TIMEOUT, 50000),
		B_TIMED_OUT);
	EXPECT_GE(system_time() - start, 50000);
	EXPECT_LT(system_time() - start, 300000);

	// Unanswered and deleted: the waiting sender hears B_NO_REPLY.
	BMessage drop('drop');
	// B_OK says only that some reply came; its code tells the outcome. The late answer to 'slow'
	// may still be pending and must not turn up here.
	ASSERT_EQ(target.SendMessage(&drop, &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)B_NO_REPLY);

	// A handler that does not understand a waiting sender says so.
	BMessage unknown('unkn');
	ASSERT_EQ(target.SendMessage(&unknown, &reply), B_OK);
	EXPECT_EQ(reply.what, (uint32)B_MESSAGE_NOT_UNDERSTOOD);
	QuitLooper(answerer);
}


TEST(Replies, MessengersToGoneTargetsAreInvalid)
{
	BLooper* looper = new BLooper("short lived");
	BHandler* handler = new BHandler("handler");
	looper->AddHandler(handler);
	looper->Run();
	BMessenger toLooper(looper);
	BMessenger toHandler(handler);
	EXPECT_TRUE(toHandler.IsValid());
	BLooper* found = NULL;
	EXPECT_EQ(toHandler.Target(&found), handler);
	EXPECT_EQ(found, looper);
	// Success leaves the looper locked by this thread, hence the Unlock() below.
	EXPECT_TRUE(toHandler.LockTarget());
	EXPECT_TRUE(looper->IsLocked());
	looper->Unlock();

	// RemoveHandler() needs the lock. Once removed, the handler is no longer deleted with the
	// looper, so the test deletes it.
	ASSERT_TRUE(looper->Lock());
	looper->RemoveHandler(handler);
	looper->Unlock();
	EXPECT_FALSE(toHandler.IsValid());
	// The looper still runs, so the error names the handler; once the looper has quit, its port is
	// gone and the error becomes B_BAD_PORT_ID.
	EXPECT_EQ(toHandler.SendMessage('x'), B_BAD_HANDLER);
	delete handler;

	QuitLooper(looper);
	EXPECT_FALSE(toLooper.IsValid());
	EXPECT_EQ(toLooper.SendMessage('x'), B_BAD_PORT_ID);
	EXPECT_FALSE(toLooper.LockTarget());

	status_t status;
	BMessenger nobody((BHandler*)NULL, NULL, &status);
	EXPECT_EQ(status, B_BAD_VALUE);
	EXPECT_FALSE(nobody.IsValid());
	// A handler that belongs to no looper gives a different error from no target at all.
	BHandler loose;
	BMessenger toLoose(&loose, NULL, &status);
	EXPECT_EQ(status, B_BAD_HANDLER);
}


TEST(Replies, SynchronousSendToOwnThreadIsRefused)
{
	struct Self : BLooper {
		void MessageReceived(BMessage* message)
		{
			if (message->what != 'self')
				return;
			BMessage reply;
			// Waiting here would deadlock: the thread that had to answer is the one blocked.
			result = BMessenger(this).SendMessage('ping', &reply);
			release_sem(done);
		}
		// Starts as B_OK, so the test fails if the send never stores its result.
		std::atomic<status_t> result{B_OK};
		sem_id done = create_sem(0, "done");
	};
	Self* looper = new Self;
	sem_id done = looper->done;
	looper->Run();
	looper->PostMessage('self');
	ASSERT_EQ(acquire_sem_etc(done, 1, B_RELATIVE_TIMEOUT, 5000000), B_OK);
	EXPECT_EQ(looper->result, B_MESSAGE_TO_SELF);
	delete_sem(done);
	QuitLooper(looper);
}


TEST(Replies, QuitRequestedArrivingAsAReplyQuitsTheApplication)
{
	// Declared before the application, so it is destroyed after it.
	vxtest::TempRoot root;
	apptest::RunningApp running("application/x-vnd.vornix-reply-test");
	ASSERT_EQ(running.InitCheck(), B_OK);

	// The application asks; the answer is B_QUIT_REQUESTED.
	struct Quitter : BLooper {
		void MessageReceived(BMessage* message)
		{
			if (message->what == 'ask?')
				message->SendReply(B_QUIT_REQUESTED);
		}
	};
	Quitter* quitter = new Quitter;
	quitter->Run();
	// With be_app as reply target, the answer enters the application's own queue as a message.
	ASSERT_EQ(BMessenger(quitter).SendMessage('ask?', be_app), B_OK);

	// The application's thread ends its loop: its registration goes.
	bigtime_t deadline = system_time() + 5000000;
	// The registration goes in another thread's time, so poll every 10 ms for at most 5 s.
	while (be_roster->IsRunning("application/x-vnd.vornix-reply-test")
		&& system_time() < deadline)
		snooze(10000);
	EXPECT_FALSE(be_roster->IsRunning("application/x-vnd.vornix-reply-test"));
	QuitLooper(quitter);
}


TEST(Replies, MessageRunnerSendsCountedAndPeriodically)
{
	Collector* collector = new Collector;
	collector->Run();
	BMessage tick('tick');

	bigtime_t start = system_time();
	// Three messages 20 ms apart, the first after one full interval, not at once.
	BMessageRunner counted(BMessenger(collector), &tick, 20000, 3);
	ASSERT_EQ(counted.InitCheck(), B_OK);
	std::vector<Collector::Entry> entries = collector->WaitFor(3);
	ASSERT_EQ(entries.size(), 3u);
	EXPECT_GE(entries[0].when - start, 20000);
	// Long enough for five more intervals, so a fourth message would show.
	snooze(100000);
	EXPECT_EQ(collector->WaitFor(0).size(), 3u);
	int32 count;
	bigtime_t interval;
	ASSERT_EQ(counted.GetInfo(&interval, &count), B_OK);
	EXPECT_EQ(interval, 20000);
	// The count is what remains to be sent, not the original 3.
	EXPECT_EQ(count, 0);

	{
		BMessageRunner endless(BMessenger(collector), &tick, 10000);
		// The three earlier entries count too, so this waits for seven new ones, about 70 ms.
		EXPECT_GE(collector->WaitFor(10).size(), 10u);
	}
	size_t afterDelete = collector->WaitFor(0).size();
	snooze(100000);
	// One message may already be on its way when the runner is deleted; a live runner would add
	// about ten.
	EXPECT_LE(collector->WaitFor(0).size(), afterDelete + 1);

	BMessageRunner invalid(BMessenger(collector), &tick, 0);
	EXPECT_NE(invalid.InitCheck(), B_OK);
	QuitLooper(collector);
}
