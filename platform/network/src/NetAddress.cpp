// Addresses of connection ends.
#include <NetAddress.h>

#include <Errors.h>

#include <arpa/inet.h>
#include <string.h>


// Holds an IPv4 socket address with a flag that tells whether one was ever given; the getters
// refuse with B_NO_INIT until then.
BNetAddress::BNetAddress()
	:
	fSet(false)
{
	memset(&fAddress, 0, sizeof(fAddress));
	fAddress.sin_family = AF_INET;
}


BNetAddress::BNetAddress(const struct sockaddr_in& address)
	:
	fAddress(address),
	fSet(true)
{
}


BNetAddress::~BNetAddress()
{
}


status_t
BNetAddress::InitCheck() const
{
	return fSet ? B_OK : B_NO_INIT;
}


status_t
BNetAddress::GetAddr(char* hostname, unsigned short* port) const
{
	if (!fSet)
		return B_NO_INIT;
	// Either result may be left out by passing NULL.
	if (hostname != NULL
		&& inet_ntop(AF_INET, &fAddress.sin_addr, hostname, INET_ADDRSTRLEN)
			== NULL) {
		return B_ERROR;
	}
	if (port != NULL)
		*port = ntohs(fAddress.sin_port);
	return B_OK;
}


status_t
BNetAddress::GetAddr(struct sockaddr_in& address) const
{
	if (!fSet)
		return B_NO_INIT;
	address = fAddress;
	return B_OK;
}


status_t
BNetAddress::SetTo(const struct sockaddr_in& address)
{
	// Tested before anything is stored, so a refused address leaves the earlier one in place.
	if (address.sin_family != AF_INET)
		return B_BAD_VALUE;
	fAddress = address;
	fSet = true;
	return B_OK;
}
