/*
 * Cuts text by byte offsets, into a clamped substring or into fields split at any byte of a
 * separator set.
 */
#include <StringList.h>

#include <string.h>


BNString
BNString::Mid(int start, int count) const
{
	// A negative start lies outside the text, like one past its end.
	if (count <= 0 || start < 0 || start >= Length())
		return BNString();
	// Compared by subtraction, since start + count could overflow for a huge count.
	if (count > Length() - start)
		count = Length() - start;
	return BNString(BString(String() + start, count));
}


BStringList::BStringList(const BStringList& other)
	:
	std::vector<BNString>(other)
{
}


BStringList::~BStringList()
{
}


BStringList
BStringList::SplitString(BString separators, BString text)
{
	BStringList fields;
	const char* characters = text.String();
	int32 length = text.Length();
	if (separators.Length() == 0) {
		if (length > 0)
			fields.push_back(BNString(text));
		return fields;
	}

	const char* set = separators.String();
	int32 start = 0;
	// The extra pass at i == length ends the last field.
	for (int32 i = 0; i <= length; i++) {
		bool atEnd = i == length;
		if (!atEnd && memchr(set, characters[i], separators.Length()) == NULL)
			continue;
		// Adjacent separators leave no empty field: "a,,b" split at "," gives "a" and "b".
		if (i > start)
			fields.push_back(BNString(BString(characters + start, i - start)));
		start = i + 1;
	}
	return fields;
}
