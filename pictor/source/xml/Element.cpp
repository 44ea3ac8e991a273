#include <BXML.h>

#include "xml/DocumentWorker.h"

#include <DataIO.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <atomic>

#include <new>

#include <vector>


namespace B {
namespace XML {

// The stream is handed to the parser whole when its size is known and
// within the largest piece, else in pieces that double up to that size:
// expat reads an unfinished token again with every piece, which small
// pieces would make quadratic in the token's length.
static const size_t kFirstReadSize = 64 * 1024;
static const size_t kMaxReadSize = 16 * 1024 * 1024;


// The salt of a parser's hash tables, unguessable so that no document can
// choose names that collide: expat would draw each one from the system, a
// system call for every document. One secret is drawn for the process,
// and each parser gets a different salt mixed from it.
static unsigned long
NextHashSalt()
{
	static const uint64 secret = [] {
		uint64 value;
		arc4random_buf(&value, sizeof(value));
		return value;
	}();
	static std::atomic<uint64> count(0);
	uint64 z = secret + (count.fetch_add(1, std::memory_order_relaxed) + 1)
		* 0x9e3779b97f4a7c15ULL;
	z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
	z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
	z ^= z >> 31;
	// 0 would have expat draw its own.
	return z != 0 ? (unsigned long)z : 1;
}


Element::Element()
	:
	Element(NULL, NULL)
{
}


Element::Element(const char* name)
	:
	Element(NULL, name)
{
}


Element::Element(Element* parent, const char* name)
	:
	fName(""),
	fNameBlock(NULL),
	fTexts(NULL),
	fEntries(NULL),
	fEntryCount(0),
	fEntryCapacity(0),
	fEntriesInBlock(false),
	fParent(parent),
	fCursor(0)
{
	if (name == NULL || name[0] == '\0')
		return;
	size_t length = strlen(name) + 1;
	fNameBlock = new(std::nothrow) char[length];
	if (fNameBlock != NULL)
		fName = (const char*)memcpy(fNameBlock, name, length);
}


Element*
Element::_Create(Element* parent, const char* name, const char** attributes,
	int count)
{
	Element* element = new(std::nothrow) Element(parent, NULL);
	if (element == NULL)
		return NULL;

	int32 pairs = count / 2;
	size_t bytes = (size_t)pairs * sizeof(Entry) + strlen(name) + 1;
	for (int i = 0; i < pairs * 2; i++)
		bytes += strlen(attributes[i]) + 1;
	char* block = new(std::nothrow) char[bytes];
	if (block == NULL) {
		delete element;
		return NULL;
	}
	element->fNameBlock = block;
	element->fEntries = (Entry*)block;
	element->fEntryCapacity = pairs;
	element->fEntriesInBlock = true;
	char* text = block + (size_t)pairs * sizeof(Entry);
	auto copy = [&text](const char* source) {
		size_t length = strlen(source) + 1;
		char* copied = (char*)memcpy(text, source, length);
		text += length;
		return copied;
	};
	element->fName = copy(name);
	for (int i = 0; i + 1 < pairs * 2; i += 2) {
		const char* attributeName = copy(attributes[i]);
		element->_Insert(attributeName, copy(attributes[i + 1]));
	}
	return element;
}


Element::~Element()
{
	Clear();
	delete[] fNameBlock;
}


status_t
Element::SetContent(BPositionIO& stream)
{
	XML_Parser parser = XML_ParserCreate(NULL);
	if (parser == NULL)
		return B_ERROR;
	XML_SetHashSalt(parser, NextHashSalt());

	status_t status = B_OK;
	{
		Private::DocumentWorker worker(this, parser);
		XML_SetUserData(parser, &worker);
		XML_SetElementHandler(parser, Private::DocumentWorker::startElement,
			Private::DocumentWorker::endElement);
		if (!worker.PushElementStack(this))
			status = B_ERROR;

		size_t readSize = kFirstReadSize;
		off_t position = stream.Position();
		off_t end = stream.Seek(0, SEEK_END);
		if (position >= 0 && stream.Seek(position, SEEK_SET) == position
			&& end >= position && (uint64)(end - position) < kMaxReadSize) {
			// One more byte than is left: the read that comes back short
			// is the last.
			readSize = (size_t)(end - position) + 1;
		}
		while (status == B_OK) {
			// Read straight into the parser's own buffer.
			void* buffer = XML_GetBuffer(parser, (int)readSize);
			if (buffer == NULL) {
				status = B_ERROR;
				break;
			}
			ssize_t bytesRead = stream.Read(buffer, readSize);
			if (bytesRead < 0) {
				status = B_ERROR;
				break;
			}
			bool final = (size_t)bytesRead < readSize;
			if (XML_ParseBuffer(parser, (int)bytesRead, final)
					!= XML_STATUS_OK || worker.Failed()) {
				status = B_ERROR;
				break;
			}
			if (final)
				break;
			if (readSize < kMaxReadSize)
				readSize = readSize * 2 < kMaxReadSize ? readSize * 2
					: kMaxReadSize;
		}
	}
	XML_ParserFree(parser);
	return status;
}


status_t
Element::Export(BPositionIO&) const
{
	return B_ERROR;
}


void
Element::Clear()
{
	// Subtrees are freed without recursion, as AddChild builds trees of
	// any depth: each element's children are taken out before it goes.
	std::vector<Element*> pending;
	for (int32 i = 0; i < fChildren.CountItems(); i++)
		_Push(pending, (Element*)fChildren.ItemAt(i));
	fChildren.MakeEmpty();
	_FreeTexts();
	if (!fEntriesInBlock)
		delete[] (char*)fEntries;
	fEntries = NULL;
	fEntryCount = 0;
	fEntryCapacity = 0;
	fEntriesInBlock = false;
	while (!pending.empty()) {
		Element* element = pending.back();
		pending.pop_back();
		for (int32 i = 0; i < element->fChildren.CountItems(); i++)
			_Push(pending, (Element*)element->fChildren.ItemAt(i));
		element->fChildren.MakeEmpty();
		delete element;
	}
}


void
Element::_Push(std::vector<Element*>& pending, Element* element)
{
	try {
		pending.push_back(element);
	} catch (...) {
		// Without memory for the list this subtree goes recursively.
		delete element;
	}
}


char*
Element::_NewText(size_t bytes)
{
	// Each block starts with the one made before it.
	char* block = new(std::nothrow) char[sizeof(char*) + bytes];
	if (block == NULL)
		return NULL;
	memcpy(block, &fTexts, sizeof(char*));
	fTexts = block;
	return block + sizeof(char*);
}


void
Element::_FreeTexts()
{
	while (fTexts != NULL) {
		char* previous;
		memcpy(&previous, fTexts, sizeof(char*));
		delete[] fTexts;
		fTexts = previous;
	}
}


int32
Element::_Find(const char* name, bool* _found) const
{
	int32 low = 0;
	int32 high = fEntryCount;
	while (low < high) {
		int32 middle = (low + high) / 2;
		int order = strcmp(fEntries[middle].name, name);
		if (order == 0) {
			*_found = true;
			return middle;
		}
		if (order < 0)
			low = middle + 1;
		else
			high = middle;
	}
	*_found = false;
	return low;
}


bool
Element::_ReserveEntries(int32 count)
{
	if (count <= fEntryCapacity)
		return true;
	int32 capacity = fEntryCapacity * 2;
	if (capacity < count)
		capacity = count < 4 ? 4 : count;
	Entry* entries = (Entry*)new(std::nothrow) char[
		(size_t)capacity * sizeof(Entry)];
	if (entries == NULL)
		return false;
	if (fEntryCount > 0)
		memcpy(entries, fEntries, (size_t)fEntryCount * sizeof(Entry));
	if (!fEntriesInBlock)
		delete[] (char*)fEntries;
	fEntries = entries;
	fEntryCapacity = capacity;
	fEntriesInBlock = false;
	return true;
}


void
Element::_Insert(const char* name, const char* value)
{
	bool found;
	int32 index = _Find(name, &found);
	if (found) {
		fEntries[index].value = value;
		return;
	}
	memmove(fEntries + index + 1, fEntries + index,
		(size_t)(fEntryCount - index) * sizeof(Entry));
	fEntries[index].name = name;
	fEntries[index].value = value;
	fEntryCount++;
}


const char*
Element::TagName() const
{
	return fName;
}


bool
Element::HasAttribute(const char* name) const
{
	return Attribute(name) != NULL;
}


const char*
Element::Attribute(const char* name) const
{
	if (name == NULL)
		return NULL;
	bool found;
	int32 index = _Find(name, &found);
	return found ? fEntries[index].value : NULL;
}


Element::AttributeMap
Element::AttributeList() const
{
	AttributeMap list;
	for (int32 i = 0; i < fEntryCount; i++)
		list.emplace_hint(list.end(), fEntries[i].name, fEntries[i].value);
	return list;
}


int32
Element::CountAttributes() const
{
	return fEntryCount;
}


const char*
Element::AttributeNameAt(int32 index) const
{
	return index >= 0 && index < fEntryCount ? fEntries[index].name : NULL;
}


const char*
Element::AttributeValueAt(int32 index) const
{
	return index >= 0 && index < fEntryCount ? fEntries[index].value : NULL;
}


void
Element::AddAttribute(const char* name, const char* value)
{
	_AddAttribute(name, value);
}


bool
Element::_AddAttribute(const char* name, const char* value)
{
	if (name == NULL)
		return false;
	if (value == NULL)
		value = "";
	bool found;
	_Find(name, &found);
	if (!found && !_ReserveEntries(fEntryCount + 1))
		return false;
	// A replaced value stays in its block until the attributes go.
	size_t nameLength = strlen(name) + 1;
	size_t valueLength = strlen(value) + 1;
	char* text = _NewText(nameLength + valueLength);
	if (text == NULL)
		return false;
	memcpy(text, name, nameLength);
	memcpy(text + nameLength, value, valueLength);
	_Insert(text, text + nameLength);
	return true;
}


void
Element::AddChild(Element* child)
{
	_AddChild(child);
}


bool
Element::_AddChild(Element* child)
{
	if (child == NULL)
		return false;
	if (!fChildren.AddItem(child)) {
		delete child;
		return false;
	}
	return true;
}


Element*
Element::FirstChild() const
{
	fCursor = 0;
	return (Element*)fChildren.ItemAt(0);
}


Element*
Element::NextChild() const
{
	// Stays past the end until the next FirstChild().
	if (fCursor < fChildren.CountItems())
		fCursor++;
	return (Element*)fChildren.ItemAt(fCursor);
}


Element*
Element::ChildWithName(const char* name) const
{
	if (name == NULL)
		name = "";
	for (int32 i = 0; i < fChildren.CountItems(); i++) {
		Element* child = (Element*)fChildren.ItemAt(i);
		if (strcmp(name, child->TagName()) == 0)
			return child;
	}
	return NULL;
}


Element*
Element::Parent() const
{
	return fParent;
}


bool
Element::IsRoot() const
{
	return fParent == NULL;
}


void
Element::PrintToStream() const
{
	// Depth first through each element's child cursor, without recursion.
	printf("%s\n", TagName());
	BList stack;
	if (!stack.AddItem((void*)this))
		return;
	bool firstOfTop = true;
	while (!stack.IsEmpty()) {
		const Element* top = (const Element*)stack.LastItem();
		Element* child = firstOfTop ? top->FirstChild() : top->NextChild();
		if (child == NULL) {
			stack.RemoveItem(stack.CountItems() - 1);
			firstOfTop = false;
			continue;
		}
		for (int32 i = 0; i < stack.CountItems(); i++)
			printf("\t");
		printf("%s\n", child->TagName());
		if (!stack.AddItem(child))
			return;
		firstOfTop = true;
	}
}

}	// namespace XML
}	// namespace B
