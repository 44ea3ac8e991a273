// What a player add-on file shows when it is started as a program: its
// About alert.
#ifndef _ADD_ON_ABOUT_PROGRAM_H
#define _ADD_ON_ABOUT_PROGRAM_H

// Makes the application of the signature, shows an information alert of
// normal feel with the title, the text and the one button "OK", and waits
// until it is answered; returns the program's exit status, 0.
int RunAboutProgram(const char* signature, const char* title,
	const char* text);

#endif
