// The user options' alerts: an empty window title, the title line
// "\t\tUser Preferences\n\n" before the text, standard width and the
// information icon.
#ifndef _USER_ALERTS_H
#define _USER_ALERTS_H

#include <SupportDefs.h>

// A notice with one button; returns at once (the alert closes itself).
void alert(const char* text, const char* button);

// A question: waits for the answer and returns the index of the button
// pressed (-1 when the alert closed without one).
int32 AskUser(const char* text, const char* button0, const char* button1,
	const char* button2 = NULL);

#endif
