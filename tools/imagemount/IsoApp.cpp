/*
 * Turns each message of file refs into a single question and, on its first button, hands the
 * images to MountImage in message order; the second button quits the application.
 */
#include "IsoApp.h"

#include "ImageMounter.h"

#include <Alert.h>
#include <Entry.h>
#include <Message.h>
#include <String.h>

#include <stdio.h>

#include <vector>

const char* const kImageMountSignature = "application/BeFS-imagemount";


isoApp::isoApp()
	:
	BApplication(kImageMountSignature)
{
}


isoApp::~isoApp()
{
}


void
isoApp::RefsReceived(BMessage* message)
{
	message->PrintToStream();

	std::vector<entry_ref> refs;
	entry_ref ref;
	for (int32 i = 0; message->FindRef("refs", i, &ref) == B_OK; i++)
		refs.push_back(ref);
	if (refs.empty())
		return;

	BString question("\t\tBeFS Volume Image Mounter\n");
	for (const entry_ref& image : refs)
		question << (image.name != NULL ? image.name : "") << "\n";
	printf("%s", question.String());
	fflush(stdout);

	BAlert* ask = new BAlert("", question.String(), "Mount!", "Never Mind",
		NULL, B_WIDTH_AS_USUAL, B_INFO_ALERT);
	int32 answer = ask->Go();
	if (answer == 1) {
		// Posting only queues the quit, so Run() acts on it after this hook has returned.
		PostMessage(B_QUIT_REQUESTED);
		return;
	}
	// A question closed without a button gives neither index; nothing is mounted and the
	// application stays up for later messages.
	if (answer != 0)
		return;

	(new BAlert("", "Now mounting!", "Cool"))->Go();
	for (const entry_ref& image : refs)
		MountImage(image);
}
