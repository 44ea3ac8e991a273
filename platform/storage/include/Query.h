// A query: the entries of one volume whose attributes match a predicate.
//
// The predicate is built in push form (reverse Polish): operands first, then
// the operator that joins them, e.g. PushAttr("BEOS:APP_SIG"),
// PushString(signature), PushOp(B_EQ). A pushed string is a literal value,
// compared byte for byte with the text of string attributes ('CSTR',
// 'MIMS', 'TXT '), up to their first NUL byte; a node without the attribute,
// or with one of another type, does not match.
//
// Fetch() starts the walk of the volume; GetNextRef()/GetNextEntry() hand
// out the matching entries (links themselves, never followed) in the
// volume's folder order, the volume's own root folder included.
#ifndef _QUERY_H
#define _QUERY_H

#include <Volume.h>

#include <memory>
#include <string>
#include <vector>

class BEntry;
struct entry_ref;

enum query_op {
	B_INVALID_OP = 0,
	B_EQ,
	B_NE,
	B_AND = 0x101,
	B_OR,
	B_NOT
};

class BQuery {
public:
								BQuery();
	virtual						~BQuery();

			// Forgets the predicate, the volume and the results.
			status_t			Clear();

			// B_NOT_ALLOWED once fetched.
			status_t			PushAttr(const char* name);
			status_t			PushString(const char* value);
			status_t			PushOp(query_op op);
			status_t			SetVolume(const BVolume* volume);

			// B_NO_INIT without a volume, B_BAD_VALUE for an incomplete or
			// malformed predicate, B_UNSUPPORTED on a volume that takes no
			// queries, B_NOT_ALLOWED when already fetched.
			status_t			Fetch();

			// B_ENTRY_NOT_FOUND after the last match; B_FILE_ERROR before
			// Fetch().
			status_t			GetNextRef(entry_ref* ref);
			status_t			GetNextEntry(BEntry* entry,
									bool traverse = false);

private:
								BQuery(const BQuery&) = delete;
			BQuery&				operator=(const BQuery&) = delete;

	struct Term {
		enum Kind { kAttribute, kString, kOperator };
		Kind			kind;
		std::string		text;
		query_op		op;
	};
	class Walk;

			status_t			_Push(const Term& term);
			bool				_Matches(const Walk& walk) const;

			std::vector<Term>	fTerms;
			BVolume				fVolume;
			bool				fHasVolume;
			std::unique_ptr<Walk> fWalk;
};

#endif
