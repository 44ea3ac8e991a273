// attrlist: prints the type and value of one attribute of each file given.
#include "AttrFile.h"
#include "AttrTypes.h"
#include "Attribute.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>


void
print_usage_and_die()
{
	printf("usage: attrlist attr_name file1 [file2 ...]\n"
		"Files on read-only volumes are read too. Exits with 1 when a "
		"value could not be read\n(said on its file's line), -1 with this "
		"text or for a file that cannot be opened,\n-2 for a volume "
		"without attributes.\n");
	exit(-1);
}


int
main(int argc, char** argv)
{
	if (argc < 3)
		print_usage_and_die();

	const char* attributeName = argv[1];
	bool failed = false;
	for (int i = 2; i < argc; i++) {
		AttrFile file(argv[i]);
		int problem = CheckAttrFile(file);
		if (problem != 0)
			return problem;

		Attribute* attribute = NULL;
		status_t result = file.GetAttr(attributeName, &attribute);
		if (attribute != NULL) {
			char* type = attribute->getType();
			char* value = attribute->getString();
			printf("%s : %s : %s\n", argv[i], type, value);
			free(type);
			free(value);
			delete attribute;
		} else if (result == B_ENTRY_NOT_FOUND)
			printf("%s: attribute does not exist\n", argv[i]);
		else {
			// A value that could not be read is said so, not passed over.
			printf("%s: %s\n", argv[i], strerror(result));
			failed = true;
		}
	}
	return failed ? 1 : 0;
}
