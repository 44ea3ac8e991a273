/*
 * Keeps a node's own type, preferred application, application hint and icon in its attributes, and
 * finds an icon to show for any node. The object works on a node that belongs to the caller and
 * has to outlive its use here. The search for an icon goes from the node itself to its type, then
 * to the preferred application, then to the super type, and ends with a drawn shape.
 */
#include <NodeInfo.h>

#include <Bitmap.h>
#include <Directory.h>
#include <Entry.h>
#include <MimeType.h>
#include <Node.h>
#include <Path.h>
#include <TypeConstants.h>
#include <Volume.h>
#include <fs_attr.h>

#include "GenericIcons.h"
#include "IconAttributes.h"
#include "MimeDatabase.h"

#include <string.h>
#include <strings.h>
#include <sys/stat.h>

using namespace BPrivate;

namespace {

const char* const kNodeTypeAttribute = "BEOS:TYPE";
const char* const kNodePreferredAppAttribute = "BEOS:PREFERRED_APP";
const char* const kNodeAppHintAttribute = "BEOS:PPATH";
const char* const kAppSignatureAttribute = "BEOS:APP_SIG";


bool
IsVolumeRoot(const BNode& node)
{
	// A volume's root is a directory like any other by its mode, so the node is compared with the
	// root directory of its own volume.
	BVolume volume;
	BDirectory root;
	node_ref nodeRef, rootRef;
	return node.GetVolume(&volume) == B_OK
		&& volume.GetRootDirectory(&root) == B_OK
		&& node.GetNodeRef(&nodeRef) == B_OK
		&& root.GetNodeRef(&rootRef) == B_OK && nodeRef == rootRef;
}


// What the node is when it carries no type of its own.
const char*
TypeOfKind(const BNode& node, generic_icon* icon)
{
	struct stat st;
	if (node.GetStat(&st) == B_OK) {
		if (S_ISDIR(st.st_mode)) {
			if (IsVolumeRoot(node)) {
				*icon = kGenericVolumeIcon;
				return B_VOLUME_MIME_TYPE;
			}
			*icon = kGenericFolderIcon;
			return B_DIRECTORY_MIME_TYPE;
		}
		attr_info info;
		// A signature is enough whatever the mode. Without one, a regular file counts as an
		// application when any of the three execute bits is set, so 0755 does and 0644 does not.
		if (node.GetAttrInfo(kAppSignatureAttribute, &info) == B_OK
			|| (S_ISREG(st.st_mode) && (st.st_mode & 0111) != 0)) {
			*icon = kGenericApplicationIcon;
			return B_APP_MIME_TYPE;
		}
	}
	*icon = kGenericFileIcon;
	// Also reached when GetStat() fails, so both the type and the icon are set in every case.
	return B_FILE_MIME_TYPE;
}

}


BNodeInfo::BNodeInfo()
	:
	fNode(NULL),
	fInitStatus(B_NO_INIT)
{
}


BNodeInfo::BNodeInfo(BNode* node)
	:
	fNode(NULL),
	fInitStatus(B_NO_INIT)
{
	SetTo(node);
}


BNodeInfo::~BNodeInfo()
{
}


status_t
BNodeInfo::SetTo(BNode* node)
{
	// The pointer is only borrowed: the destructor does not delete it. Clearing it first means
	// that a failed SetTo() does not keep the previous node.
	fNode = NULL;
	if (node == NULL || node->InitCheck() != B_OK)
		return fInitStatus = B_BAD_VALUE;
	fNode = node;
	return fInitStatus = B_OK;
}


status_t
BNodeInfo::InitCheck() const
{
	return fInitStatus;
}


status_t
BNodeInfo::GetType(char* type) const
{
	if (type == NULL)
		return B_BAD_VALUE;
	if (fInitStatus != B_OK)
		return B_NO_INIT;
	std::string value;
	status_t status = ReadStringAttribute(*fNode, kNodeTypeAttribute, value,
		B_MIME_TYPE_LENGTH - 1);
	if (status != B_OK)
		return status;
	// The caller's buffer must hold B_MIME_TYPE_LENGTH bytes.
	strcpy(type, value.c_str());
	return B_OK;
}


status_t
BNodeInfo::SetType(const char* type)
{
	if (fInitStatus != B_OK)
		return B_NO_INIT;
	// NULL passes the check because it removes the attribute. The type does not have to be
	// installed.
	if (type != NULL && !BMimeType::IsValid(type))
		return B_BAD_VALUE;
	return WriteStringAttribute(*fNode, kNodeTypeAttribute, B_MIME_STRING_TYPE,
		type);
}


status_t
BNodeInfo::GetPreferredApp(char* signature, app_verb verb) const
{
	if (signature == NULL || verb != B_OPEN)
		return B_BAD_VALUE;
	if (fInitStatus != B_OK)
		return B_NO_INIT;
	std::string value;
	status_t status = ReadStringAttribute(*fNode, kNodePreferredAppAttribute,
		value, B_MIME_TYPE_LENGTH - 1);
	if (status != B_OK)
		return status;
	strcpy(signature, value.c_str());
	return B_OK;
}


status_t
BNodeInfo::SetPreferredApp(const char* signature, app_verb verb)
{
	if (verb != B_OPEN
		|| (signature != NULL && !BMimeType::IsValid(signature)))
		return B_BAD_VALUE;
	if (fInitStatus != B_OK)
		return B_NO_INIT;
	return WriteStringAttribute(*fNode, kNodePreferredAppAttribute,
		B_MIME_STRING_TYPE, signature);
}


status_t
BNodeInfo::GetAppHint(entry_ref* ref) const
{
	if (ref == NULL)
		return B_BAD_VALUE;
	if (fInitStatus != B_OK)
		return B_NO_INIT;
	std::string path;
	status_t status = ReadStringAttribute(*fNode, kNodeAppHintAttribute, path,
		B_PATH_NAME_LENGTH);
	if (status != B_OK)
		return status;
	return get_ref_for_path(path.c_str(), ref);
}


status_t
BNodeInfo::SetAppHint(const entry_ref* ref)
{
	if (fInitStatus != B_OK)
		return B_NO_INIT;
	// Declared out here because the write below uses its buffer.
	BPath path;
	if (ref != NULL) {
		status_t status = path.SetTo(ref);
		if (status != B_OK)
			return status;
	}
	return WriteStringAttribute(*fNode, kNodeAppHintAttribute, B_STRING_TYPE,
		ref != NULL ? path.Path() : NULL);
}


status_t
BNodeInfo::GetIcon(BBitmap* icon, icon_size size) const
{
	if (fInitStatus != B_OK)
		return B_NO_INIT;
	return ReadIconAttribute(*fNode, "BEOS", "STD_ICON", icon, size);
}


status_t
BNodeInfo::SetIcon(const BBitmap* icon, icon_size size)
{
	if (fInitStatus != B_OK)
		return B_NO_INIT;
	return WriteIconAttribute(*fNode, "BEOS", "STD_ICON", icon, size);
}


status_t
BNodeInfo::GetTrackerIcon(BBitmap* icon, icon_size size) const
{
	if (fInitStatus != B_OK)
		return B_NO_INIT;
	// Checked up front because every later failure is taken as "no icon here" and leads to the
	// next source, and because FillIconBitmap() at the end uses the bitmap without a check for
	// NULL.
	status_t status = CheckIconBitmap(icon, size, false);
	if (status != B_OK)
		return status;

	if (GetIcon(icon, size) == B_OK)
		return B_OK;

	generic_icon generic;
	const char* kindType = TypeOfKind(*fNode, &generic);
	char typeName[B_MIME_TYPE_LENGTH];
	// GetType() hands back the attribute as it is stored, so a name that is not a valid type is
	// replaced by that of the node's kind.
	if (GetType(typeName) != B_OK || !BMimeType::IsValid(typeName))
		strcpy(typeName, kindType);
	// A type the node carries can override the shape chosen from its kind. Other types leave it
	// alone: an executable file of type "text/plain" keeps the application shape.
	if (strcasecmp(typeName, B_APP_MIME_TYPE) == 0)
		generic = kGenericApplicationIcon;
	else if (strcasecmp(typeName, B_DIRECTORY_MIME_TYPE) == 0)
		generic = kGenericFolderIcon;
	else if (strcasecmp(typeName, B_VOLUME_MIME_TYPE) == 0)
		generic = kGenericVolumeIcon;
	BMimeType type(typeName);
	if (type.GetIcon(icon, size) == B_OK)
		return B_OK;

	char signature[B_MIME_TYPE_LENGTH];
	// The node's own choice of application comes first, and the type's is asked only when the node
	// has none that can be read.
	if (GetPreferredApp(signature) == B_OK
		|| type.GetPreferredApp(signature) == B_OK) {
		BMimeType app(signature);
		// This is the icon the application gives to files of this type, not the icon of the
		// application.
		if (app.GetIconForType(typeName, icon, size) == B_OK)
			return B_OK;
	}

	BMimeType supertype;
	// Fails for a type that is already a super type, which leaves the drawn icon.
	if (type.GetSupertype(&supertype) == B_OK
		&& supertype.GetIcon(icon, size) == B_OK)
		return B_OK;

	// Needs neither attributes nor the database, so a node with no icon stored anywhere still gets
	// one.
	return FillIconBitmap(icon, DrawGenericIcon(generic, size), size);
}


status_t
BNodeInfo::GetTrackerIcon(const entry_ref* ref, BBitmap* icon,
	icon_size size)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	BNode node(ref);
	status_t status = node.InitCheck();
	if (status != B_OK)
		return status;
	BNodeInfo info(&node);
	return info.GetTrackerIcon(icon, size);
}
