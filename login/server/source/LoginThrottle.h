// Slows the guessing of passwords: after a few tries at one name that were
// not let in, every further try at that name waits a while, longer with
// each such try. Other names are not slowed.
#ifndef _P_LOGIN_THROTTLE_H
#define _P_LOGIN_THROTTLE_H

#include <OS.h>

#include <map>
#include <string>

class PLoginThrottle {
public:
	// Tries at one name that are checked without a wait.
	static	constexpr int32		kFreeTries = 5;
	// The wait of the try after those, doubled after each further try up
	// to kMaxWait.
	static	constexpr bigtime_t	kFirstWait = 1000000;
	static	constexpr bigtime_t	kMaxWait = 60000000;
	// A name nobody tried for this long starts afresh.
	static	constexpr bigtime_t	kForgetAfter = 15 * 60 * 1000000LL;
	// Names followed at most. When there are more, the ones that are
	// least in the way of guessing are forgotten first: a name not
	// waiting before one that waits, and the one tried least before one
	// tried more, so that many names tried once or twice do not make a
	// name under attack start afresh.
	static	constexpr size_t		kMaxNames = 4096;

	// How long a try at name has to wait from now; 0 when it may be
	// checked at once.
			bigtime_t			Wait(const char* name, bigtime_t now) const;
	// A try at name is checked now. It counts against the name, making
	// later tries wait, unless Succeeded follows.
			void				Tried(const char* name, bigtime_t now);
	// A try at name was refused now: the wait it set starts again from
	// now.
			void				Refused(const char* name, bigtime_t now);
	// A try at name was let in: the name starts afresh.
			void				Succeeded(const char* name);

private:
	struct Record {
		int32		tries;
		bigtime_t	last;
		bigtime_t	notBefore;
	};

	static	bigtime_t			_WaitAfter(int32 tries);
			void				_MakeRoom(bigtime_t now);

			std::map<std::string, Record> fRecords;
};

#endif
