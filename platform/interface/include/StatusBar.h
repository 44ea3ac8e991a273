// A progress bar with a label and text on the left and a trailing text
// and label on the right, over the bar.
#ifndef _STATUS_BAR_H
#define _STATUS_BAR_H

#include <View.h>

#include <string>

class BStatusBar : public BView {
public:
								BStatusBar(BRect frame, const char* name,
									const char* label = NULL,
									const char* trailingLabel = NULL);
	virtual						~BStatusBar();

	virtual	void				AttachedToWindow();
	virtual	void				Draw(BRect updateRect);
	virtual	void				MessageReceived(BMessage* message);
	virtual	void				GetPreferredSize(float* width,
									float* height);

	virtual	void				SetBarColor(rgb_color color);
			rgb_color			BarColor() const;
	virtual	void				SetBarHeight(float height);
			float				BarHeight() const;

	virtual	void				SetText(const char* text);
	virtual	void				SetTrailingText(const char* text);
	virtual	void				SetMaxValue(float max);

	// Adds delta to the value (held within 0 and the maximum); texts given
	// replace the shown ones.
	virtual	void				Update(float delta, const char* text = NULL,
									const char* trailingText = NULL);
	// Value 0, the texts cleared, new labels.
	virtual	void				Reset(const char* label = NULL,
									const char* trailingLabel = NULL);
	// Sets the value itself.
			void				SetTo(float value, const char* text = NULL,
									const char* trailingText = NULL);

			float				CurrentValue() const;
			float				MaxValue() const;
			const char*			Text() const;
			const char*			TrailingText() const;
			const char*			Label() const;
			const char*			TrailingLabel() const;

private:
			float				_BarTop() const;

private:
			std::string			fLabel;
			std::string			fTrailingLabel;
			std::string			fText;
			std::string			fTrailingText;
			float				fMax;
			float				fCurrent;
			float				fBarHeight;
			rgb_color			fBarColor;
};

#endif
