#include "text/ProgramClipboard.h"

#include <mutex>

namespace BPrivate {

namespace {

std::mutex sLock;
std::string* sText = nullptr;

}


void
SetProgramClipboard(const std::string& text)
{
	std::lock_guard<std::mutex> guard(sLock);
	// Never freed: text views of windows still closing may paste.
	if (sText == nullptr)
		sText = new std::string;
	*sText = text;
}


std::string
ProgramClipboard()
{
	std::lock_guard<std::mutex> guard(sLock);
	return sText != nullptr ? *sText : std::string();
}

}
