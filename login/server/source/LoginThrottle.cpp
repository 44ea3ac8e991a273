#include "LoginThrottle.h"


bigtime_t
PLoginThrottle::Wait(const char* name, bigtime_t now) const
{
	auto found = fRecords.find(name != NULL ? name : "");
	if (found == fRecords.end() || found->second.notBefore <= now)
		return 0;
	return found->second.notBefore - now;
}


void
PLoginThrottle::Failed(const char* name, bigtime_t now)
{
	std::string key(name != NULL ? name : "");
	auto found = fRecords.find(key);
	if (found != fRecords.end() && now - found->second.last > kForgetAfter) {
		fRecords.erase(found);
		found = fRecords.end();
	}
	if (found == fRecords.end()) {
		_MakeRoom(now);
		found = fRecords.emplace(key, Record{ 0, now, now }).first;
	}

	Record& record = found->second;
	if (record.failures < INT32_MAX)
		record.failures++;
	record.last = now;
	// The refusals up to kFreeFailures are answered at once; every try
	// after them waits.
	int32 beyond = record.failures - kFreeFailures;
	if (beyond < 0)
		return;
	bigtime_t wait = kFirstWait;
	for (int32 i = 0; i < beyond && wait < kMaxWait; i++)
		wait *= 2;
	if (wait > kMaxWait)
		wait = kMaxWait;
	record.notBefore = now + wait;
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
	while (fRecords.size() >= kMaxNames) {
		auto oldest = fRecords.begin();
		for (auto i = fRecords.begin(); i != fRecords.end(); i++) {
			if (i->second.last < oldest->second.last)
				oldest = i;
		}
		fRecords.erase(oldest);
	}
}
