#include "TrafficCounters.h"

#include "NetworkPaths.h"

#include <DataDecoders.h>
#include <FileOperations.h>

#include <Entry.h>
#include <File.h>
#include <Message.h>
#include <private/PrivateFiles.h>

#include <string.h>
#include <unistd.h>

#include <limits>
#include <string>


// One wrap of the stack's 32-bit counters; the log's counts are multiplied
// by this.
static const int64 kWrapSize = 4294967296LL;
// A counter this close below the wrap gets its last value logged, so that
// the wrap is seen against it.
static const int64 kNearWrap = 4294967295LL - 150000000LL;
static const int64 kSmallCounter = 999999;
// The log is rewritten at least this often (microseconds).
static const bigtime_t kLogMaxAge = 4294967295LL;


static void
CopyAddress(const struct sockaddr_in& from, uint8 to[4])
{
	// sin_addr is in network order: the first byte is the first number.
	memcpy(to, &from.sin_addr, 4);
}


void
FillFromRequest(const ifreq& request, connection_info* info)
{
	CopyAddress(request.ifr_addr, info->address);
	CopyAddress(request.ifr_mask, info->netmask);
	const if_data& data = request.ifr_data;
	info->online_time = data.ifi_lastchange;
	info->sent = data.ifi_obytes;
	info->rcvd = data.ifi_ibytes;
	info->collisions = data.ifi_collisions;
	info->errors = data.ifi_ierrors;
	info->mcast_sent = data.ifi_omcasts;
	info->mcast_rcvd = data.ifi_imcasts;
	info->mtu = data.ifi_mtu;
}


static int64
Int64Field(const BMessage& message, const char* name)
{
	int64 value = 0;
	if (message.FindInt64(name, &value) != B_OK)
		return 0;
	return value;
}


static int32
Int32Field(const BMessage& message, const char* name)
{
	int32 value = 0;
	if (message.FindInt32(name, &value) != B_OK)
		return 0;
	return value;
}


// A log far larger than any machine's interfaces make is no log of ours.
static const size_t kMaxLogSize = 1024 * 1024;


// The counter log as this user wrote it: a link, pipe or another user's
// file planted at its name reads as no log at all.
static BMessage
ReadCounterLog()
{
	BMessage log;
	std::string flat;
	if (BPrivate::ReadOwnFile(kCounterLog, &flat, kMaxLogSize) != B_OK
		|| log.Unflatten(flat.data(), flat.size()) != B_OK) {
		log.MakeEmpty();
	}
	return log;
}


// Writes the log, unless something other than this user's own file is at
// its name: that is left as it is, and only the wrap counts are lost.
static void
WriteCounterLog(BMessage& log)
{
	BEntry entry(kCounterLog, false);
	if (entry.InitCheck() == B_OK && entry.Exists()) {
		uid_t owner;
		if (!entry.IsFile() || entry.GetOwner(&owner) != B_OK
			|| owner != geteuid()) {
			return;
		}
	}
	ReplaceFile(kCounterLog, [&log](BFile& file) {
		return log.Flatten(&file);
	}, 0600);
}


// One more wrap; a count read from a broken log never overflows.
static int32
CountWrap(int32 ticks)
{
	return ticks < std::numeric_limits<int32>::max() ? ticks + 1 : ticks;
}


// The bytes of ticks wraps plus the counter; never negative.
static int64
Carried(int32 ticks, int64 counter)
{
	// |ticks| * kWrapSize + counter stays inside int64 for any int32.
	int64 total = (int64)ticks * kWrapSize + counter;
	return total > 0 ? total : 0;
}


bool
ReadConnection(int32 index, ifreq* request, connection_info* info)
{
	if (index < 0 || get_interface_by_index((uint32)index, request) != 0)
		return false;

	const int64 newSent = request->ifr_data.ifi_obytes;
	const int64 newRcvd = request->ifr_data.ifi_ibytes;
	const bigtime_t now = system_time();

	// Each interface keeps its own counters in the log, under its name.
	BMessage log = ReadCounterLog();
	const char* name = request->ifr_name;
	BMessage entry;
	if (log.FindMessage(name, &entry) != B_OK)
		entry.MakeEmpty();
	int32 tickSent = 0;
	int32 tickRcvd = 0;
	bool rewrite = entry.IsEmpty();
	if (!rewrite) {
		int64 oldSent = Int64Field(entry, "old_sent");
		int64 oldRcvd = Int64Field(entry, "old_rcvd");
		tickSent = Int32Field(entry, "ticksent");
		tickRcvd = Int32Field(entry, "tickrcvd");
		int64 stamp = Int64Field(entry, "time_stamp");

		if (oldSent <= kSmallCounter || oldRcvd <= kSmallCounter
			|| newSent > kNearWrap) {
			rewrite = true;
		}
		if (oldSent > newSent) {
			tickSent = CountWrap(tickSent);
			rewrite = true;
		}
		if (oldRcvd > newRcvd) {
			tickRcvd = CountWrap(tickRcvd);
			rewrite = true;
		}
		int64 due;
		if (!__builtin_add_overflow(stamp, kLogMaxAge, &due) && now > due)
			rewrite = true;
	}

	if (rewrite) {
		BMessage fresh((uint32)0);
		fresh.AddInt64("old_sent", newSent);
		fresh.AddInt64("old_rcvd", newRcvd);
		fresh.AddInt32("ticksent", tickSent);
		fresh.AddInt32("tickrcvd", tickRcvd);
		fresh.AddInt64("time_stamp", now);
		// The other interfaces' entries stay as they are.
		log.what = 0;
		log.RemoveName(name);
		log.AddMessage(name, &fresh);
		// A log that cannot be written costs only the wrap count.
		WriteCounterLog(log);
	}

	connection_info result;
	memset(&result, 0, sizeof(result));
	FillFromRequest(*request, &result);
	uint8* gateway = ConvertStringToIP(READ_GATEWAY());
	memcpy(result.gateway, gateway, 4);
	delete[] gateway;

	static const uint8 kNoAddress[4] = { 0, 0, 0, 0 };
	if (memcmp(result.address, kNoAddress, 4) == 0)
		result.online_time = system_time() + 1;
	result.sent = Carried(tickSent, newSent);
	result.rcvd = Carried(tickRcvd, newRcvd);
	*info = result;
	return true;
}
