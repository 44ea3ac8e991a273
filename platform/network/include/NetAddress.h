// The address of one end of a network connection (IPv4 and a port).
#ifndef _NET_ADDRESS_H
#define _NET_ADDRESS_H

#include <SupportDefs.h>

#include <netinet/in.h>

class BNetAddress {
public:
								BNetAddress();
								BNetAddress(const struct sockaddr_in& address);
	virtual						~BNetAddress();

			status_t			InitCheck() const;

			// The address in dotted form ("127.0.0.1"; no name look-up)
			// into "hostname", which holds at least 16 bytes, and the port
			// in host order. B_NO_INIT for an address never set.
			status_t			GetAddr(char* hostname,
									unsigned short* port = NULL) const;
			status_t			GetAddr(struct sockaddr_in& address) const;

			status_t			SetTo(const struct sockaddr_in& address);

private:
			struct sockaddr_in	fAddress;
			bool				fSet;
};

#endif
