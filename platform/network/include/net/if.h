// The network stack's interfaces: their names, addresses and counters.
//
// An interface is named by its driver path, "/dev/net/<driver>/<n>"; the
// loopback interface is "loop0". On Linux the driver folder is the
// interface's own name ("eth0" is "/dev/net/eth0/0", "lo" is "loop0").
#ifndef _NET_IF_H
// The C library's <net/if.h> and <linux/if.h> stay out of the way of these
// records (both test this guard).
#define _NET_IF_H

#include <OS.h>

#include <netinet/in.h>

#define IFNAMSIZ 32
#define IF_NAMESIZE IFNAMSIZ

// Counters of one interface. The byte counters are 32 bits wide and wrap.
struct if_data {
	uint32		ifi_mtu;
	uint32		ifi_ipackets;
	uint32		ifi_ierrors;
	uint32		ifi_opackets;
	uint32		ifi_oerrors;
	uint32		ifi_collisions;
	uint32		ifi_ibytes;
	uint32		ifi_obytes;
	uint32		ifi_imcasts;
	// Linux does not count the multicast packets it sends: always 0.
	uint32		ifi_omcasts;
	uint32		ifi_iqdrops;
	// The system time (microseconds) of the interface's last change of
	// address or state. Linux keeps no such time: an interface is taken to
	// be as it was when the system clock started (0) until this program
	// sees it change.
	bigtime_t	ifi_lastchange;
};

struct ifreq {
	char				ifr_name[IFNAMSIZ];
	uint32				ifr_index;
	// IPv4 address and net mask; 0.0.0.0 when the interface has none.
	struct sockaddr_in	ifr_addr;
	struct sockaddr_in	ifr_mask;
	struct if_data		ifr_data;
};

#ifdef __cplusplus
extern "C" {
#endif

// Fills "request" with the interface at "index" and returns 0; the
// interfaces have consecutive indices from 0, in the order the system
// numbers them. -1 (errno ENXIO) past the last one.
int get_interface_by_index(uint32 index, struct ifreq* request);

#ifdef __cplusplus
}
#endif

#endif
