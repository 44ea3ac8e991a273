// The spectrum, elapsed time and song title on a serial character LCD
// module: a looper that keeps the settings and the display's state, and
// renders each of the player's buffers into a frame of characters.
#ifndef _SPECTRUM_ANALYZER_H
#define _SPECTRUM_ANALYZER_H

#include <Looper.h>
#include <SerialPort.h>

#include <string>

class TunevarController;
struct filter_info;

// Messages the settings view sends
const uint32 kMsgFileChanged = 'file';
const uint32 kMsgSetPort = 'port';
const uint32 kMsgShowTitle = 'titl';
const uint32 kMsgShowTime = 'time';
const uint32 kMsgShowSpectrum = 'spec';
const uint32 kMsgDisplaySize = 'size';

// The player's preference set of the add-on
extern const char* const kPreferenceName;

class SpectrumAnalyzer : public BLooper {
public:
	static	const int32			kMaxColumns = 40;
	static	const int32			kMaxFrame = 160;

								SpectrumAnalyzer(TunevarController* controller);
	virtual						~SpectrumAnalyzer();

	virtual	void				MessageReceived(BMessage* message);
	virtual	bool				QuitRequested();

	// With the looper locked, on the player's thread: 0, or -1 once the
	// looper was asked to quit.
			int32				Render(int16* buffer, int32 frames,
									filter_info* info);

	// The settings, for the settings view (looper locked)
			const char*			PortName() const { return fPortName; }
			int32				Width() const { return fWidth; }
			int32				Height() const { return fHeight; }
			bool				ShowTitle() const { return fShowTitle; }
			bool				ShowTime() const { return fShowTime; }
			bool				ShowSpectrum() const { return fShowSpectrum; }

	// Whether a port of that name is one the platform lists.
	static	bool				IsListedPort(const char* name);

private:
			void				Init();
			bool				_Send(const void* bytes, size_t size,
									bool frame);
			bool				_SendPending();
			void				_OpenPort();
			void				_RenderBars(const uint16* spectrum,
									char* frame);
			void				_RenderTitle(char* frame);
			void				_RenderTime(char* frame, float elapsed);

			TunevarController*	fController;
			bool				fRunning;
			bool				fShowTitle;
			bool				fShowTime;
			bool				fShowSpectrum;
			bigtime_t			fNextSendTime;
			uint16				fBar[kMaxColumns];
			char*				fTitle;
			BSerialPort			fSerialPort;
			// Bytes the port has not taken yet: they go before any other
			std::string			fPending;
			char*				fPortName;
			int16				fScrollCounter;
			int32				fWidth;
			int32				fHeight;
};

#endif
