// What a view tells about the tool tip at a point (BView::GetToolTipInfo):
// the text and font of the tip. A view that answers B_OK without filling
// it in shows no tip of its own.
#ifndef _TOOL_TIP_H
#define _TOOL_TIP_H

#include <Font.h>

#include <string>

class BToolTipInfo {
public:
								BToolTipInfo();
	virtual						~BToolTipInfo();

			void				SetText(const char* text);
			const char*			Text() const;
			void				SetFont(const BFont* font);
			const BFont*		Font() const;

private:
			std::string			fText;
			BFont				fFont;
			bool				fHasText;
};

#endif
