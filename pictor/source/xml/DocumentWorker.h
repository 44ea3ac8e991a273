// The state of one parse: the element stack over the tree being built.
#ifndef _PICTOR_DOCUMENT_WORKER_H
#define _PICTOR_DOCUMENT_WORKER_H

#include <BXML.h>

#include <expat.h>

#include <new>

namespace B {
namespace XML {
namespace Private {

// Deeper documents are refused: the renderer walks the tree recursively.
const int32 kMaxElementDepth = 256;

class DocumentWorker {
public:
	struct StackEntry {
		Element*	element;
		StackEntry*	next;
	};

	DocumentWorker(Element* root, XML_Parser parser)
		:
		fRoot(root),
		fTop(NULL),
		fDepth(0),
		fFailed(false),
		fParser(parser)
	{
	}

	~DocumentWorker()
	{
		while (fTop != NULL)
			PopElementStack();
	}

	bool PushElementStack(Element* element)
	{
		StackEntry* entry = new(std::nothrow) StackEntry;
		if (entry == NULL)
			return false;
		entry->element = element;
		entry->next = fTop;
		fTop = entry;
		fDepth++;
		return true;
	}

	Element* PopElementStack()
	{
		if (fTop == NULL)
			return NULL;
		StackEntry* entry = fTop;
		fTop = entry->next;
		fDepth--;
		Element* element = entry->element;
		delete entry;
		return element;
	}

	Element* CurrentElement() const
	{
		return fTop != NULL ? fTop->element : NULL;
	}

	XML_Parser XMLParser() const { return fParser; }
	bool Failed() const { return fFailed; }

	static void XMLCALL startElement(void* data, const char* name,
		const char** attributes)
	{
		DocumentWorker* worker = (DocumentWorker*)data;
		Element* current = worker->CurrentElement();
		if (current == NULL || worker->fDepth > kMaxElementDepth) {
			worker->_Stop();
			return;
		}
		// Only the attributes given in the tag are taken, not those a
		// document type adds; running out of memory stops the parse with
		// an error.
		int count = XML_GetSpecifiedAttributeCount(worker->fParser);
		Element* element = Element::_Create(current, name, attributes,
			count);
		if (element == NULL || !current->_AddChild(element)
			|| !worker->PushElementStack(element)) {
			worker->_Stop();
			return;
		}
	}

	static void XMLCALL endElement(void* data, const char*)
	{
		((DocumentWorker*)data)->PopElementStack();
	}

private:
	void _Stop()
	{
		fFailed = true;
		XML_StopParser(fParser, XML_FALSE);
	}

	Element*	fRoot;
	StackEntry*	fTop;
	int32		fDepth;
	bool		fFailed;
	XML_Parser	fParser;
};

}	// namespace Private
}	// namespace XML
}	// namespace B

#endif
