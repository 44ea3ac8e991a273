#include <Query.h>

#include <Directory.h>
#include <Entry.h>
#include <Node.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <private/RootCalls.h>

#include "HostFiles.h"
#include "NodeAttributes.h"
#include "SideStore.h"
#include "Volumes.h"

#include <fcntl.h>
#include <string.h>
#include <sys/stat.h>

#include <deque>

namespace {

// A value that is too large for a text attribute is no match rather than a
// reason to take unbounded memory.
const off_t kMaxTextSize = 64 * 1024;


bool
IsTextType(type_code type)
{
	return type == B_STRING_TYPE || type == B_MIME_STRING_TYPE
		|| type == B_ASCII_TYPE;
}


}	// namespace


// Depth-first through the volume, one open folder per level, so that the
// first match costs only the folders walked before it. Entries are looked
// at from the folder descriptors the walk holds: one lstat each, and
// attributes read without opening the node.
class BQuery::Walk {
public:
	// The walk of the volume whose top folder is host.
	explicit Walk(const std::string& host)
		:
		fRootPending(true),
		fStoreFd(BPrivate::Storage::SideStore::OpenStoreFolder())
	{
		std::string leaf;
		BPrivate::Storage::SplitLeaf(host, fFolderHost, leaf);
		fRootFolder.Reset(BPrivate::RootOpen(fFolderHost,
			O_RDONLY | O_DIRECTORY));
		fFolderFd = fRootFolder.Get();
		fName = leaf;
		if (fFolderFd < 0 || fstatat(fFolderFd, leaf.c_str(), &fStat,
				AT_SYMLINK_NOFOLLOW) != 0)
			return;
		_Enter(fFolderFd, host);
	}

	// Moves to the next entry of the volume, folders before what they
	// hold.
	bool Next()
	{
		if (fRootPending) {
			fRootPending = false;
			if (!fFolders.empty())
				return true;
		}
		while (!fFolders.empty()) {
			Folder& folder = fFolders.back();
			if (folder.next >= folder.names.size()) {
				fFolders.pop_back();
				continue;
			}
			const std::string& name = folder.names[folder.next++];
			// Entries removed since the listing are passed over.
			if (fstatat(folder.fd.Get(), name.c_str(), &fStat,
					AT_SYMLINK_NOFOLLOW) != 0)
				continue;
			fName = name;
			fFolderHost = folder.host;
			fFolderFd = folder.fd.Get();
			if (S_ISDIR(fStat.st_mode))
				_Enter(fFolderFd, fFolderHost + "/" + fName);
			return true;
		}
		return false;
	}

	// The current entry's attribute as text, when it is one of the text
	// types and not too large.
	bool ReadText(const std::string& name, std::string& text) const
	{
		type_code type;
		std::string value;
		if (BPrivate::Storage::ReadAttributeAt(fFolderFd, fName.c_str(), fStat,
				fStoreFd.Get(), name.c_str(), kMaxTextSize, &type, &value)
				!= B_OK
			|| !IsTextType(type))
			return false;
		text = value.substr(0, value.find('\0'));
		return true;
	}

	status_t GetEntry(BEntry& entry) const
	{
		std::string platform;
		status_t status = BPrivate::Storage::PlatformPathOf(
			fFolderHost + "/" + fName, platform);
		if (status != B_OK)
			return status;
		return entry.SetTo(platform.c_str(), false);
	}

private:
	struct Folder {
		BPrivate::Storage::HostFd	fd;
		std::string					host;
		std::vector<std::string>	names;
		size_t						next = 0;
	};

	// Opens the folder name in parentFd (never through a link) and lists
	// it; the root's own folder is opened in the root folder's parent.
	void _Enter(int parentFd, const std::string& host)
	{
		std::string folder, leaf;
		BPrivate::Storage::SplitLeaf(host, folder, leaf);
		int fd = openat(parentFd, leaf.c_str(),
			O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
		if (fd < 0)
			return;
		fFolders.emplace_back();
		Folder& entered = fFolders.back();
		entered.fd.Reset(fd);
		entered.host = host;
		if (BPrivate::Storage::ListNames(fd, entered.names) != B_OK)
			fFolders.pop_back();
	}

	bool									fRootPending;
	BPrivate::Storage::HostFd				fStoreFd;
	BPrivate::Storage::HostFd				fRootFolder;
	std::deque<Folder>						fFolders;
	std::string								fFolderHost;
	int										fFolderFd = -1;
	std::string								fName;
	struct stat								fStat = {};
};


BQuery::BQuery()
	:
	fHasVolume(false)
{
}


BQuery::~BQuery()
{
}


status_t
BQuery::Clear()
{
	fTerms.clear();
	fVolume.Unset();
	fHasVolume = false;
	fWalk.reset();
	return B_OK;
}


status_t
BQuery::_Push(const Term& term)
{
	if (fWalk)
		return B_NOT_ALLOWED;
	fTerms.push_back(term);
	return B_OK;
}


status_t
BQuery::PushAttr(const char* name)
{
	if (name == NULL || name[0] == '\0')
		return B_BAD_VALUE;
	return _Push({Term::kAttribute, name, B_INVALID_OP});
}


status_t
BQuery::PushString(const char* value)
{
	if (value == NULL)
		return B_BAD_VALUE;
	return _Push({Term::kString, value, B_INVALID_OP});
}


status_t
BQuery::PushOp(query_op op)
{
	switch (op) {
		case B_EQ:
		case B_NE:
		case B_AND:
		case B_OR:
		case B_NOT:
			return _Push({Term::kOperator, std::string(), op});
		default:
			return B_BAD_VALUE;
	}
}


status_t
BQuery::SetVolume(const BVolume* volume)
{
	if (volume == NULL)
		return B_BAD_VALUE;
	if (fWalk)
		return B_NOT_ALLOWED;
	if (volume->InitCheck() != B_OK) {
		fVolume.Unset();
		fHasVolume = false;
		return volume->InitCheck();
	}
	fVolume = *volume;
	fHasVolume = true;
	return B_OK;
}


namespace {

enum ValueKind { kAttributeValue, kStringValue, kTruth };

}	// namespace


status_t
BQuery::Fetch()
{
	if (fWalk)
		return B_NOT_ALLOWED;
	if (!fHasVolume || fVolume.InitCheck() != B_OK)
		return B_NO_INIT;

	// The predicate must reduce to one truth value, comparisons joining an
	// attribute (first) with a string.
	std::vector<ValueKind> stack;
	for (const Term& term : fTerms) {
		if (term.kind == Term::kAttribute) {
			stack.push_back(kAttributeValue);
			continue;
		}
		if (term.kind == Term::kString) {
			stack.push_back(kStringValue);
			continue;
		}
		if (term.op == B_NOT) {
			if (stack.empty() || stack.back() != kTruth)
				return B_BAD_VALUE;
			continue;
		}
		if (stack.size() < 2)
			return B_BAD_VALUE;
		ValueKind right = stack.back();
		stack.pop_back();
		ValueKind left = stack.back();
		stack.pop_back();
		bool comparison = term.op == B_EQ || term.op == B_NE;
		if (comparison
				? (left != kAttributeValue || right != kStringValue)
				: (left != kTruth || right != kTruth))
			return B_BAD_VALUE;
		stack.push_back(kTruth);
	}
	if (stack.size() != 1 || stack.back() != kTruth)
		return B_BAD_VALUE;

	if (!fVolume.KnowsQuery())
		return B_UNSUPPORTED;
	BPrivate::Storage::VolumeInfo volume;
	status_t status = BPrivate::Storage::GetVolumeInfo(fVolume.Device(),
		volume);
	if (status != B_OK)
		return status;
	fWalk = std::make_unique<Walk>(volume.hostFolder);
	return B_OK;
}


bool
BQuery::_Matches(const Walk& walk) const
{
	// Fetch() checked the shape, so every operator finds its operands.
	struct Value {
		std::string	text;
		bool		present;
		bool		truth;
	};
	std::vector<Value> stack;
	for (const Term& term : fTerms) {
		switch (term.kind) {
			case Term::kAttribute:
			{
				Value value{std::string(), false, false};
				value.present = walk.ReadText(term.text, value.text);
				stack.push_back(value);
				break;
			}
			case Term::kString:
				stack.push_back({term.text, true, false});
				break;
			case Term::kOperator:
			{
				if (term.op == B_NOT) {
					stack.back().truth = !stack.back().truth;
					break;
				}
				Value right = stack.back();
				stack.pop_back();
				Value left = stack.back();
				stack.pop_back();
				bool result = false;
				if (term.op == B_EQ)
					result = left.present && left.text == right.text;
				else if (term.op == B_NE)
					result = left.present && left.text != right.text;
				else if (term.op == B_AND)
					result = left.truth && right.truth;
				else if (term.op == B_OR)
					result = left.truth || right.truth;
				stack.push_back({std::string(), true, result});
				break;
			}
		}
	}
	return !stack.empty() && stack.back().truth;
}


status_t
BQuery::GetNextEntry(BEntry* entry, bool traverse)
{
	if (entry == NULL)
		return B_BAD_VALUE;
	if (!fWalk)
		return B_FILE_ERROR;
	while (fWalk->Next()) {
		if (!_Matches(*fWalk))
			continue;
		BEntry candidate;
		status_t status = fWalk->GetEntry(candidate);
		if (status != B_OK)
			continue;
		if (!traverse) {
			*entry = candidate;
			return B_OK;
		}
		entry_ref ref;
		status = candidate.GetRef(&ref);
		if (status == B_OK)
			status = entry->SetTo(&ref, true);
		return status;
	}
	return B_ENTRY_NOT_FOUND;
}


status_t
BQuery::GetNextRef(entry_ref* ref)
{
	if (ref == NULL)
		return B_BAD_VALUE;
	BEntry entry;
	status_t status = GetNextEntry(&entry, false);
	if (status != B_OK)
		return status;
	return entry.GetRef(ref);
}
