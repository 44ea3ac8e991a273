// The add-on file started as a program: its About alert.
#include <AboutProgram.h>


int
main()
{
	return RunAboutProgram("application/x-velkan-synthrender",
		"About Synthrender", "Synthrender for Tunevar.\n");
}
