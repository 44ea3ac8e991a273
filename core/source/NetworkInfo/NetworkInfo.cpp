/*
 * Keeps a list of the machine's network devices and fills it from a background thread. A pass
 * first turns the entries of the driver folder into devices, with a configuration name, a path and
 * a type from the configuration file, then walks the stack's interfaces and stores addresses and
 * counters in the matching devices. fWatch marks a running pass and fReady a finished one. A new
 * pass throws the old list away, so callers wait for ready before using it. Later readings of one
 * interface go through ReadConnection and leave the list alone.
 */
#include <NetworkInfo.h>

#include "NetworkConf.h"
#include "NetworkPaths.h"
#include "TrafficCounters.h"

#include <DataDecoders.h>
#include <DeviceHelpers.h>
#include <FileOperations.h>

#include <Directory.h>
#include <Entry.h>
#include <Message.h>

#include <stdio.h>
#include <string.h>


static const bigtime_t kReadyCheckInterval = 10000;
static const bigtime_t kMinimumNotifyRate = 5000;
static const int32 kProbePriority = 5;
static const char* const kProbeThreadName = "Network Probe";

// The endings a stack's interface name loses before it is looked up among
// the devices, in this order.
static const char* const kInterfaceEndings[] = {
	"/0", "/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8", "/9", "/null", "/raw"
};


PNetworkInfo::PNetworkInfo(bool keepFresh, bool waitToReady)
	:
	fDevices(new PNetworkDevice[1]),
	fDevCount(0),
	fGoodDevID(NULL),
	fReady(false),
	fKeepFresh(keepFresh),
	fWaitToReady(waitToReady),
	fNot(P_NOTIFY_NONE),
	fRate(0),
	fWatch(false),
	fTarget(NULL),
	fID(-1)
{
	memset(&fReq, 0, sizeof(fReq));
	memset(&fNULLConnect, 0, sizeof(fNULLConnect));
	// Started last, because the thread works on this object's fields as soon as it runs.
	_StartProbe();
}


PNetworkInfo::~PNetworkInfo()
{
	// The probe works on this object until its pass ends.
	if (fID >= 0) {
		status_t result;
		while (wait_for_thread(fID, &result) == B_INTERRUPTED)
			;
	}
	delete[] fDevices;
}


bool
PNetworkInfo::IsReady() const
{
	return fReady;
}


void
PNetworkInfo::WaitForReady() const
{
	while (!fReady)
		snooze(kReadyCheckInterval);
}


PNetworkDevice*
PNetworkInfo::Devices() const
{
	return fDevices;
}


int32
PNetworkInfo::CountDevices() const
{
	return fDevCount;
}


int32
PNetworkInfo::FindDevice(BString text)
{
	// A device named exactly so comes before one that merely holds the
	// text ("eth0" is not "veth0").
	for (int32 i = 0; i < fDevCount; i++) {
		if (fDevices[i].name == text || fDevices[i].devpath == text)
			return i;
	}
	// Here the text may stand anywhere in the name or path, and the first hit wins. The probe
	// relies on this: "ether" still finds the device at "/dev/net/ether/0" after its name has
	// become a hardware name.
	for (int32 i = 0; i < fDevCount; i++) {
		if (fDevices[i] & text)
			return i;
	}
	return -1;
}


int32
PNetworkInfo::FindDevice(int32 system_index)
{
	for (int32 i = 0; i < fDevCount; i++) {
		if (fDevices[i].system_index == system_index)
			return i;
	}
	return -1;
}


// Returns a copy, which stays usable when a later pass replaces the list; an unknown index gives
// fNULLDev.
PNetworkDevice
PNetworkInfo::Device(int32 system_index)
{
	int32 index = FindDevice(system_index);
	return index >= 0 ? fDevices[index] : fNULLDev;
}


PNetworkDevice
PNetworkInfo::Device(BString text)
{
	int32 index = FindDevice(text);
	return index >= 0 ? fDevices[index] : fNULLDev;
}


connection_info
PNetworkInfo::ConnectionInfo(int32 system_index)
{
	// ReadConnection leaves this untouched when it fails, so an unknown index yields zeroed data.
	connection_info info = fNULLConnect;
	ReadConnection(system_index, &fReq, &info);
	return info;
}


connection_info
PNetworkInfo::CallForUpdate(int32 system_index, PNetworkDevice*)
{
	connection_info info;
	memset(&info, 0, sizeof(info));
	ifreq request;
	memset(&request, 0, sizeof(request));
	ReadConnection(system_index, &request, &info);
	return info;
}


void
PNetworkInfo::SetNotificationMessage(BHandler* target, notify_why why,
	bigtime_t rate)
{
	fNot = why;
	fTarget = target;
	// A smaller rate is ignored and the earlier one stays: 4999 changes nothing, 5000 is taken.
	if (rate >= kMinimumNotifyRate)
		fRate = rate;
	// The pass started here builds the list anew, so IsReady is false again until it ends.
	if (!IsWatching())
		_StartProbe();
}


uint32
PNetworkInfo::NotifyMask() const
{
	return fNot;
}


bigtime_t
PNetworkInfo::NotifyRate() const
{
	return fRate;
}


bool
PNetworkInfo::IsWatching() const
{
	return fWatch;
}


void
PNetworkInfo::Notify(uint32 event_type, int32 device)
{
	if (fNot == P_NOTIFY_NONE || fTarget == NULL)
		return;

	BMessage message(P_NETWORK_NOTIFY);
	message.AddInt32("event_type", (int32)event_type);
	if (device >= 0)
		message.AddInt32("device", device);
	// Called directly, not posted: the target's code runs in the caller's thread, and the message
	// is gone once Notify returns.
	fTarget->MessageReceived(&message);
}


void
PNetworkInfo::thread_access()
{
	Discover();
}


void
PNetworkInfo::thread_access(ifreq request, PNetworkDevice* device)
{
	device->system_index = (int32)request.ifr_index;
	connection_info info;
	// FillFromRequest does not set the gateway, so these zeros are what a P_UNSET device keeps.
	memset(&info, 0, sizeof(info));
	FillFromRequest(request, &info);

	if (device->type == P_DHCP) {
		// The converter's array belongs to the caller, hence the delete[] after its four bytes are
		// copied.
		uint8* gateway = ConvertStringToIP(READ_GATEWAY());
		memcpy(info.gateway, gateway, 4);
		delete[] gateway;
	} else if (device->type != P_UNSET) {
		BString key("IF_");
		key << device->if_name << "_IP_GW";
		uint8* gateway = ConvertStringToIP(GetSettingsValue(kNetworkConf,
			key, "\""));
		memcpy(info.gateway, gateway, 4);
		delete[] gateway;
	}
	device->info = info;
}


void
PNetworkInfo::thread_access(bool ready, bool watch)
{
	// Ready is set before the watch flag is cleared. The other way round, a new pass could start
	// in between and have its "not ready" overwritten by the old one.
	fReady = ready;
	fWatch = watch;
}


void
PNetworkInfo::SafeRemoveLast(BString suffix, BString* text)
{
	::SafeRemoveLast(suffix, text);
}


// Starts a discovery pass unless one runs. The pass counts as running
// from here on, so a second one can never start beside it.
status_t
PNetworkInfo::_StartProbe()
{
	// Test and set are one atomic step: of two simultaneous callers one goes on and the other gets
	// B_BUSY.
	bool running = false;
	if (!fWatch.compare_exchange_strong(running, true))
		return B_BUSY;
	fReady = false;

	// The previous pass has ended (it cleared fWatch); collect its thread.
	if (fID >= 0) {
		status_t result;
		while (wait_for_thread(fID, &result) == B_INTERRUPTED)
			;
		fID = -1;
	}

	thread_id thread = spawn_thread(disc, kProbeThreadName, kProbePriority,
		this);
	if (thread < 0) {
		// Without this, every later call would return B_BUSY.
		fWatch = false;
		return thread;
	}
	fID = thread;
	return resume_thread(thread);
}


int32
PNetworkInfo::disc(void* data)
{
	PNetworkInfo* info = (PNetworkInfo*)data;
	info->thread_access(false, true);
	info->thread_access();

	ifreq request;
	memset(&request, 0, sizeof(request));
	// The walk starts at index 0 if the stack has an interface there, otherwise at 1, and ends at
	// the first index that cannot be read.
	uint32 index = get_interface_by_index(0, &request) == 0 ? 0 : 1;
	for (; get_interface_by_index(index, &request) == 0; index++) {
		BString name(request.ifr_name);
		if (name == "loop0")
			continue;

		int32 prefix = name.FindFirst("/dev/net/");
		if (prefix >= 0)
			name.Remove(prefix, strlen("/dev/net/"));
		// With the path prefix gone as well, "/dev/net/ether/0" comes down to "ether".
		for (const char* ending : kInterfaceEndings)
			info->SafeRemoveLast(ending, &name);

		int32 n = info->FindDevice(name);
		if (n >= 0 && n < info->fDevCount) {
			info->thread_access(request, &info->fDevices[n]);
			continue;
		}
		printf("PNetworkInfo ERROR: Invalid targ id for device:\n");
		printf("\t%i it said for %s\n", (int)n, name.String());
		printf("Reason: P_DEVICE_DRIVER_FAILURE because P_DEVICE_NOT_THERE\n");
		fflush(stdout);
	}

	info->thread_access(true, false);
	return 0;
}


void
PNetworkInfo::Discover()
{
	delete[] fDevices;
	// One blank entry keeps the pointer valid while the count is 0.
	fDevices = new PNetworkDevice[1];
	fDevCount = 0;

	BString conf = ReadFile(kNetworkConf);

	BDirectory folder(kNetworkDriverFolder);
	BEntry entry;
	while (folder.InitCheck() == B_OK
		&& folder.GetNextEntry(&entry) == B_OK) {
		char driver[B_FILE_NAME_LENGTH];
		if (entry.GetName(driver) != B_OK || strcmp(driver, "api") == 0)
			continue;

		// This may move the whole array, so the reference to the new last entry is taken only
		// afterwards.
		expand_devices();
		PNetworkDevice& device = fDevices[fDevCount - 1];
		// A driver "ether" gives the configuration name "ether_0" and the path "/dev/net/ether/0".
		device.if_name = driver;
		device.if_name << "_0";
		device.name = device.if_name;
		device.devpath = "/dev/net/";
		device.devpath << driver << "/0";
		device.type = ConfiguredType(conf, device.if_name);
	}

	for (int32 i = 0; i < fDevCount; i++) {
		PNetworkDevice& device = fDevices[i];
		// Only the shown name loses its ending; if_name keeps "_0" because the configuration keys
		// are built from it.
		SafeRemoveLast("_0", &device.name);
		// Devices the hardware-name file does not list keep their driver's
		// name, rather than none.
		BString shown = GetUserDeviceName(device.devpath.String());
		if (shown != "ERROR" && shown.Length() > 0)
			device.name = shown;
	}
}


// One more device at the end; the entries so far are copied over.
void
PNetworkInfo::expand_devices()
{
	PNetworkDevice* grown = new PNetworkDevice[fDevCount + 1];
	for (int32 i = 0; i < fDevCount; i++)
		grown[i] = fDevices[i];
	delete[] fDevices;
	fDevices = grown;
	fDevCount++;
}
