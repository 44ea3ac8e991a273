#include "DictionaryReader.h"

#include <DataIO.h>

#include <ctype.h>

namespace GFPrivate {

DictionaryReader::DictionaryReader(BDataIO* input)
	:
	fInput(input),
	fLength(0),
	fPosition(0),
	fEnded(false)
{
}


bool
DictionaryReader::NextLine(std::string& line)
{
	line.clear();
	size_t count = 0;
	bool cut = false;
	while (true) {
		int c = _NextByte();
		if (c < 0) {
			if (count == 0 && !cut)
				return false;
			break;
		}
		if (c == '\n')
			break;
		if (count == kMaxLineLength) {
			// An over-long line: what was read stands for it, the rest up
			// to its line feed is dropped, and the lines after it are still
			// read.
			cut = true;
			continue;
		}
		count++;
		// A NUL ends the line's text; the line itself goes on to its feed.
		if (c == '\0')
			cut = true;
		if (!cut)
			line += (char)c;
	}
	return true;
}


int
DictionaryReader::_NextByte()
{
	if (fPosition == fLength) {
		if (fEnded)
			return -1;
		fLength = fInput->Read(fBuffer, sizeof(fBuffer));
		fPosition = 0;
		if (fLength <= 0) {
			fLength = 0;
			fEnded = true;
			return -1;
		}
	}
	return (unsigned char)fBuffer[fPosition++];
}


static bool
IsSpace(char c)
{
	return isspace((unsigned char)c) != 0;
}


bool
ParseDictionaryLine(std::string line, std::string& key, std::string& text)
{
	if (!line.empty() && line.back() == '\r')
		line.pop_back();

	size_t start = 0;
	while (start < line.size() && IsSpace(line[start]))
		start++;
	if (start == line.size() || line[start] == '#')
		return false;

	size_t keyEnd = start;
	while (keyEnd < line.size() && !IsSpace(line[keyEnd]))
		keyEnd++;
	if (keyEnd == line.size())
		return false;

	size_t textStart = keyEnd;
	while (textStart < line.size() && IsSpace(line[textStart]))
		textStart++;
	if (textStart == line.size())
		return false;

	// Quotes around the text are dropped one at each end; there are no
	// escapes.
	size_t textEnd = line.size();
	if (line[textStart] == '"')
		textStart++;
	if (textEnd > textStart && line[textEnd - 1] == '"')
		textEnd--;

	key.assign(line, start, keyEnd - start);
	text.assign(line, textStart, textEnd - textStart);
	return true;
}

}	// namespace GFPrivate
