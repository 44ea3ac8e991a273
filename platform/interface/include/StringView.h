// One line of text in the view's own colour and font.
#ifndef _STRING_VIEW_H
#define _STRING_VIEW_H

#include <View.h>

class BStringView : public BView {
public:
								BStringView(BRect frame, const char* name,
									const char* text,
									uint32 resizingMode
										= B_FOLLOW_LEFT | B_FOLLOW_TOP,
									uint32 flags = B_WILL_DRAW);
	// From an archive made by Archive(): "_frame", "_name", "_text".
								BStringView(BMessage* archive);
	virtual						~BStringView();

	static	BArchivable*		Instantiate(BMessage* archive);
	virtual	status_t			Archive(BMessage* archive,
									bool deep = true) const;

	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				GetPreferredSize(float* width,
									float* height);

			void				SetText(const char* text);
			const char*			Text() const;
			void				SetAlignment(alignment flag);
			alignment			Alignment() const;

private:
			char*				fText;
			alignment			fAlignment;
};

#endif
