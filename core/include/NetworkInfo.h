// The machine's network interfaces: the devices of the network driver
// folder with their configuration types from the network configuration
// file, their addresses and traffic counters from the network stack, and
// writing one device's configuration back (PNetworkDevice::ApplyChanges).
#ifndef _P_NETWORK_INFO_H
#define _P_NETWORK_INFO_H

#include <Handler.h>
#include <OS.h>
#include <String.h>
#include <SupportDefs.h>
#include <net/if.h>

#include <atomic>

// How an interface is configured (PNetworkDevice::type). Discovery gives
// P_DHCP, P_STATIC and P_UNSET only.
enum connection_type {
	P_DHCP = 0,
	P_STATIC = 1,
	P_UNSET = 2,
	P_ERROR = 3,
	P_PPP_TYPE = 4,
	P_PPPOE_TYPE = 5,
	P_PPTP_TYPE = 6
};

// What PNetworkInfo::Notify() tells its target.
enum notify_why {
	P_NOTIFY_CONNECTION_TICK = 0,
	P_NOTIFY_NONE = 1,
	P_NOTIFY_PRIVATE = 2
};

enum flow_control {
	P_HW_FLOW = 0,
	P_SW_FLOW = 1,
	P_NO_FLOW = 2
};

// The message code of PNetworkInfo::Notify().
enum {
	P_NETWORK_NOTIFY = 'lnXe'
};

// Addresses (first byte the first dotted number) and counters of one
// interface.
struct connection_info {
	uint8		address[4];
	uint8		gateway[4];
	uint8		netmask[4];
	// System time of the interface's last change.
	bigtime_t	online_time;
	// Bytes since the interface started, carried past the stack's 32-bit
	// wrap.
	int64		sent;
	int64		rcvd;
	uint32		collisions;
	uint32		errors;
	uint32		mcast_sent;
	uint32		mcast_rcvd;
	uint32		mtu;
};

class PNetworkDevice {
public:
								PNetworkDevice();
								PNetworkDevice(const PNetworkDevice& other);
								~PNetworkDevice();

			PNetworkDevice&		operator=(const PNetworkDevice& other);

			// True when name or devpath holds s.
			bool				operator&(BString& s);

			// Rewrites this interface's lines of the network configuration
			// file from type and the addresses of info, restarts the
			// network and refreshes info. True when the file was written.
			// Only letters, digits, "_", "." and "-" are taken in if_name,
			// and "/" besides in devpath, so neither can end its line or
			// quote early: other records are refused with false, and
			// nothing is written or restarted.
			bool				ApplyChanges();

			int32				system_index;
			BString				name;
			BString				devpath;
			BString				if_name;
			uint32				type;
			connection_info		info;
};

// Records of connections for callers; nothing here fills them.
struct PNetworkConnection {
	BString		name;
	BString		device;
	uint32		type;
	uint8		address[4];
	uint8		netmask[4];
	uint8		gateway[4];
	BString		flags;
};

struct PDialupConnection {
	BString		name;
	bool		overwrite;
	uint32		type;
	BString		device;
	BString		user;
	BString		pass;
	int			portspeed;
	BString		modeminit;
	BString		phone;
	BString		prefix;
	bool		pulse_dial;
	uint32		flow_control;
	bool		autochat;
	int			chat_timeout;
	BString		scriptfile;
	bool		autodial;
	int			retry_count;
	int			retry_delay;
};

struct PDialupConnectionStatus {
	int32		connection_speed;
	int32		connection_time;
};

class PNetworkInfo {
public:
								// Starts discovering the devices in the
								// thread "Network Probe" and returns at
								// once; see IsReady().
								PNetworkInfo(bool keepFresh,
									bool waitToReady);
								// Waits for a discovery that still runs.
								~PNetworkInfo();

			bool				IsReady() const;
			void				WaitForReady() const;

			// The device array itself; meaningful once IsReady().
			PNetworkDevice*		Devices() const;
			int32				CountDevices() const;

			// The first device whose name or driver path is text; else
			// the first that holds text in either; -1 when none.
			int32				FindDevice(BString text);
			int32				FindDevice(int32 system_index);
			PNetworkDevice		Device(int32 system_index);
			PNetworkDevice		Device(BString text);

			// Fresh addresses and counters of the stack's interface.
			connection_info		ConnectionInfo(int32 system_index);
	static	connection_info		CallForUpdate(int32 system_index,
									PNetworkDevice* device);

			void				SetNotificationMessage(BHandler* target,
									notify_why why, bigtime_t rate);
			uint32				NotifyMask() const;
			bigtime_t			NotifyRate() const;
			bool				IsWatching() const;
			void				Notify(uint32 event_type, int32 device);

			// The steps of a discovery pass.
			void				thread_access();
			void				thread_access(ifreq request,
									PNetworkDevice* device);
			void				thread_access(bool ready, bool watch);
			void				SafeRemoveLast(BString suffix, BString* text);

private:
								PNetworkInfo(const PNetworkInfo&) = delete;
			PNetworkInfo&		operator=(const PNetworkInfo&) = delete;

			void				Discover();
	static	int32				disc(void* info);
			void				expand_devices();
			status_t			_StartProbe();

			ifreq				fReq;
			PNetworkDevice*		fDevices;
			PNetworkDevice		fNULLDev;
			connection_info		fNULLConnect;
			int32				fDevCount;
			bool*				fGoodDevID;
			std::atomic<bool>	fReady;
			bool				fKeepFresh;
			bool				fWaitToReady;
			uint32				fNot;
			bigtime_t			fRate;
			std::atomic<bool>	fWatch;
			BHandler*			fTarget;
			thread_id			fID;
};

// The default gateway as dotted text, as the DHCP configuration tool tells
// it; empty when it tells none.
BString READ_GATEWAY();

#endif
