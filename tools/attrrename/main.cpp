// attrrename: gives one attribute of a file a new name.
#include "AttrFile.h"
#include "AttrTypes.h"

#include <Errors.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>


void
print_usage_and_die()
{
	printf("usage: attrrename old_attr new_attr filename\n"
		"Exits with 1 when the attribute could not be renamed (said, and "
		"both names keep\nwhat they held), -1 with this text or for a file "
		"that cannot be opened, -2 for a\nvolume without attributes.\n");
	exit(-1);
}


int
main(int argc, char** argv)
{
	// The third argument is the last one used; more are ignored.
	if (argc < 4)
		print_usage_and_die();

	const char* oldName = argv[1];
	const char* newName = argv[2];
	AttrFile file(argv[3]);
	// The reason is already printed when this is not 0, so main only passes the status on.
	int problem = CheckAttrFile(file);
	if (problem != 0)
		return problem;

	status_t result = file.RenameAttr(oldName, newName);
	if (result == B_OK) {
		printf("attribute %s renamed to %s\n", oldName, newName);
		return 0;
	}
	if (result == B_ENTRY_NOT_FOUND) {
		// A missing attribute is said but counts as no failure, so the status is 0, unlike the
		// cases below.
		printf("%s: attribute does not exist\n", oldName);
		return 0;
	}

	// A rename that did not happen is said so, not passed over.
	if (result == kAttrFileReadOnly)
		result = B_READ_ONLY_DEVICE;
	else if (result == kAttrFileNoAttributes)
		result = B_UNSUPPORTED;
	// strerror knows the platform's codes, not AttrFile's own small positive results, which is why
	// those were exchanged first.
	printf("%s: attribute not renamed: %s\n", oldName, strerror(result));
	return 1;
}
