/*
 * Keeps one record per name, with its count of tries and the time before which no further one may
 * be checked. A caller asks Wait first, reports the check with Tried, then Refused or Succeeded.
 * All times are passed in and must come from one clock.
 */
#include "LoginThrottle.h"

#include <algorithm>
#include <tuple>


bigtime_t
PLoginThrottle::Wait(const char* name, bigtime_t now) const
{
	auto found = fRecords.find(name != NULL ? name : "");
	if (found == fRecords.end() || found->second.notBefore <= now)
		return 0;
	return found->second.notBefore - now;
}


void
PLoginThrottle::Tried(const char* name, bigtime_t now)
{
	std::string key(name != NULL ? name : "");
	auto found = fRecords.find(key);
	// Quiet alone is not enough: a wait still running keeps the record.
	if (found != fRecords.end() && now - found->second.last > kForgetAfter
		&& found->second.notBefore <= now) {
		fRecords.erase(found);
		found = fRecords.end();
	}
	if (found == fRecords.end()) {
		// Called before the insertion, so the map stays within kMaxNames.
		_MakeRoom(now);
		found = fRecords.emplace(key, Record{ 0, now, now }).first;
	}

	Record& record = found->second;
	if (record.tries < INT32_MAX)
		record.tries++;
	record.last = now;
	// The later time stands, so a running wait is never shortened.
	record.notBefore = std::max(record.notBefore,
		now + _WaitAfter(record.tries));
}


void
PLoginThrottle::Refused(const char* name, bigtime_t now)
{
	auto found = fRecords.find(name != NULL ? name : "");
	// The count stays as Tried left it; a name already cleared stays clear.
	if (found == fRecords.end())
		return;
	Record& record = found->second;
	record.notBefore = std::max(record.notBefore,
		now + _WaitAfter(record.tries));
}


// The tries up to kFreeTries are checked at once; every try after them
// waits.
bigtime_t
PLoginThrottle::_WaitAfter(int32 tries)
{
	int32 beyond = tries - kFreeTries;
	if (beyond < 0)
		return 0;
	bigtime_t wait = kFirstWait;
	// With 5 tries beyond is 0 and the wait 1 second; 6 give 2, 10 give 32, and 11 reach 64, cut
	// to 60. Stopping at kMaxWait keeps huge counts from overflowing.
	for (int32 i = 0; i < beyond && wait < kMaxWait; i++)
		wait *= 2;
	return std::min(wait, kMaxWait);
}


void
PLoginThrottle::Succeeded(const char* name)
{
	fRecords.erase(name != NULL ? name : "");
}


void
PLoginThrottle::_MakeRoom(bigtime_t now)
{
	if (fRecords.size() < kMaxNames)
		return;
	for (auto i = fRecords.begin(); i != fRecords.end();) {
		if (now - i->second.last > kForgetAfter && i->second.notBefore <= now)
			i = fRecords.erase(i);
		else
			i++;
	}
	// The record least in the way goes: not waiting, tried least, tried
	// longest ago.
	auto rank = [now](const Record& record) {
		return std::make_tuple(record.notBefore > now, record.tries,
			record.last);
	};
	while (fRecords.size() >= kMaxNames) {
		auto least = fRecords.begin();
		for (auto i = fRecords.begin(); i != fRecords.end(); i++) {
			if (rank(i->second) < rank(least->second))
				least = i;
		}
		fRecords.erase(least);
	}
}
