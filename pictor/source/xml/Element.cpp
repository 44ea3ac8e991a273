#include <BXML.h>

#include "xml/DocumentWorker.h"

#include <DataIO.h>

#include <stdio.h>

#include <vector>


namespace B {
namespace XML {

// The stream is read in pieces of this size; the document is never held
// whole as text.
static const size_t kReadSize = 512;


Element::Element()
	:
	fParent(NULL),
	fCursor(0)
{
}


Element::Element(const char* name)
	:
	fName(name),
	fParent(NULL),
	fCursor(0)
{
}


Element::Element(Element* parent, const char* name)
	:
	fName(name),
	fParent(parent),
	fCursor(0)
{
}


Element::~Element()
{
	Clear();
}


status_t
Element::SetContent(BPositionIO& stream)
{
	XML_Parser parser = XML_ParserCreate(NULL);
	if (parser == NULL)
		return B_ERROR;

	status_t status = B_OK;
	{
		Private::DocumentWorker worker(this, parser);
		XML_SetUserData(parser, &worker);
		XML_SetElementHandler(parser, Private::DocumentWorker::startElement,
			Private::DocumentWorker::endElement);
		if (!worker.PushElementStack(this))
			status = B_ERROR;

		char buffer[kReadSize];
		while (status == B_OK) {
			ssize_t bytesRead = stream.Read(buffer, sizeof(buffer));
			if (bytesRead < 0) {
				status = B_ERROR;
				break;
			}
			bool final = (size_t)bytesRead < sizeof(buffer);
			if (XML_Parse(parser, buffer, (int)bytesRead, final)
					!= XML_STATUS_OK || worker.Failed()) {
				status = B_ERROR;
				break;
			}
			if (final)
				break;
		}
		// The worker frees what is left of its stack, this element's entry
		// included.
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
	fAttributes.clear();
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


const char*
Element::TagName() const
{
	return fName.String();
}


bool
Element::HasAttribute(const char* name) const
{
	return name != NULL && fAttributes.find(name) != fAttributes.end();
}


const char*
Element::Attribute(const char* name) const
{
	if (name == NULL)
		return NULL;
	AttributeMap::const_iterator found = fAttributes.find(name);
	if (found == fAttributes.end())
		return NULL;
	return found->second.String();
}


Element::AttributeMap
Element::AttributeList() const
{
	return fAttributes;
}


const Element::AttributeMap&
Element::Attributes() const
{
	return fAttributes;
}


void
Element::AddAttribute(const char* name, const char* value)
{
	_AddAttribute(name, value);
}


bool
Element::_AddAttribute(const char* name, const char* value)
{
	// No exception leaves the element: the parser's callbacks call this.
	try {
		AttributeMap::iterator found = fAttributes.find(name);
		if (found != fAttributes.end())
			found->second = value;
		else
			fAttributes.emplace(name, value);
	} catch (...) {
		return false;
	}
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
	BString wanted(name);
	for (int32 i = 0; i < fChildren.CountItems(); i++) {
		Element* child = (Element*)fChildren.ItemAt(i);
		if (wanted == child->TagName())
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
