// installapp <program> <platform folder> <signature> [single|exclusive|multiple]
//
// Installs a program into the root named by VORNIX_ROOT as an application
// of that signature, so that a launch by signature finds it.
#include <AppDefs.h>
#include <private/AppInstall.h>

#include <stdio.h>
#include <string.h>

#include <string>

int
main(int argc, char** argv)
{
	if (argc < 4 || argc > 5) {
		fprintf(stderr, "usage: %s <program> <platform folder> <signature> "
			"[single|exclusive|multiple]\n", argv[0]);
		return 64;
	}
	uint32 flags = B_MULTIPLE_LAUNCH;
	if (argc == 5) {
		if (strcmp(argv[4], "single") == 0)
			flags = B_SINGLE_LAUNCH;
		else if (strcmp(argv[4], "exclusive") == 0)
			flags = B_EXCLUSIVE_LAUNCH;
		else if (strcmp(argv[4], "multiple") != 0) {
			fprintf(stderr, "%s: unknown launch mode \"%s\"\n", argv[0],
				argv[4]);
			return 64;
		}
	}
	std::string installed;
	status_t status = BPrivate::InstallApplication(argv[1], argv[2], argv[3],
		flags, &installed);
	if (status != B_OK) {
		fprintf(stderr, "%s: cannot install %s: %s\n", argv[0], argv[1],
			strerror(status));
		return 1;
	}
	printf("%s\t%s\n", argv[3], installed.c_str());
	return 0;
}
