#include "AboutProgram.h"

#include <Alert.h>
#include <Application.h>


int
RunAboutProgram(const char* signature, const char* title, const char* text)
{
	BApplication application(signature);
	BAlert* alert = new BAlert(title, text, "OK", NULL, NULL,
		B_WIDTH_AS_USUAL, B_INFO_ALERT);
	alert->SetFeel(B_NORMAL_WINDOW_FEEL);
	// The alert deletes itself once it closes.
	alert->Go();
	return 0;
}
