// A small XML element tree: names, attributes and the parent/child
// structure of a document, read from a stream.
#ifndef _PICTOR_BXML_H
#define _PICTOR_BXML_H

#include <List.h>
#include <String.h>

#include <map>
#include <vector>

class BPositionIO;

namespace B {
namespace XML {

namespace Private {
class DocumentWorker;
}

class Element {
public:
	// Looked up by plain text as well, without a copy of the name.
	typedef std::map<BString, BString, std::less<>> AttributeMap;

								Element();
								Element(const char* name);
								// Records the parent; the caller adds the
								// element to it with AddChild().
								Element(Element* parent, const char* name);
	virtual						~Element();

								Element(const Element&) = delete;
			Element&			operator=(const Element&) = delete;

			// Appends the document element of the stream, with its
			// subtree, as the last child. Text, comments and processing
			// instructions are not kept.
			status_t			SetContent(BPositionIO& stream);
			// Not supported.
			status_t			Export(BPositionIO& stream) const;

			// Deletes every child and attribute; name and parent stay.
			void				Clear();

			const char*			TagName() const;

			bool				HasAttribute(const char* name) const;
			// NULL when absent; valid until the attribute changes.
			const char*			Attribute(const char* name) const;
			AttributeMap		AttributeList() const;
			// The attributes one by one, in the same order, without a
			// copy: index 0 to CountAttributes() - 1; valid until the
			// attributes change.
			int32				CountAttributes() const;
			const char*			AttributeNameAt(int32 index) const;
			const char*			AttributeValueAt(int32 index) const;
			void				AddAttribute(const char* name,
									const char* value);

			// Takes the child; does not set its parent. A child that cannot
			// be added (no memory) is deleted.
			void				AddChild(Element* child);
			// A walk over the children: FirstChild, then NextChild until
			// NULL. One walk per element at a time.
			Element*			FirstChild() const;
			Element*			NextChild() const;
			Element*			ChildWithName(const char* name) const;

			Element*			Parent() const;
			bool				IsRoot() const;

			void				PrintToStream() const;

private:
	friend class Private::DocumentWorker;

			struct Entry {
				const char*		name;
				const char*		value;
			};

	// The parser's element: the name and the count / 2 name/value pairs
	// of the tag kept in one piece of memory; NULL without memory.
	static	Element*			_Create(Element* parent, const char* name,
									const char** attributes, int count);

			// False when there is no memory for it.
			bool				_AddAttribute(const char* name,
									const char* value);
			bool				_AddChild(Element* child);
	static	void				_Push(std::vector<Element*>& pending,
									Element* element);
			// A block for bytes of text, freed with the element (or by
			// Clear, except the name's); NULL without memory.
			char*				_NewText(size_t bytes);
			void				_FreeTexts();
			// The index where the name is, or where it would go.
			int32				_Find(const char* name, bool* _found) const;
			bool				_ReserveEntries(int32 count);
			// Takes the texts as they are; the entries have room.
			void				_Insert(const char* name, const char* value);

			// Texts never move once written: attribute values stay valid
			// while other attributes are added.
			const char*			fName;
			char*				fNameBlock;
			char*				fTexts;
			// Sorted by name (byte-wise), unique names.
			Entry*				fEntries;
			int32				fEntryCount;
			int32				fEntryCapacity;
			// Whether fEntries lies in fNameBlock rather than on its own.
			bool				fEntriesInBlock;
			BList				fChildren;
			Element*			fParent;
	mutable	int32				fCursor;
};

}	// namespace XML
}	// namespace B

#endif
