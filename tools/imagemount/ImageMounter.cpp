#include "ImageMounter.h"

#include <DataDecoders.h>

#include <Directory.h>
#include <OS.h>
#include <String.h>
#include <image.h>

#include <stdio.h>
#include <string.h>

const char* const kMkdirTool = "/bin/mkdir";
const char* const kMountTool = "/bin/mount";


// Runs a tool with each argument on its own and waits for it to end; true
// when it ran and ended with status 0.
static bool
RunTool(int32 argc, const char** argv)
{
	// What was printed so far comes before the tool's own lines.
	fflush(stdout);
	thread_id tool = load_image(argc, argv, NULL);
	if (tool < 0) {
		printf("Cannot run %s: %s\n", argv[0], strerror(tool));
		return false;
	}
	resume_thread(tool);
	status_t result = B_ERROR;
	status_t waited;
	while ((waited = wait_for_thread(tool, &result)) == B_INTERRUPTED)
		;
	return waited == B_OK && result == 0;
}


// A leaf name: never empty, ".", ".." or holding a "/", which would put the
// folder somewhere else.
static bool
IsPlainName(const char* name)
{
	return name != NULL && name[0] != '\0' && strcmp(name, ".") != 0
		&& strcmp(name, "..") != 0 && strchr(name, '/') == NULL;
}


// Takes away the folder made for an image that was not mounted; it is
// left where it holds something after all.
static void
RemoveMadeFolder(const char* folder)
{
	BEntry entry(folder);
	BDirectory directory(&entry);
	if (directory.InitCheck() == B_OK && directory.CountEntries() == 0)
		entry.Remove();
}


void
MountImage(const entry_ref& image)
{
	if (!IsPlainName(image.name)) {
		printf("Not mounting \"%s\": not a file name of its own\n",
			image.name != NULL ? image.name : "");
		return;
	}
	BString folder("/");
	folder << image.name;

	// mkdir fails on anything already there (a volume's folder, one of the
	// root's aliases, a folder left from before), so an image is only ever
	// mounted on a folder made for it just now.
	printf("mkdir \"%s\"\n", folder.String());
	const char* mkdirArgs[] = { kMkdirTool, folder.String(), NULL };
	if (!RunTool(2, mkdirArgs)) {
		printf("Not mounting \"%s\": the folder \"%s\" could not be made\n",
			image.name, folder.String());
		return;
	}

	BString imagePath = decode_ref(image);
	if (imagePath.Length() == 0) {
		printf("Not mounting \"%s\": the image cannot be found\n", image.name);
		RemoveMadeFolder(folder.String());
		return;
	}

	printf("mount \"%s\" \"%s\"\n", imagePath.String(), folder.String());
	const char* mountArgs[] = { kMountTool, imagePath.String(),
		folder.String(), NULL };
	if (!RunTool(3, mountArgs)) {
		printf("\"%s\" was not mounted\n", image.name);
		RemoveMadeFolder(folder.String());
	}
}
