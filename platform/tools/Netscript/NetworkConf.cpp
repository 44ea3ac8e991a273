/*
 * Parses KEY=VALUE text into an ordered list of string pairs and answers lookups by walking it
 * from the front. Read hands a whole file to SetText, which replaces all earlier settings; Find
 * and InterfaceNames see what the last SetText left. Repeated keys all stay in the list, so their
 * order matters.
 */
#include "NetworkConf.h"

#include <File.h>

#include <algorithm>


static std::string
Trimmed(const std::string& text)
{
	size_t start = text.find_first_not_of(" \t\r");
	if (start == std::string::npos)
		return std::string();
	size_t end = text.find_last_not_of(" \t\r");
	return text.substr(start, end - start + 1);
}


status_t
NetworkConf::Read(const char* path)
{
	BFile file(path, B_READ_ONLY);
	status_t status = file.InitCheck();
	if (status != B_OK)
		return status;

	std::string text;
	char buffer[4096];
	while (true) {
		ssize_t length = file.Read(buffer, sizeof(buffer));
		// A failed read returns before SetText, so the earlier settings survive.
		if (length < 0)
			return (status_t)length;
		if (length == 0)
			break;
		text.append(buffer, length);
	}
	SetText(text);
	return B_OK;
}


void
NetworkConf::SetText(const std::string& text)
{
	fSettings.clear();
	size_t start = 0;
	while (start < text.size()) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		std::string line = Trimmed(text.substr(start, end - start));
		start = end + 1;

		size_t equals = line.find('=');
		if (line.empty() || line[0] == '#' || equals == std::string::npos)
			continue;
		std::string key = Trimmed(line.substr(0, equals));
		std::string value = Trimmed(line.substr(equals + 1));
		// Text after the closing quote is dropped, and without one the rest of the line is taken.
		// For "box" with its quotes, close is 4 and 3 characters are kept.
		if (!value.empty() && value[0] == '"') {
			size_t close = value.find('"', 1);
			value = value.substr(1, close == std::string::npos
				? std::string::npos : close - 1);
		}
		fSettings.emplace_back(key, value);
	}
}


bool
NetworkConf::Find(const std::string& key, std::string* value) const
{
	// The first line counts, as the network code reads the file.
	for (const auto& setting : fSettings) {
		if (setting.first == key) {
			*value = setting.second;
			return true;
		}
	}
	return false;
}


std::vector<std::string>
NetworkConf::InterfaceNames() const
{
	static const std::string kPrefix = "IF_";
	static const std::string kSuffix = "_DEV";

	std::vector<std::string> names;
	for (const auto& setting : fSettings) {
		const std::string& key = setting.first;
		// The length test keeps prefix and suffix from sharing the underscore in IF_DEV, and
		// refuses the empty name in IF__DEV. IF_vx0_0_DEV gives 12 - 3 - 4 = 5 characters, vx0_0.
		if (key.size() <= kPrefix.size() + kSuffix.size()
			|| key.compare(0, kPrefix.size(), kPrefix) != 0
			|| key.compare(key.size() - kSuffix.size(), kSuffix.size(),
				kSuffix) != 0) {
			continue;
		}
		std::string name = key.substr(kPrefix.size(),
			key.size() - kPrefix.size() - kSuffix.size());
		if (std::find(names.begin(), names.end(), name) == names.end())
			names.push_back(name);
	}
	return names;
}
