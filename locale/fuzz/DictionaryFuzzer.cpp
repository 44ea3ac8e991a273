// Fuzzes the reading of a dictionary file: the line reader and the grammar
// of a line, storing what they give into a dictionary as the store does.
// Every line read keeps to the limits, every entry has a key without white
// space, and the dictionary answers each key with the text stored last (as
// a plain map of the same entries does).
//
// With VX_FUZZ_SEEDS set, seed dictionaries are written into that folder
// first.
#include <DataIO.h>
#include <GFLocale.h>

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <map>
#include <string>

#include "DictionaryReader.h"

namespace {

const char* const kSeeds[][2] = {
	{"plain", "TITLE Main window\nQUIT Quit\n"},
	{"quoted", "TITLE \"Main window\"\r\n\t  OK \"OK\"\nEMPTY \"\"\nHALF \"\n"},
	{"comments", "# comment\n\n   # indented\nKEY #x\nALONE\nSPACES    \n"},
	{"inner-quotes", "Q a \"b\"\nR \"a \"b\"\" \nS \"x\" \n"},
	{"no-final-feed", "A one\nB two"},
	{"same-key", "A one\nA two\nA \"three\"\n"},
};


void
WriteSeeds(const char* folder)
{
	for (const auto& seed : kSeeds) {
		std::string path = std::string(folder) + "/" + seed[0];
		FILE* file = fopen(path.c_str(), "wb");
		if (file == NULL)
			continue;
		fwrite(seed[1], 1, strlen(seed[1]), file);
		fclose(file);
	}
	// The "nul" seed holds a NUL: written whole.
	std::string path = std::string(folder) + "/nul";
	if (FILE* file = fopen(path.c_str(), "wb")) {
		static const char kNul[] = "A one\0two\nB three\n";
		fwrite(kNul, 1, sizeof(kNul) - 1, file);
		fclose(file);
	}
	// A line beyond the limit between two good ones.
	path = std::string(folder) + "/long-line";
	if (FILE* file = fopen(path.c_str(), "wb")) {
		std::string content = "A one\nLONG " + std::string(600, 'x')
			+ "\nB two\n";
		fwrite(content.data(), 1, content.size(), file);
		fclose(file);
	}
}

}


extern "C" int
LLVMFuzzerInitialize(int* argc, char*** argv)
{
	(void)argc;
	(void)argv;
	if (const char* folder = getenv("VX_FUZZ_SEEDS"))
		WriteSeeds(folder);
	return 0;
}


extern "C" int
LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
	BMemoryIO input(data, size);
	GFPrivate::DictionaryReader reader(&input);
	GFLocale::Dictionary dictionary;
	std::map<std::string, std::string> expected;

	std::string line;
	std::string key;
	std::string text;
	size_t lines = 0;
	while (reader.NextLine(line)) {
		if (++lines > size + 1)
			__builtin_trap();
		if (line.size() > GFPrivate::kMaxLineLength
			|| line.find('\n') != std::string::npos
			|| line.find('\0') != std::string::npos)
			__builtin_trap();
		if (!GFPrivate::ParseDictionaryLine(line, key, text))
			continue;
		if (key.empty() || key[0] == '#' || key.size() + text.size()
				> line.size())
			__builtin_trap();
		for (char c : key) {
			if (isspace((unsigned char)c))
				__builtin_trap();
		}
		dictionary.Put(key.c_str(), text);
		expected[key] = text;
	}

	if (dictionary.CountEntries() != expected.size())
		__builtin_trap();
	for (const auto& [expectedKey, expectedText] : expected) {
		GFLocale::Dictionary::Entry* entry
			= dictionary.Find(expectedKey.c_str());
		if (entry == NULL || entry->value != expectedText)
			__builtin_trap();
	}
	size_t walked = 0;
	for (GFLocale::Dictionary::Entry* entry = dictionary.First();
			entry != NULL; entry = dictionary.Next(entry))
		walked++;
	if (walked != expected.size())
		__builtin_trap();
	return 0;
}
