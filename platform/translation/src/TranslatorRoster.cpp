/*
 * Keeps the list of translators a roster knows and picks one for a stream. AddTranslators maps
 * add-on paths to built-in translators and stores them in the roster's data object, whose mutex
 * guards the list. Identify asks the listed translators about the source and keeps the
 * best-scoring answer; Translate then finds that answer's translator by id and runs it.
 * Translators read from the stream's current position, so that position has to be put back between
 * identifying and translating.
 */
#include <TranslatorRoster.h>

#include <DataIO.h>

#include "Translator.h"

#include <stdio.h>
#include <string.h>
#include <strings.h>

#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace BPrivate {

// The list behind one roster. It holds plain pointers and does not delete them, so a translator
// has to outlive the rosters that list it.
class TranslatorRosterData {
public:
	std::mutex					lock;
	std::vector<Translator*>	translators;

	void Add(Translator* translator)
	{
		std::lock_guard<std::mutex> guard(lock);
		// Adding the same path twice is harmless: a translator already present keeps its place,
		// and the list order stays that of first addition.
		for (Translator* present : translators) {
			if (present == translator)
				return;
		}
		translators.push_back(translator);
	}

	// Returns a copy so that callers can run slow translator code without holding the lock, and so
	// that a concurrent Add can't invalidate their loop.
	std::vector<Translator*> Snapshot()
	{
		std::lock_guard<std::mutex> guard(lock);
		return translators;
	}

	Translator* Find(translator_id id)
	{
		std::lock_guard<std::mutex> guard(lock);
		for (Translator* translator : translators) {
			if (translator->Id() == id)
				return translator;
		}
		return nullptr;
	}
};

}

using BPrivate::Translator;

namespace {

// The folders the system keeps translator add-ons in. Their add-ons are
// the built-ins; nothing is loaded from them.
const char* const kAddOnFolders[] = {
	"/boot/beos/system/add-ons/Translators",
	"/system/add-ons/Translators",
	"/boot/home/config/add-ons/Translators"
};


// "a//b/./c/" -> "/a/b/c"; ".." takes back one folder.
std::string
NormalizePath(const std::string& path)
{
	// Folders are kept as a stack: "/a/b/../c" pushes a and b, drops b, then pushes c, giving
	// "/a/c". A ".." at the root is ignored, so "/.." becomes "/".
	std::vector<std::string> parts;
	size_t at = 0;
	// The bound includes path.size() so that the part after the last slash is handled too; when it
	// is empty it is dropped like other empty parts.
	while (at <= path.size()) {
		size_t end = path.find('/', at);
		if (end == std::string::npos)
			end = path.size();
		std::string part = path.substr(at, end - at);
		if (part == "..") {
			if (!parts.empty())
				parts.pop_back();
		} else if (!part.empty() && part != ".")
			parts.push_back(part);
		at = end + 1;
	}
	std::string result;
	for (const std::string& part : parts)
		result += "/" + part;
	return result.empty() ? "/" : result;
}


bool
IsAddOnFolder(const std::string& path)
{
	for (const char* folder : kAddOnFolders) {
		if (path == folder)
			return true;
	}
	return false;
}


// The translators one add-on path stands for.
status_t
ResolveAddOnPath(const std::string& rawPath, std::vector<Translator*>& found)
{
	// Relative paths are refused, since NormalizePath would turn them into absolute ones.
	if (rawPath.empty() || rawPath[0] != '/')
		return B_BAD_VALUE;
	std::string path = NormalizePath(rawPath);
	if (IsAddOnFolder(path)) {
		for (int32 i = 0; i < BPrivate::CountBuiltinTranslators(); i++)
			found.push_back(BPrivate::BuiltinTranslatorAt(i));
		return B_OK;
	}
	// Not a folder itself, so the path must be one of the folders plus an add-on name:
	// "/system/add-ons/Translators/PNGTranslator" splits into the folder and "PNGTranslator". The
	// normalized path starts with a slash, so rfind finds one. The disk is not consulted.
	size_t slash = path.rfind('/');
	if (!IsAddOnFolder(path.substr(0, slash)))
		return B_ENTRY_NOT_FOUND;
	Translator* translator
		= BPrivate::FindBuiltinTranslator(path.substr(slash + 1).c_str());
	if (translator == nullptr)
		return B_ENTRY_NOT_FOUND;
	found.push_back(translator);
	return B_OK;
}

}


BTranslatorRoster::BTranslatorRoster()
	:
	fData(new BPrivate::TranslatorRosterData)
{
}


BTranslatorRoster::~BTranslatorRoster()
{
	delete fData;
}


BTranslatorRoster*
BTranslatorRoster::Default()
{
	// A local static is initialized once even when several threads arrive together, and the roster
	// is filled before any of them can see it. It is not deleted, so it stays usable until the
	// process ends.
	static BTranslatorRoster* sDefault = [] {
		BTranslatorRoster* roster = new BTranslatorRoster;
		roster->AddTranslators(NULL);
		return roster;
	}();
	return sDefault;
}


status_t
BTranslatorRoster::AddTranslators(const char* path)
{
	std::vector<Translator*> found;
	status_t firstError = B_OK;
	if (path == NULL) {
		for (int32 i = 0; i < BPrivate::CountBuiltinTranslators(); i++)
			found.push_back(BPrivate::BuiltinTranslatorAt(i));
	} else {
		// Several paths may be given, separated by ':'; the call succeeds
		// when any of them names a translator.
		std::string list(path);
		size_t at = 0;
		// An empty string still makes one pass and fails in ResolveAddOnPath with B_BAD_VALUE, as
		// does an empty item between two colons.
		while (at <= list.size()) {
			size_t end = list.find(':', at);
			if (end == std::string::npos)
				end = list.size();
			status_t status = ResolveAddOnPath(list.substr(at, end - at),
				found);
			// The first error is remembered but reported only if no path yields a translator.
			if (status != B_OK && firstError == B_OK)
				firstError = status;
			at = end + 1;
		}
	}
	if (found.empty())
		return firstError != B_OK ? firstError : B_ENTRY_NOT_FOUND;
	for (Translator* translator : found)
		fData->Add(translator);
	return B_OK;
}


status_t
BTranslatorRoster::GetAllTranslators(translator_id** ids, int32* count)
{
	if (ids == NULL || count == NULL)
		return B_BAD_VALUE;
	std::vector<Translator*> list = fData->Snapshot();
	// The extra element keeps the array from being zero-sized; it is left unset and not counted.
	// The array passes to the caller, who releases it with delete[].
	translator_id* result = new(std::nothrow) translator_id[list.size() + 1];
	if (result == NULL)
		return B_NO_MEMORY;
	for (size_t i = 0; i < list.size(); i++)
		result[i] = list[i]->Id();
	*ids = result;
	*count = (int32)list.size();
	return B_OK;
}


status_t
BTranslatorRoster::GetTranslatorInfo(translator_id id, const char** name,
	const char** info, int32* version)
{
	Translator* translator = fData->Find(id);
	if (translator == NULL)
		return B_NO_TRANSLATOR;
	if (name != NULL)
		*name = translator->Name();
	if (info != NULL)
		*info = translator->Info();
	if (version != NULL)
		*version = translator->Version();
	return B_OK;
}


status_t
BTranslatorRoster::GetInputFormats(translator_id id,
	const translation_format** formats, int32* count)
{
	if (formats == NULL || count == NULL)
		return B_BAD_VALUE;
	Translator* translator = fData->Find(id);
	if (translator == NULL)
		return B_NO_TRANSLATOR;
	*formats = translator->InputFormats(count);
	return B_OK;
}


status_t
BTranslatorRoster::GetOutputFormats(translator_id id,
	const translation_format** formats, int32* count)
{
	if (formats == NULL || count == NULL)
		return B_BAD_VALUE;
	Translator* translator = fData->Find(id);
	if (translator == NULL)
		return B_NO_TRANSLATOR;
	*formats = translator->OutputFormats(count);
	return B_OK;
}


status_t
BTranslatorRoster::Identify(BPositionIO* source, BMessage* ioExtension,
	translator_info* info, uint32 hintType, const char* hintMIME,
	uint32 wantType)
{
	if (source == NULL || info == NULL)
		return B_BAD_VALUE;
	off_t start = source->Position();
	if (start < 0)
		return (status_t)start;

	bool found = false;
	float bestScore = -1;
	for (Translator* translator : fData->Snapshot()) {
		translator_info candidate;
		// Cleared for each translator, so that fields one leaves unset don't hold garbage or
		// values from the translator before.
		memset(&candidate, 0, sizeof(candidate));
		// The previous translator may have moved the stream, so each one starts again from the
		// caller's position.
		if (source->Seek(start, SEEK_SET) != start)
			return B_IO_ERROR;
		if (translator->Identify(source, ioExtension, &candidate, wantType)
				!= B_OK)
			continue;
		// Quality 0.5 and capability 0.6 score 0.30. If two translators both reach that, a hint
		// lifts the matching one to 0.301.
		float score = candidate.quality * candidate.capability;
		// A caller's hint settles a tie in favour of the hinted format.
		if ((hintType != 0 && candidate.type == hintType)
			|| (hintMIME != NULL && strcasecmp(candidate.MIME, hintMIME) == 0))
			score += 0.001f;
		// The comparison is strict, so without a hint the translator listed earlier wins a tie.
		// Starting at -1 lets even a score of 0 be accepted.
		if (score > bestScore) {
			bestScore = score;
			*info = candidate;
			found = true;
		}
	}
	// Translate relies on this when it calls Identify itself: the chosen translator then reads
	// from where the data starts.
	source->Seek(start, SEEK_SET);
	return found ? B_OK : B_NO_TRANSLATOR;
}


status_t
BTranslatorRoster::Translate(BPositionIO* source, const translator_info* info,
	BMessage* ioExtension, BPositionIO* destination, uint32 wantOutType,
	uint32 hintType, const char* hintMIME)
{
	if (source == NULL || destination == NULL)
		return B_BAD_VALUE;
	translator_info chosen;
	// With info supplied nothing is identified or rewound, so the caller must have the source at
	// the start of the data.
	if (info == NULL) {
		status_t status = Identify(source, ioExtension, &chosen, hintType,
			hintMIME, wantOutType);
		if (status != B_OK)
			return status;
	} else
		chosen = *info;
	// The id comes from the translator_info, so a translator's Identify has to fill that field. An
	// id this roster doesn't list gives B_NO_TRANSLATOR.
	Translator* translator = fData->Find(chosen.translator);
	if (translator == NULL)
		return B_NO_TRANSLATOR;
	return translator->Translate(source, &chosen, ioExtension, wantOutType,
		destination);
}


status_t
BTranslatorRoster::Translate(translator_id id, BPositionIO* source,
	BMessage* ioExtension, BPositionIO* destination, uint32 wantOutType)
{
	if (source == NULL || destination == NULL)
		return B_BAD_VALUE;
	Translator* translator = fData->Find(id);
	if (translator == NULL)
		return B_NO_TRANSLATOR;
	off_t start = source->Position();
	if (start < 0)
		return (status_t)start;
	translator_info info;
	memset(&info, 0, sizeof(info));
	// The caller chose the translator but gave no info, so that translator identifies the data
	// first to produce it.
	status_t status = translator->Identify(source, ioExtension, &info,
		wantOutType);
	// Done before the status is looked at, so that a failed Identify also leaves the source where
	// it was.
	if (source->Seek(start, SEEK_SET) != start)
		return B_IO_ERROR;
	if (status != B_OK)
		return status;
	return translator->Translate(source, &info, ioExtension, wantOutType,
		destination);
}
