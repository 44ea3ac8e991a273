// The state of one parse: the element stack over the tree being built.
#ifndef _PICTOR_DOCUMENT_WORKER_H
#define _PICTOR_DOCUMENT_WORKER_H

#include <BXML.h>

#include <expat.h>

namespace B {
namespace XML {
namespace Private {

// Deeper documents are refused: the renderer walks the tree recursively.
const int32 kMaxElementDepth = 256;

class DocumentWorker {
public:
	DocumentWorker(Element* root, XML_Parser parser)
		:
		fRoot(root),
		fDepth(0),
		fFailed(false),
		fParser(parser)
	{
	}

	// The open elements, innermost last: as deep as documents may go, held
	// here without an allocation for each element.
	bool PushElementStack(Element* element)
	{
		if (fDepth >= kStackSize)
			return false;
		fStack[fDepth++] = element;
		return true;
	}

	Element* PopElementStack()
	{
		if (fDepth == 0)
			return NULL;
		return fStack[--fDepth];
	}

	Element* CurrentElement() const
	{
		return fDepth > 0 ? fStack[fDepth - 1] : NULL;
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

	// The root, and one more than the deepest element taken.
	static const int32 kStackSize = kMaxElementDepth + 2;

	Element*	fRoot;
	Element*	fStack[kStackSize];
	int32		fDepth;
	bool		fFailed;
	XML_Parser	fParser;
};

}	// namespace Private
}	// namespace XML
}	// namespace B

#endif
