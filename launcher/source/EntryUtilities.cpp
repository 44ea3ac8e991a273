// The launcher's questions about entries: paths, the launcher folder,
// applications and the documents they open.
#include "AttributeText.h"
#include "Utilities.h"

#include <Directory.h>
#include <Entry.h>
#include <Message.h>
#include <MimeType.h>
#include <Node.h>
#include <Path.h>
#include <Roster.h>
#include <fs_attr.h>

#include <string.h>

namespace U {

const char* const kQuickLaunchFolder = "/boot/home/config/QuickLaunch";


BString
DecodeRef(entry_ref* ref)
{
	if (ref == NULL)
		return BString();
	BPath path(ref);
	if (path.InitCheck() != B_OK)
		return BString();
	return BString(path.Path());
}


bool
IsApp(entry_ref* ref)
{
	if (ref == NULL)
		return false;
	BNode node(ref);
	if (node.InitCheck() != B_OK)
		return false;
	attr_info info;
	// The attribute's presence decides; its value is not read, so an empty signature passes here
	// although AppSupports refuses it.
	return node.GetAttrInfo("BEOS:APP_SIG", &info) == B_OK;
}


// Looks for the application's signature among the applications that the MIME database lists for
// the document's type. A missing or empty attribute on either side gives false.
bool
AppSupports(entry_ref* application, entry_ref* document)
{
	if (application == NULL || document == NULL)
		return false;

	BString signature;
	BNode appNode(application);
	if (!ReadAttributeText(appNode, "BEOS:APP_SIG", &signature)
		|| signature.Length() == 0) {
		DPrint("AppSupports: no signature\n");
		return false;
	}

	BString type;
	BNode documentNode(document);
	if (!ReadAttributeText(documentNode, "BEOS:TYPE", &type)
		|| type.Length() == 0) {
		DPrint("AppSupports: untyped document\n");
		return false;
	}

	BMimeType mime(type.String());
	if (mime.InitCheck() != B_OK)
		return false;
	BMessage supporters;
	if (mime.GetSupportingApps(&supporters) != B_OK)
		return false;

	const char* supporter;
	for (int32 i = 0; supporters.FindString("applications", i, &supporter)
			== B_OK; i++) {
		if (strcmp(supporter, signature.String()) == 0)
			return true;
	}
	return false;
}


void
Launch(entry_ref* application, entry_ref* document)
{
	if (application == NULL || document == NULL)
		return;
	// One argument, handed over as it is: never a command line.
	BString path = DecodeRef(document);
	// argv points into path's own buffer, so path has to live until Launch returns.
	const char* argv[] = { path.String() };
	status_t status = be_roster->Launch(application, 1, argv);
	DPrint("Launch: %s (%ld)\n", path.String(), (long)status);
}


std::vector<BString>
GetItems()
{
	BDirectory folder(kQuickLaunchFolder);
	// Two empty strings, the same as for an empty folder, where count + 2 is also 2.
	if (folder.InitCheck() != B_OK)
		return std::vector<BString>(2);

	int32 count = 0;
	entry_ref ref;
	folder.Rewind();
	while (folder.GetNextRef(&ref) == B_OK)
		count++;

	// At least the last slot stays empty, even when the folder gained
	// entries since they were counted.
	std::vector<BString> items(count + 2);
	int32 filled = 0;
	folder.Rewind();
	// With 3 entries counted there are 5 slots, and this bound stops after 4 even if the folder
	// has grown; if it has shrunk, more slots stay empty.
	while (filled < count + 1 && folder.GetNextRef(&ref) == B_OK) {
		entry_ref target = ref;
		BEntry entry(&ref, true);
		// A link that cannot be resolved yields the path of the link itself, in place of its
		// target's.
		if (entry.InitCheck() != B_OK || entry.GetRef(&target) != B_OK)
			target = ref;
		items[filled++] = DecodeRef(&target);
	}
	return items;
}

}	// namespace U
