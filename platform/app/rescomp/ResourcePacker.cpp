// vxrespack: packs a program's resource files into the blob the build links
// into the program (format in platform/app/src/ResourceFormat.h).
//
//   vxrespack <output> <resource>...
//
// Each resource is one of
//   <file>                  named after the file, type from its contents
//   <name>=<file>           given name, type from the contents
//   <type>:<id>:<name>=<file>  all given; <type> is four characters, an
//                           empty <id> takes the next free one
//   <file>.strings          one 'CSTR' string resource per line "<id> <text>"
//                           (\n, \t, \\ escapes; '#' starts a comment line)
// Types from contents: 'PNG ', 'JPEG', 'GIF ', 'BMP ', else 'RAWT'.
#include "ResourceFormat.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

using BPrivate::ResourceEntry;

namespace {

// One resource between reading and packing. It owns its bytes, because the ResourceEntry made from
// it in main() only points at them.
struct Resource {
	uint32_t				type;
	int32_t					id;	// 0: not given yet
	std::string				name;
	std::vector<uint8_t>	data;
};


bool
ReadFile(const std::string& path, std::vector<uint8_t>& data)
{
	std::ifstream file(path, std::ios::binary);
	if (!file)
		return false;
	data.assign(std::istreambuf_iterator<char>(file),
		std::istreambuf_iterator<char>());
	return !file.bad();
}


// Each signature is tested only after a size check, so a short or empty file falls through to
// 'RAWT' without a read past its end.
uint32_t
TypeOfContents(const std::vector<uint8_t>& data)
{
	static const uint8_t kPNG[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
	if (data.size() >= 8 && memcmp(data.data(), kPNG, 8) == 0)
		return 'PNG ';
	if (data.size() >= 3 && data[0] == 0xff && data[1] == 0xd8 && data[2] == 0xff)
		return 'JPEG';
	if (data.size() >= 6 && (memcmp(data.data(), "GIF87a", 6) == 0
			|| memcmp(data.data(), "GIF89a", 6) == 0))
		return 'GIF ';
	if (data.size() >= 2 && data[0] == 'B' && data[1] == 'M')
		return 'BMP ';
	return 'RAWT';
}


std::string
BaseName(const std::string& path)
{
	size_t slash = path.rfind('/');
	return slash == std::string::npos ? path : path.substr(slash + 1);
}


bool
EndsWith(const std::string& text, const char* suffix)
{
	size_t length = strlen(suffix);
	return text.size() >= length
		&& text.compare(text.size() - length, length, suffix) == 0;
}


// Takes a whole decimal number that fits an int32 and leaves *id alone otherwise. "12x" fails
// because strtol() stops at the x, not at the end of the text.
bool
ParseId(const std::string& text, int32_t* id)
{
	if (text.empty())
		return false;
	char* end = nullptr;
	long value = strtol(text.c_str(), &end, 10);
	if (*end != '\0' || value < INT32_MIN || value > INT32_MAX)
		return false;
	*id = (int32_t)value;
	return true;
}


bool
ReadStrings(const std::string& path, std::vector<Resource>& resources)
{
	std::ifstream file(path);
	if (!file) {
		fprintf(stderr, "vxrespack: cannot read %s\n", path.c_str());
		return false;
	}
	std::string line;
	int number = 0;
	while (std::getline(file, line)) {
		number++;
		size_t start = line.find_first_not_of(" \t");
		if (start == std::string::npos || line[start] == '#')
			continue;
		size_t gap = line.find_first_of(" \t", start);
		int32_t id;
		// A line with an id alone has no gap; the count is then huge and substr() stops at the end
		// of the line. "7" thus gives id 7 with an empty text.
		if (!ParseId(line.substr(start, gap - start), &id)) {
			fprintf(stderr, "vxrespack: %s:%d: expected \"<id> <text>\"\n",
				path.c_str(), number);
			return false;
		}
		std::string text;
		if (gap != std::string::npos) {
			size_t textStart = line.find_first_not_of(" \t", gap);
			for (size_t i = textStart; i != std::string::npos && i < line.size(); i++) {
				char c = line[i];
				// Only \n and \t turn into control characters; any other character after a
				// backslash stands for itself, and a backslash that ends the line stays.
				if (c == '\\' && i + 1 < line.size()) {
					char next = line[++i];
					c = next == 'n' ? '\n' : next == 't' ? '\t' : next;
				}
				text += c;
			}
		}
		Resource resource;
		resource.type = 'CSTR';
		resource.id = id;
		resource.data.assign(text.begin(), text.end());
		// The NUL counts in the stored size, so "hi" takes 3 bytes and a reader can use the data
		// in place as a C string.
		resource.data.push_back(0);
		resources.push_back(resource);
	}
	return true;
}


bool
AddSpec(const std::string& spec, std::vector<Resource>& resources)
{
	std::string file = spec;
	std::string name;
	std::string typeText;
	std::string idText;
	bool typed = false;
	// The first '=' splits the spec, so a file path may hold more of them but a name cannot. A
	// .strings file is read line by line only without one; "a=b.strings" packs the file as a
	// single resource.
	size_t equals = spec.find('=');
	if (equals != std::string::npos) {
		name = spec.substr(0, equals);
		file = spec.substr(equals + 1);
		size_t first = name.find(':');
		size_t second = first == std::string::npos
			? std::string::npos : name.find(':', first + 1);
		// "PNG :7:logo=art/logo.png" gives type 'PNG ', id 7 and name "logo". When the first colon
		// is not at position 4, or there is no second, the whole text stays the name, colons
		// included.
		if (second != std::string::npos && first == 4) {
			typeText = name.substr(0, 4);
			idText = name.substr(first + 1, second - first - 1);
			name = name.substr(second + 1);
			typed = true;
		}
	} else if (EndsWith(file, ".strings"))
		return ReadStrings(file, resources);

	Resource resource;
	if (!ReadFile(file, resource.data)) {
		fprintf(stderr, "vxrespack: cannot read %s\n", file.c_str());
		return false;
	}
	resource.id = 0;
	if (typed) {
		// The first character lands in the top byte, as in the four-character constants used
		// above. The casts to uint8_t keep a character above 0x7f from spreading its sign into the
		// other bytes.
		resource.type = ((uint32_t)(uint8_t)typeText[0] << 24)
			| ((uint32_t)(uint8_t)typeText[1] << 16)
			| ((uint32_t)(uint8_t)typeText[2] << 8) | (uint8_t)typeText[3];
		if (!idText.empty() && !ParseId(idText, &resource.id)) {
			fprintf(stderr, "vxrespack: bad id in %s\n", spec.c_str());
			return false;
		}
	} else
		resource.type = TypeOfContents(resource.data);
	resource.name = equals != std::string::npos ? name : BaseName(file);
	resources.push_back(resource);
	return true;
}

}


int
main(int argc, char** argv)
{
	if (argc < 2) {
		fprintf(stderr, "usage: vxrespack <output> <resource>...\n");
		return 2;
	}
	std::vector<Resource> resources;
	for (int i = 2; i < argc; i++) {
		if (!AddSpec(argv[i], resources))
			return 1;
	}

	// Ids not given are the next free ones of their type, from 1.
	std::set<std::pair<uint32_t, int32_t>> ids;
	std::set<std::pair<uint32_t, std::string>> names;
	// Ids given are gathered before one is assigned, so it does not matter where on the command
	// line they stand: for an unnumbered PNG followed by one with id 1, the first gets 2.
	for (const Resource& resource : resources) {
		if (resource.id == 0)
			continue;
		if (!ids.insert({resource.type, resource.id}).second) {
			fprintf(stderr, "vxrespack: id %d used twice\n", resource.id);
			return 1;
		}
	}
	for (Resource& resource : resources) {
		if (resource.id == 0) {
			int32_t id = 1;
			while (ids.count({resource.type, id}) != 0)
				id++;
			resource.id = id;
			ids.insert({resource.type, id});
		}
		// Resources without a name, such as those from .strings files, may be many to a type.
		if (!resource.name.empty()
			&& !names.insert({resource.type, resource.name}).second) {
			fprintf(stderr, "vxrespack: name \"%s\" used twice\n",
				resource.name.c_str());
			return 1;
		}
	}

	std::vector<ResourceEntry> entries;
	for (const Resource& resource : resources) {
		if (resource.data.size() > 0xffffffffu) {
			fprintf(stderr, "vxrespack: resource too large\n");
			return 1;
		}
		ResourceEntry entry;
		entry.type = resource.type;
		entry.id = resource.id;
		entry.name = resource.name;
		// Points into the resource's own vector, so resources must stay unchanged until
		// BuildResourceBlob() has copied the bytes.
		entry.data = resource.data.data();
		entry.size = (uint32_t)resource.data.size();
		entries.push_back(entry);
	}
	std::vector<uint8_t> blob;
	BPrivate::BuildResourceBlob(entries, blob);

	std::string output = argv[1];
	// Written beside the output and renamed over it, so a write that fails leaves the old output
	// as it was.
	std::string temporary = output + ".tmp";
	{
		std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
		file.write((const char*)blob.data(), blob.size());
		if (!file) {
			fprintf(stderr, "vxrespack: cannot write %s\n", temporary.c_str());
			return 1;
		}
	}
	if (rename(temporary.c_str(), output.c_str()) != 0) {
		fprintf(stderr, "vxrespack: cannot write %s\n", output.c_str());
		return 1;
	}
	return 0;
}
