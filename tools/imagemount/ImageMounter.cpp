#include "ImageMounter.h"

#include <DataDecoders.h>

#include <Directory.h>
#include <OS.h>
#include <Path.h>
#include <String.h>
#include <image.h>

#include <stdio.h>
#include <string.h>

const char* const kMkdirTool = "/bin/mkdir";
const char* const kMountTool = "/bin/mount";


// Runs a tool with each argument on its own and waits for it to end.
static void
RunTool(int32 argc, const char** argv)
{
	// What was printed so far comes before the tool's own lines.
	fflush(stdout);
	thread_id tool = load_image(argc, argv, NULL);
	if (tool < 0) {
		printf("Cannot run %s: %s\n", argv[0], strerror(tool));
		return;
	}
	resume_thread(tool);
	status_t result;
	while (wait_for_thread(tool, &result) == B_INTERRUPTED)
		;
}


// A leaf name: never empty, ".", ".." or holding a "/", which would put the
// folder somewhere else.
static bool
IsPlainName(const char* name)
{
	return name != NULL && name[0] != '\0' && strcmp(name, ".") != 0
		&& strcmp(name, "..") != 0 && strchr(name, '/') == NULL;
}


// The folder must be a folder of its own at the top (not a link or one of
// the root's aliases such as "/tmp") and hold nothing that a mount would
// hide, as a volume's folder ("/boot") would.
static bool
IsEmptyTopFolder(const char* folder)
{
	BEntry entry(folder, true);
	if (entry.InitCheck() != B_OK || !entry.IsDirectory())
		return false;
	BPath path;
	if (entry.GetPath(&path) != B_OK || path.Path() == NULL
		|| strcmp(path.Path(), folder) != 0)
		return false;
	BDirectory directory(&entry);
	return directory.InitCheck() == B_OK && directory.CountEntries() == 0;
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

	printf("mkdir \"%s\"\n", folder.String());
	const char* mkdirArgs[] = { kMkdirTool, folder.String(), NULL };
	RunTool(2, mkdirArgs);

	BString imagePath = decode_ref(image);
	if (imagePath.Length() == 0) {
		printf("Not mounting \"%s\": the image cannot be found\n", image.name);
		return;
	}
	if (!IsEmptyTopFolder(folder.String())) {
		printf("Not mounting \"%s\": \"%s\" is not an empty folder of its "
			"own\n", image.name, folder.String());
		return;
	}

	printf("mount \"%s\" \"%s\"\n", imagePath.String(), folder.String());
	const char* mountArgs[] = { kMountTool, imagePath.String(),
		folder.String(), NULL };
	RunTool(3, mountArgs);
}
