// iconstamp image file | -a file | -d file | -i file | -fi file
#include "IconStamp.h"

#include <Application.h>

#include <stdio.h>

int
main(int argc, char** argv)
{
	if (argc < 3) {
		help();
		return 0;
	}

	// Made before any work, never run: the scaled picture is drawn while it
	// exists.
	BApplication application(kIconStampSignature);

	BString option(argv[1]);
	BString file(argv[2]);
	if (option == "-a")
		return SetFileFromImage(file, file);
	if (option == "-d")
		return RemoveFileIcon(file);
	if (option == "-i" || option == "-fi") {
		if (SetFileFromImage(file, file) == 0)
			return 0;
		printf("Searching for alternative icon\xE2\x80\xA6\n");
		return TestAndSet(file, option == "-fi");
	}
	return SetFileFromImage(option, file);
}
