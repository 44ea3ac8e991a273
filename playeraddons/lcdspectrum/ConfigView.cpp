/*
 * Builds the settings controls from the analyzer's current state and groups them in one view. The
 * controls must exist before the base class is constructed, since it takes them as arguments, so
 * the public constructor makes a temporary Controls and delegates to the private one, which keeps
 * the pointers.
 */
#include "ConfigView.h"

#include <MCheckBox.h>
#include <MPopup.h>
#include <MenuField.h>
#include <MenuItem.h>
#include <Message.h>
#include <PopUpMenu.h>
#include <SerialPort.h>

#include <string.h>

#include "SpectrumAnalyzer.h"

struct ConfigView::Controls {
	MPopup* port;
	MPopup* size;
	MCheckBox* title;
	MCheckBox* time;
	MCheckBox* spectrum;

	Controls(SpectrumAnalyzer* analyzer)
	{
		port = new MPopup("Serial port:", new BMessage(kMsgSetPort), analyzer,
			(const char*)NULL);
		BMenu* menu = port->Menu()->Menu();
		BSerialPort serial;
		int32 count = serial.CountDevices();
		for (int32 i = 0; i < count; i++) {
			char name[B_OS_NAME_LENGTH];
			if (serial.GetDeviceName(i, name, sizeof(name)) != B_OK)
				continue;
			// Each item carries its port's name, because the analyzer looks for the "port" string
			// and not for an index.
			BMessage* message = new BMessage(kMsgSetPort);
			message->AddString("port", name);
			BMenuItem* item = new BMenuItem(name, message);
			menu->AddItem(item);
			if (strcmp(name, analyzer->PortName()) == 0)
				item->SetMarked(true);
		}

		size = new MPopup("Display size:", new BMessage(kMsgDisplaySize),
			analyzer, "20x2", "20x4", "40x2", "40x4", (const char*)NULL);
		// The index follows the order of the labels above: 40x2 gives 2 * 1 + 0 = 2, 40x4 gives 3.
		// The analyzer decodes it the same way, so labels and both formulas must change together.
		size->SetActive(2 * (analyzer->Width() == 40)
			+ (analyzer->Height() == 4), true);

		title = new MCheckBox("Show song title", new BMessage(kMsgShowTitle),
			analyzer, analyzer->ShowTitle());
		time = new MCheckBox("Show elapsed time", new BMessage(kMsgShowTime),
			analyzer, analyzer->ShowTime());
		spectrum = new MCheckBox("Show spectrum analyzer",
			new BMessage(kMsgShowSpectrum), analyzer, analyzer->ShowSpectrum());
	}
};


ConfigView::ConfigView(SpectrumAnalyzer* analyzer)
	:
	ConfigView(Controls(analyzer))
{
}


ConfigView::ConfigView(const Controls& controls)
	:
	VGroup(controls.port, controls.size, controls.title, controls.time,
		controls.spectrum, (MView*)NULL),
	fPort(controls.port),
	fSize(controls.size),
	fTitle(controls.title),
	fTime(controls.time),
	fSpectrum(controls.spectrum)
{
}


ConfigView::~ConfigView()
{
}


void
ConfigView::MessageReceived(BMessage* message)
{
	message->PrintToStream();
	VGroup::MessageReceived(message);
}
