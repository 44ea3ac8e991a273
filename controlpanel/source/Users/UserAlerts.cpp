/*
 * Builds the user options' alerts through one helper, which puts the shared title line before the
 * text, and runs them either without waiting or until a button is pressed.
 */
#include "UserAlerts.h"

#include <Alert.h>
#include <String.h>


static const char* const kTitleLine = "\t\tUser Preferences\n\n";


static BAlert*
MakeAlert(const char* text, const char* button0, const char* button1,
	const char* button2)
{
	BString fullText(kTitleLine);
	fullText << text;
	return new BAlert("", fullText.String(), button0, button1, button2,
		B_WIDTH_AS_USUAL, B_INFO_ALERT);
}


void
alert(const char* text, const char* button)
{
	// Go(NULL) is BAlert's asynchronous form, with no invoker to receive the answer.
	MakeAlert(text, button, NULL, NULL)->Go(NULL);
}


int32
AskUser(const char* text, const char* button0, const char* button1,
	const char* button2)
{
	return MakeAlert(text, button0, button1, button2)->Go();
}
