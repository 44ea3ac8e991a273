// jumbler: prints a text and its scrambled form; there is no way back.
#include "Scrambler.h"

#include <stdio.h>


static void
help()
{
	printf("Vornix text scrambler\n\tThere is no descrambling\u2026the entire "
		"purpose of this app\n");
	printf("\tusage:  \"jumbler\" [optional NUMERICAL scramble key]\n");
}


int
main(int argc, char** argv)
{
	if (argc < 2) {
		help();
		return 0;
	}
	BString scrambled = Convert(BString(argv[1]), true);
	printf("\"%s\" Scrambled:\n\t\"%s\"\n", argv[1], scrambled.String());
	return 0;
}
