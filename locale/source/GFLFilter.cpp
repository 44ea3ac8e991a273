#include <GFLFilter.h>

#include <Application.h>
#include <Message.h>
#include <Messenger.h>
#include <Window.h>

#include <stdio.h>

#include "LocaleShared.h"

using namespace GFPrivate;


GFLFilter::GFLFilter()
	:
	BMessageFilter(B_ANY_DELIVERY, B_ANY_SOURCE, kLanguageChanged)
{
}


GFLFilter::~GFLFilter()
{
}


filter_result
GFLFilter::Filter(BMessage* message, BHandler** /*target*/)
{
	const char* code;
	if (message->what != kLanguageChanged || be_app == NULL
		|| message->FindString(kLanguageCodeField, &code) != B_OK)
		return B_DISPATCH_MESSAGE;

	// Followed here only: not stored, not broadcast again.
	SharedLocale()->setPreferredLanguages(code, false);
	printf("GFLFilter::Filter(): Detected change of language to '%s'\n", code);
	fflush(stdout);

	// The change is complete, so each window already reads the new texts.
	// Windows may come and go meanwhile: the count is read at every step.
	for (int32 i = 0; i < be_app->CountWindows(); i++) {
		BWindow* window = be_app->WindowAt(i);
		if (window == NULL)
			continue;
		BMessage notice(kLanguageChanged);
		BMessenger(window).SendMessage(&notice, (BHandler*)NULL);
	}
	return B_DISPATCH_MESSAGE;
}
