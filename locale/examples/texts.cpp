// texts: the README's example of a program built outside the tree against
// the locale library of a made root (pkg-config "tongues" or the CMake
// package "Tongues"); the library's install test builds and runs it.
//
//   texts <language> <key>...
#include <GFLocale.h>

#include <stdio.h>

// Makes the language the preferred one, prints the status and the language,
// each key's text and the loaded languages.
int
main(int argc, char** argv)
{
	if (argc < 2)
		return 2;
	status_t status = set_preferred_language(0, argv[1]);
	const char* language = get_preferred_language();
	printf("%d %s\n", (int)status, language != NULL ? language : "-");
	for (int i = 2; i < argc; i++)
		printf("%s\n", get_local_string(argv[i]));
	char name[17];
	char code[3];
	for (int32 i = 0; get_available_language(i, name, code) == B_OK; i++)
		printf("%s=%s\n", code, name);
	return 0;
}
