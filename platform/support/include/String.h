// A byte string that owns its text.
//
// Positions and lengths are in bytes. The text is always NUL-terminated, and
// String() never returns NULL ("" when empty). The length is kept apart from
// the text, so bytes put in through LockBuffer()/UnlockBuffer(length) or
// copied from another BString keep any NUL bytes among them. Calls taking a
// "const char*" with a length read at most that many bytes and stop at the
// first NUL, as a C string ends there. A NULL "const char*" is taken as "".
// Ordering is byte-wise (bytes compare unsigned). Failed allocations leave
// the string unchanged.
#ifndef _B_STRING_H
#define _B_STRING_H

#include <SupportDefs.h>

class BString {
public:
								BString();
								BString(const char* string);
								BString(const char* string, int32 maxLength);
								BString(const BString& string);
								~BString();

			const char*			String() const;
			int32				Length() const { return fLength; }

			BString&			operator=(const BString& string);
			BString&			operator=(const char* string);
			BString&			operator=(char c);

			BString&			SetTo(const char* string);
			BString&			SetTo(const char* string, int32 maxLength);
			BString&			SetTo(const BString& string);
			BString&			SetTo(const BString& string, int32 maxLength);
			BString&			SetTo(char c, int32 count);

			// Copies [from, from + length) into "into", clipped to the text.
			BString&			CopyInto(BString& into, int32 from,
									int32 length) const;
			// The same bytes into a buffer, not NUL-terminated.
			void				CopyInto(char* into, int32 from,
									int32 length) const;

			BString&			operator+=(const BString& string);
			BString&			operator+=(const char* string);
			BString&			operator+=(char c);

			BString&			Append(const BString& string);
			BString&			Append(const char* string);
			BString&			Append(const BString& string, int32 length);
			BString&			Append(const char* string, int32 length);
			BString&			Append(char c, int32 count);

			BString&			Prepend(const char* string);
			BString&			Prepend(const BString& string);
			BString&			Prepend(const char* string, int32 length);
			BString&			Prepend(const BString& string, int32 length);
			BString&			Prepend(char c, int32 count);

			// Insertions at a position outside [0, Length()] change nothing.
			BString&			Insert(const char* string, int32 position);
			BString&			Insert(const char* string, int32 length,
									int32 position);
			BString&			Insert(const char* string, int32 fromOffset,
									int32 length, int32 position);
			BString&			Insert(const BString& string, int32 position);
			BString&			Insert(const BString& string, int32 length,
									int32 position);
			BString&			Insert(const BString& string, int32 fromOffset,
									int32 length, int32 position);
			BString&			Insert(char c, int32 count, int32 position);

			BString&			Truncate(int32 newLength, bool lazy = true);

			BString&			Remove(int32 from, int32 length);
			BString&			RemoveFirst(const BString& string);
			BString&			RemoveLast(const BString& string);
			// One left-to-right pass over non-overlapping matches; removing
			// "" does nothing.
			BString&			RemoveAll(const BString& string);
			BString&			RemoveFirst(const char* string);
			BString&			RemoveLast(const char* string);
			BString&			RemoveAll(const char* string);
			// Removes every byte that occurs in "setOfBytesToRemove".
			BString&			RemoveSet(const char* setOfBytesToRemove);

			bool				operator<(const BString& string) const;
			bool				operator<=(const BString& string) const;
			bool				operator==(const BString& string) const;
			bool				operator>=(const BString& string) const;
			bool				operator>(const BString& string) const;
			bool				operator!=(const BString& string) const;

			bool				operator<(const char* string) const;
			bool				operator<=(const char* string) const;
			bool				operator==(const char* string) const;
			bool				operator>=(const char* string) const;
			bool				operator>(const char* string) const;
			bool				operator!=(const char* string) const;

			// Negative, zero or positive as this string orders before, with
			// or after the other; the "n" forms look at the first n bytes.
			int					Compare(const BString& string) const;
			int					Compare(const char* string) const;
			int					Compare(const BString& string, int32 n) const;
			int					Compare(const char* string, int32 n) const;
			// The same with ASCII letters folded to lower case.
			int					ICompare(const BString& string) const;
			int					ICompare(const char* string) const;
			int					ICompare(const BString& string, int32 n) const;
			int					ICompare(const char* string, int32 n) const;

			// Byte positions, or B_ERROR when not found. FindFirst looks at
			// matches starting at or after "fromOffset"; FindLast at matches
			// lying wholly before "beforeOffset" (by default, the end).
			int32				FindFirst(const BString& string) const;
			int32				FindFirst(const char* string) const;
			int32				FindFirst(const BString& string,
									int32 fromOffset) const;
			int32				FindFirst(const char* string,
									int32 fromOffset) const;
			int32				FindFirst(char c) const;
			int32				FindFirst(char c, int32 fromOffset) const;

			int32				FindLast(const BString& string) const;
			int32				FindLast(const char* string) const;
			int32				FindLast(const BString& string,
									int32 beforeOffset) const;
			int32				FindLast(const char* string,
									int32 beforeOffset) const;
			int32				FindLast(char c) const;
			int32				FindLast(char c, int32 beforeOffset) const;

			BString&			ReplaceFirst(char replaceThis, char withThis);
			BString&			ReplaceLast(char replaceThis, char withThis);
			BString&			ReplaceAll(char replaceThis, char withThis,
									int32 fromOffset = 0);
			BString&			Replace(char replaceThis, char withThis,
									int32 maxReplaceCount,
									int32 fromOffset = 0);

			// Replacing "" replaces nothing. Matches do not overlap and the
			// inserted text is not searched again.
			BString&			ReplaceFirst(const char* replaceThis,
									const char* withThis);
			BString&			ReplaceLast(const char* replaceThis,
									const char* withThis);
			BString&			ReplaceAll(const char* replaceThis,
									const char* withThis,
									int32 fromOffset = 0);
			BString&			Replace(const char* replaceThis,
									const char* withThis,
									int32 maxReplaceCount,
									int32 fromOffset = 0);

			// 0 outside the text.
			char				ByteAt(int32 index) const;
			char				operator[](int32 index) const;
			// Outside the text this refers to a scratch byte: reads give 0,
			// writes change nothing.
			char&				operator[](int32 index);

			// ASCII letters only; other bytes (UTF-8 included) stay.
			BString&			ToLower();
			BString&			ToUpper();

			// A writable buffer of at least maxLength bytes plus the NUL,
			// holding the current text. UnlockBuffer(length) sets the
			// length (the text's strlen when -1).
			char*				LockBuffer(int32 maxLength);
			BString&			UnlockBuffer(int32 length = -1);

			BString&			operator<<(const char* string);
			BString&			operator<<(const BString& string);
			BString&			operator<<(char c);
			BString&			operator<<(int32 value);
			BString&			operator<<(uint32 value);
			BString&			operator<<(int64 value);
			BString&			operator<<(uint64 value);
			// Two decimals ("%.2f").
			BString&			operator<<(float value);

private:
			bool				_Reserve(int32 capacity);
			bool				_Replace(int32 position, int32 removeLength,
									const char* bytes, int32 insertLength);
			int32				_Find(const char* bytes, int32 length,
									int32 fromOffset) const;
			int32				_FindBefore(const char* bytes, int32 length,
									int32 beforeOffset) const;
			BString&			_RemoveAll(const char* bytes, int32 length);
			BString&			_ReplaceBytes(const char* replaceThis,
									int32 replaceLength, const char* withThis,
									int32 withLength, int32 maxCount,
									int32 fromOffset);
			BString&			_AppendFormatted(const char* format, ...)
									__attribute__((format(printf, 2, 3)));

private:
			char*				fData;
			int32				fLength;
			int32				fCapacity;
};

BString operator+(const BString& a, const BString& b);
BString operator+(const BString& a, const char* b);
BString operator+(const char* a, const BString& b);
BString operator+(const BString& a, char b);

bool operator<(const char* a, const BString& b);
bool operator<=(const char* a, const BString& b);
bool operator==(const char* a, const BString& b);
bool operator>(const char* a, const BString& b);
bool operator>=(const char* a, const BString& b);
bool operator!=(const char* a, const BString& b);

int Compare(const BString& a, const BString& b);
int ICompare(const BString& a, const BString& b);
// For sorting lists of BString pointers.
int Compare(const BString* a, const BString* b);
int ICompare(const BString* a, const BString* b);

#endif
