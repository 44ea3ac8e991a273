// wql_make_icon_roster [size]
//
// Installs the system icons into the icon roster of the root named by
// VORNIX_ROOT. Making a root runs it.
#include "SystemIcons.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int
main(int argc, char** argv)
{
	int32 size = 32;
	if (argc > 2 || (argc == 2 && (size = atoi(argv[1])) <= 0)) {
		fprintf(stderr, "usage: %s [size]\n", argv[0]);
		return 64;
	}
	status_t status = InstallSystemIcons(size);
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot install the system icons: %s\n", argv[0],
			strerror(status));
		return 1;
	}
	return 0;
}
