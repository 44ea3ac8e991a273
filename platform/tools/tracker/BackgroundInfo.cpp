/*
 * Looks up the desktop picture for one workspace in an attribute of the desktop folder. The
 * attribute is sized, read whole and unflattened into a message, whose settings are tried in index
 * order until one covers the workspace. The result starts from defaults, so a failure on the way
 * returns its status and leaves no picture path.
 */
#include "BackgroundInfo.h"

#include <FindDirectory.h>
#include <Message.h>
#include <Node.h>
#include <Path.h>
#include <fs_attr.h>

#include <vector>

const char* const kBackgroundAttribute = "be:bgndimginfo";

// Far more than any real setting; a larger value is not read.
static const off_t kMaxAttributeSize = 64 * 1024;


status_t
ReadBackgroundInfo(int32 workspace, BackgroundInfo* info)
{
	*info = BackgroundInfo();
	// The workspace is a bit number in a 32-bit mask below, and shifting by 32 or more is
	// undefined.
	if (workspace < 0 || workspace >= 32)
		return B_BAD_VALUE;

	BPath desktop;
	status_t status = find_directory(B_DESKTOP_DIRECTORY, &desktop, false);
	if (status != B_OK)
		return status;
	BNode node(desktop.Path());
	status = node.InitCheck();
	if (status != B_OK)
		return status;
	attr_info attribute;
	status = node.GetAttrInfo(kBackgroundAttribute, &attribute);
	if (status != B_OK)
		return status;
	if (attribute.size <= 0 || attribute.size > kMaxAttributeSize)
		return B_BAD_VALUE;

	std::vector<char> data((size_t)attribute.size);
	ssize_t length = node.ReadAttr(kBackgroundAttribute, attribute.type, 0,
		data.data(), data.size());
	if (length < 0)
		return (status_t)length;
	if ((size_t)length != data.size())
		return B_IO_ERROR;
	BMessage settings;
	status = settings.Unflatten(data.data(), (ssize_t)data.size());
	if (status != B_OK)
		return status;

	const char* path;
	for (int32 i = 0; settings.FindString("be:bgndimginfopath", i, &path)
			== B_OK; i++) {
		int32 workspaces;
		if (settings.FindInt32("be:bgndimginfoworkspaces", i, &workspaces)
				!= B_OK)
			workspaces = -1;
		// Bit n stands for workspace n: a mask of 5 covers workspaces 0 and 2, and -1 covers them
		// all. The first match wins.
		if (((uint32)workspaces & (1u << workspace)) == 0)
			continue;
		int32 mode;
		if (settings.FindInt32("be:bgndimginfomode", i, &mode) == B_OK) {
			if (mode < kBackgroundAtOffset || mode > kBackgroundTiled)
				return B_BAD_VALUE;
			info->mode = mode;
		}
		BPoint offset;
		if (settings.FindPoint("be:bgndimginfooffset", i, &offset) == B_OK)
			info->offset = offset;
		info->imagePath = path;
		return B_OK;
	}
	// Nothing for this workspace: the colour alone.
	return B_OK;
}
