/*
 * Keeps its own copies of a tool tip's text and font; null text clears the text, while a null font
 * leaves the old one.
 */
#include <ToolTip.h>


BToolTipInfo::BToolTipInfo()
	:
	fFont(*be_plain_font),
	fHasText(false)
{
}


BToolTipInfo::~BToolTipInfo()
{
}


void
BToolTipInfo::SetText(const char* text)
{
	fHasText = text != NULL;
	fText = text != NULL ? text : "";
}


const char*
BToolTipInfo::Text() const
{
	return fHasText ? fText.c_str() : NULL;
}


void
BToolTipInfo::SetFont(const BFont* font)
{
	if (font != NULL)
		fFont = *font;
}


const BFont*
BToolTipInfo::Font() const
{
	return &fFont;
}
