// The settings view of the LCD display: the serial port, the display's
// size and what it shows. Every control talks to the analyzer's looper.
#ifndef _CONFIG_VIEW_H
#define _CONFIG_VIEW_H

#include <VGroup.h>

class MCheckBox;
class MPopup;
class SpectrumAnalyzer;

class ConfigView : public VGroup {
public:
	// Reads the analyzer's settings, which the caller has locked.
								ConfigView(SpectrumAnalyzer* analyzer);
	virtual						~ConfigView();

	virtual	void				MessageReceived(BMessage* message);

			MPopup*				PortPopup() const { return fPort; }
			MPopup*				SizePopup() const { return fSize; }
			MCheckBox*			TitleBox() const { return fTitle; }
			MCheckBox*			TimeBox() const { return fTime; }
			MCheckBox*			SpectrumBox() const { return fSpectrum; }

private:
	struct Controls;
								ConfigView(const Controls& controls);

			MPopup*				fPort;
			MPopup*				fSize;
			MCheckBox*			fTitle;
			MCheckBox*			fTime;
			MCheckBox*			fSpectrum;
};

#endif
