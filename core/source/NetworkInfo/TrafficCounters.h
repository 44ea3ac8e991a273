// Reading one interface from the network stack, with its byte counters
// carried past their 32-bit wrap through the machine's counter log.
#ifndef _P_TRAFFIC_COUNTERS_H
#define _P_TRAFFIC_COUNTERS_H

#include <NetworkInfo.h>

// The addresses and counters of the request as the stack gave them:
// address, netmask, online_time, the raw byte counters and the others.
// The gateway is left as it was.
void FillFromRequest(const ifreq& request, connection_info* info);

// Fresh data of the stack's interface index, read into *request; false
// (and *info untouched) when the stack cannot read it.
bool ReadConnection(int32 index, ifreq* request, connection_info* info);

#endif
