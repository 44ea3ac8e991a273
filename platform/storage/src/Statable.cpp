/*
 * Reads and changes a node's stat record one field at a time, on top of GetStat() and _SetStat().
 * The readers fetch a fresh record on each call and keep nothing between calls, so two successive
 * answers can come from different states of the node. The setters fill in one field of an
 * otherwise zeroed record and pass a flag that names it. Failures come back as the status of the
 * underlying call, except in the yes-or-no questions, which answer false.
 */
#include <Statable.h>

#include <Node.h>
#include <Volume.h>

#include "NodeStat.h"

using namespace BPrivate::Storage;


// One field of the node's stat record, for the getters below.
template<typename Value, typename Pick>
static status_t
GetStatField(const BStatable& node, Value* value, Pick pick)
{
	// Checked before the node is asked, so a null pointer gives B_BAD_VALUE even on a node that
	// could not be read.
	if (value == nullptr)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = node.GetStat(&st);
	// On failure the caller's value stays as it was.
	if (status == B_OK)
		*value = pick(st);
	return status;
}


BStatable::~BStatable()
{
}


bool
BStatable::IsFile() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISREG(st.st_mode);
}


bool
BStatable::IsDirectory() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISDIR(st.st_mode);
}


bool
BStatable::IsSymLink() const
{
	struct stat st;
	return GetStat(&st) == B_OK && S_ISLNK(st.st_mode);
}


status_t
BStatable::GetNodeRef(node_ref* ref) const
{
	if (ref == nullptr)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = GetStat(&st);
	if (status != B_OK)
		return status;
	// Written only after GetStat() has succeeded; a failing call leaves both fields of the
	// caller's ref alone.
	ref->device = st.st_dev;
	ref->node = st.st_ino;
	return B_OK;
}


status_t
BStatable::GetOwner(uid_t* owner) const
{
	return GetStatField(*this, owner,
		[](const struct stat& st) { return st.st_uid; });
}


status_t
BStatable::SetOwner(uid_t owner)
{
	struct stat st = {};
	// The flag must match the field filled in here: the rest of the record is zero and holds
	// nothing of the node's real state.
	st.st_uid = owner;
	return _SetStat(st, kSetOwner);
}


status_t
BStatable::GetGroup(gid_t* group) const
{
	return GetStatField(*this, group,
		[](const struct stat& st) { return st.st_gid; });
}


status_t
BStatable::SetGroup(gid_t group)
{
	struct stat st = {};
	st.st_gid = group;
	return _SetStat(st, kSetGroup);
}


status_t
BStatable::GetPermissions(mode_t* permissions) const
{
	// Drops the file type bits: a regular file's 0100644 comes out as 0644.
	return GetStatField(*this, permissions,
		[](const struct stat& st) { return st.st_mode & 07777; });
}


status_t
BStatable::SetPermissions(mode_t permissions)
{
	struct stat st = {};
	st.st_mode = permissions;
	return _SetStat(st, kSetPermissions);
}


status_t
BStatable::GetSize(off_t* size) const
{
	return GetStatField(*this, size,
		[](const struct stat& st) { return st.st_size; });
}


status_t
BStatable::GetModificationTime(time_t* mtime) const
{
	return GetStatField(*this, mtime,
		[](const struct stat& st) { return st.st_mtime; });
}


status_t
BStatable::SetModificationTime(time_t mtime)
{
	struct stat st = {};
	st.st_mtim.tv_sec = mtime;
	// The interface takes whole seconds, so the nanoseconds are set to zero.
	st.st_mtim.tv_nsec = 0;
	return _SetStat(st, kSetModified);
}


status_t
BStatable::GetCreationTime(time_t* ctime) const
{
	return _GetCreationTime(ctime);
}


status_t
BStatable::GetAccessTime(time_t* atime) const
{
	return GetStatField(*this, atime,
		[](const struct stat& st) { return st.st_atime; });
}


status_t
BStatable::SetAccessTime(time_t atime)
{
	struct stat st = {};
	st.st_atim.tv_sec = atime;
	st.st_atim.tv_nsec = 0;
	return _SetStat(st, kSetAccessed);
}


status_t
BStatable::GetVolume(BVolume* volume) const
{
	if (volume == nullptr)
		return B_BAD_VALUE;
	struct stat st;
	status_t status = GetStat(&st);
	if (status != B_OK)
		return status;
	// From here the result is the volume's own; on the earlier returns the volume has not been
	// touched.
	return volume->SetTo(st.st_dev);
}
