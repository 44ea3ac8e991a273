// The add-on file started as a program: its About alert.
#include <AboutProgram.h>

#include "PitchShift.h"


int
main()
{
	return RunAboutProgram("application/x-velkan-pitchshift", "About",
		"Pitch change filter plugin for Tunevar.\n" PITCHSHIFT_CREDIT);
}
