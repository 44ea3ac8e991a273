// Slows the guessing of passwords: after a few refused logins of one name,
// every further try at that name waits a while, longer with each refusal.
// Other names are not slowed.
#ifndef _P_LOGIN_THROTTLE_H
#define _P_LOGIN_THROTTLE_H

#include <OS.h>

#include <map>
#include <string>

class PLoginThrottle {
public:
	// Refusals of one name that are answered without a wait.
	static	constexpr int32		kFreeFailures = 5;
	// The wait of the try after those, doubled after each further refusal
	// up to kMaxWait.
	static	constexpr bigtime_t	kFirstWait = 1000000;
	static	constexpr bigtime_t	kMaxWait = 60000000;
	// A name nobody tried for this long starts afresh.
	static	constexpr bigtime_t	kForgetAfter = 15 * 60 * 1000000LL;
	// Names followed at most; the oldest are forgotten first.
	static	constexpr size_t		kMaxNames = 4096;

	// How long a try at name has to wait from now; 0 when it may be
	// checked at once.
			bigtime_t			Wait(const char* name, bigtime_t now) const;
			void				Failed(const char* name, bigtime_t now);
			void				Succeeded(const char* name);

private:
	struct Record {
		int32		failures;
		bigtime_t	last;
		bigtime_t	notBefore;
	};

			void				_MakeRoom(bigtime_t now);

			std::map<std::string, Record> fRecords;
};

#endif
