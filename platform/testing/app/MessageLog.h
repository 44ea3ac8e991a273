// Copies of the messages a looper or handler of the test was sent, kept
// for the test's thread to look at and to wait for.
#ifndef _VX_MESSAGE_LOG_H
#define _VX_MESSAGE_LOG_H

#include <Message.h>
#include <OS.h>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace vxtest {

class MessageLog {
public:
			void				Add(const BMessage* message);
			int32				Count(uint32 what);
	// The last message of that code (empty, what 0, when there is none).
			BMessage			Last(uint32 what);
			std::vector<BMessage> All(uint32 what);
	// Every message, in the order they came.
			std::vector<BMessage> All();
			void				Clear();
	// Waits for a message of that code and copies the first one; false
	// when none has come within the timeout.
			bool				WaitFor(uint32 what, BMessage* message = NULL,
									bigtime_t timeout = 20000000);

private:
			std::mutex			fLock;
			std::condition_variable fArrived;
			std::vector<BMessage> fMessages;
};

}

#endif
