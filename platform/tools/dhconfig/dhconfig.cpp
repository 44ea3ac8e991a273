// dhconfig: prints the machine's default gateway, as the network stack
// routes it: "Default gateway: a.b.c.d", or a line saying there is none.
// The gateway is the stack's (Linux's routing table); arguments are none.
#include <stdint.h>
#include <stdio.h>
#include <string.h>


static const char* const kRouteTable = "/proc/net/route";

// Route flags of the routing table.
static const unsigned kRouteUp = 0x1;
static const unsigned kRouteGateway = 0x2;


// The gateway of the default route with the lowest metric; false when there
// is none.
static bool
FindDefaultGateway(unsigned char gateway[4])
{
	FILE* table = fopen(kRouteTable, "re");
	if (table == NULL)
		return false;

	char line[512];
	bool found = false;
	unsigned long bestMetric = 0;
	// The first line names the columns.
	if (fgets(line, sizeof(line), table) != NULL) {
		while (fgets(line, sizeof(line), table) != NULL) {
			char name[64];
			unsigned long destination, via, mask;
			unsigned flags, references, use;
			unsigned long metric;
			if (sscanf(line, "%63s %lx %lx %x %u %u %lu %lx", name,
					&destination, &via, &flags, &references, &use, &metric,
					&mask) != 8) {
				continue;
			}
			if (destination != 0 || mask != 0 || (flags & kRouteUp) == 0
				|| (flags & kRouteGateway) == 0) {
				continue;
			}
			if (found && metric >= bestMetric)
				continue;
			// The table prints the address's bytes, in network order, as
			// one number of this machine.
			uint32_t address = (uint32_t)via;
			memcpy(gateway, &address, sizeof(address));
			bestMetric = metric;
			found = true;
		}
	}
	fclose(table);
	return found;
}


int
main(int argc, char** argv)
{
	if (argc > 1) {
		fprintf(stderr, "usage: %s\n", argv[0]);
		return 1;
	}

	unsigned char gateway[4];
	if (!FindDefaultGateway(gateway)) {
		printf("No default gateway.\n");
		return 0;
	}
	printf("Default gateway: %u.%u.%u.%u\n", gateway[0], gateway[1],
		gateway[2], gateway[3]);
	return 0;
}
