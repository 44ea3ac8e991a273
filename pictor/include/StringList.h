// Strings for cutting attribute values apart.
#ifndef _PICTOR_STRING_LIST_H
#define _PICTOR_STRING_LIST_H

#include <String.h>

#include <vector>

class BNString : public BString {
public:
								BNString() {}
								BNString(const char* string)
									: BString(string) {}
								BNString(const BString& string)
									: BString(string) {}

			// count bytes from start; empty for a count of 0 or less, a
			// start outside the text, and cut at the text's end.
			BNString			Mid(int start, int count) const;
};


class BStringList : public std::vector<BNString> {
public:
								BStringList() {}
								BStringList(const BStringList& other);
	virtual						~BStringList();

			BStringList&		operator=(const BStringList& other) = default;

	// The non-empty fields of text between runs of separator characters;
	// an empty separator set gives the whole text as one field.
	static	BStringList			SplitString(BString separators, BString text);
};

#endif
