#include <Query.h>

#include <Directory.h>
#include <Entry.h>
#include <Node.h>
#include <TypeConstants.h>
#include <fs_attr.h>

#include <string.h>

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


bool
ReadText(const BNode& node, const std::string& name, std::string& text)
{
	attr_info info;
	if (node.GetAttrInfo(name.c_str(), &info) != B_OK
		|| !IsTextType(info.type) || info.size < 0 || info.size > kMaxTextSize)
		return false;
	std::string value(info.size, '\0');
	ssize_t got = node.ReadAttr(name.c_str(), info.type, 0, value.data(),
		value.size());
	if (got != (ssize_t)info.size)
		return false;
	size_t end = value.find('\0');
	text = value.substr(0, end);
	return true;
}

}	// namespace


// Depth-first through the volume, one open folder per level, so that the
// first match costs only the folders walked before it.
class BQuery::Walk {
public:
	Walk(const BDirectory& root, dev_t device)
		:
		fDevice(device),
		fRootPending(true)
	{
		root.GetEntry(&fRoot);
		fFolders.push_back(std::make_unique<BDirectory>(root));
		fFolders.back()->Rewind();
	}

	// The next entry of the volume, folders before what they hold.
	bool Next(BEntry& entry)
	{
		if (fRootPending) {
			fRootPending = false;
			if (fRoot.InitCheck() == B_OK) {
				entry = fRoot;
				return true;
			}
		}
		while (!fFolders.empty()) {
			if (fFolders.back()->GetNextEntry(&entry, false) != B_OK) {
				fFolders.pop_back();
				continue;
			}
			entry_ref ref;
			if (entry.GetRef(&ref) != B_OK || ref.device != fDevice)
				continue;
			if (entry.IsDirectory()) {
				auto folder = std::make_unique<BDirectory>(&entry);
				if (folder->InitCheck() == B_OK)
					fFolders.push_back(std::move(folder));
			}
			return true;
		}
		return false;
	}

private:
	dev_t				fDevice;
	BEntry				fRoot;
	bool				fRootPending;
	std::vector<std::unique_ptr<BDirectory>> fFolders;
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
	BDirectory root;
	status_t status = fVolume.GetRootDirectory(&root);
	if (status != B_OK)
		return status;
	fWalk = std::make_unique<Walk>(root, fVolume.Device());
	return B_OK;
}


bool
BQuery::_Matches(const BEntry& entry) const
{
	BNode node(&entry);
	if (node.InitCheck() != B_OK)
		return false;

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
				value.present = ReadText(node, term.text, value.text);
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
	BEntry candidate;
	while (fWalk->Next(candidate)) {
		if (!_Matches(candidate))
			continue;
		if (!traverse) {
			*entry = candidate;
			return B_OK;
		}
		entry_ref ref;
		status_t status = candidate.GetRef(&ref);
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
