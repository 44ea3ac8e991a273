// The text of an HTML page as its reader sees it.
#ifndef _VX_BROWSER_PAGE_TEXT_H
#define _VX_BROWSER_PAGE_TEXT_H

#include <string>
#include <vector>

namespace BPrivate {

struct PageText {
	std::string					title;
	// One entry per paragraph, heading, list item, table row or line
	// broken with <br>; none is empty.
	std::vector<std::string>	lines;
};

// Tags and comments are left out, the contents of script and style
// elements dropped, the title kept apart, character references decoded
// (into UTF-8) and runs of white space made one space. A text without tags
// comes out as it is, its white space collapsed.
PageText ExtractPageText(const std::string& html);

}

#endif
