// Reading a dictionary file: lines of at most 510 characters, and the
// key-and-text grammar of one line.
#ifndef _GF_DICTIONARY_READER_H
#define _GF_DICTIONARY_READER_H

#include <SupportDefs.h>

#include <string>

class BDataIO;

namespace GFPrivate {

// Longest line text kept; the rest of a longer line is passed over.
static const size_t kMaxLineLength = 510;

class DictionaryReader {
public:
								DictionaryReader(BDataIO* input);

	// The next line without its line feed, cut at a NUL byte and at
	// kMaxLineLength characters. False at the end of the data (or on a read
	// error).
			bool				NextLine(std::string& line);

private:
			int					_NextByte();

			BDataIO*			fInput;
			char				fBuffer[4096];
			ssize_t				fLength;
			ssize_t				fPosition;
			bool				fEnded;
};

// The key and text of one line; false for an empty line, a comment (first
// non-blank character '#') or a key without text.
bool ParseDictionaryLine(std::string line, std::string& key,
	std::string& text);

}	// namespace GFPrivate

#endif
