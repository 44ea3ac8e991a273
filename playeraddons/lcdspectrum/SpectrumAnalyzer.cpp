#include "SpectrumAnalyzer.h"

#include <Message.h>
#include <OS.h>

#include <TunevarController.h>
#include <TunevarPlugins.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>

const char* const kPreferenceName = "matrixorbital";

namespace {

const char* const kDefaultPort = "serial2";
const int32 kDefaultWidth = 20;
const int32 kDefaultHeight = 4;

// The spectrum value index at each band edge
const int32 kBands[41] = {
	0, 3, 5, 7, 9, 12, 15, 18, 21, 25, 28, 32, 36, 41, 46, 51, 62, 68, 74, 80,
	87, 94, 101, 108, 116, 124, 132, 140, 149, 158, 166, 174, 183, 193, 202,
	212, 223, 234, 245, 0, 0
};

// Bars rise to this value at most
const uint32 kMaxBar = 110;

// The module's commands, each after the command byte
const uint8 kCommand = 0xFE;
const uint8 kBlockCursorOff = 'T';
const uint8 kUnderlineCursorOff = 'K';
const uint8 kClearDisplay = 'X';
const uint8 kDefineCharacter = 'N';
const uint8 kLineWrapOn = 'C';
const uint8 kScrollOff = 'R';
const uint8 kCursorTo = 'G';

// The line's speed in bytes per second (19200 bit/s, ten bits a byte)
const int32 kLineBytesPerSecond = 1920;

// The most bytes kept for a port that does not take them: the set-up
// commands, the clearing and one frame
const size_t kMostPending = 512;

// A title scrolls one character every this many buffers
const int32 kScrollSlowness = 6;
const int32 kTitleWindow = 20;
const int32 kMaxScrolledTitle = 180;


// The bar glyph of a filled height of 0 to 8 pixel rows: a space, or the
// custom character with that many bottom rows lit.
char
Glyph(int32 filled)
{
	filled = std::clamp<int32>(filled, 0, 8);
	return filled == 0 ? ' ' : (char)(filled - 1);
}


// What a column's band sum is divided by: falling with the column, as
// higher bands hold less energy, but never below the last positive step
// (column 22's), so that the columns of a 40-column display past it
// divide by a positive number too.
uint32
BarDivisor(int32 column)
{
	return (uint32)std::max<int32>(2048 - 90 * column, 2048 - 90 * 22);
}


// A title byte the module would take as a command prefix, a custom
// character or a control code (moving the cursor, clearing the display)
// is shown as this character instead.
char
TitleCharacter(char byte)
{
	uint8 value = (uint8)byte;
	return value < 0x20 || value == kCommand ? '?' : byte;
}


char*
Copy(const char* text)
{
	return strdup(text != NULL ? text : "");
}

}	// namespace


SpectrumAnalyzer::SpectrumAnalyzer(TunevarController* controller)
	:
	BLooper("Spectrum Analyzer", 10, 100),
	fController(controller),
	fRunning(true),
	fShowTitle(true),
	fShowTime(true),
	fShowSpectrum(true),
	fNextSendTime(0),
	fTitle(Copy("")),
	fPortName(NULL),
	fScrollCounter(0),
	fWidth(kDefaultWidth),
	fHeight(kDefaultHeight)
{
	memset(fBar, 0, sizeof(fBar));
	Init();
}


SpectrumAnalyzer::~SpectrumAnalyzer()
{
	BMessage settings;
	settings.AddBool("showtitle", fShowTitle);
	settings.AddBool("showtime", fShowTime);
	settings.AddBool("showspec", fShowSpectrum);
	settings.AddInt32("width", fWidth);
	settings.AddInt32("height", fHeight);
	settings.AddString("serial", fPortName);
	if (fController != NULL)
		fController->StorePreferences(kPreferenceName, &settings);

	const uint8 clear[] = {kCommand, kClearDisplay};
	_Send(clear, sizeof(clear), false);
	fSerialPort.Close();
	free(fPortName);
	free(fTitle);
}


void
SpectrumAnalyzer::Init()
{
	BMessage settings;
	if (fController != NULL)
		fController->RetrievePreferences(kPreferenceName, &settings);
	const char* port;
	if (settings.FindString("serial", &port) != B_OK)
		port = kDefaultPort;
	bool value;
	fShowTitle = settings.FindBool("showtitle", &value) == B_OK ? value : true;
	fShowTime = settings.FindBool("showtime", &value) == B_OK ? value : true;
	fShowSpectrum = settings.FindBool("showspec", &value) == B_OK ? value : true;
	int32 size;
	fWidth = settings.FindInt32("width", &size) == B_OK
		&& (size == 20 || size == 40) ? size : kDefaultWidth;
	fHeight = settings.FindInt32("height", &size) == B_OK
		&& (size == 2 || size == 4) ? size : kDefaultHeight;

	fSerialPort.Close();
	fSerialPort.SetFlowControl(B_NOFLOW_CONTROL);
	fSerialPort.SetDataRate(B_19200_BPS);
	// The player's thread writes the frames: a port that stops taking
	// bytes must not stop the music
	fSerialPort.SetBlocking(false);
	fPortName = Copy(port);
	// A port that does not open leaves the display dark: writes go nowhere
	_OpenPort();

	const uint8 start[] = {
		kCommand, kBlockCursorOff,
		kCommand, kUnderlineCursorOff,
		kCommand, kClearDisplay
	};
	_Send(start, sizeof(start), false);
	for (uint8 character = 0; character < 8; character++) {
		uint8 define[11] = {kCommand, kDefineCharacter, character};
		// The bottom character + 1 rows lit, top row first
		for (int32 row = 0; row < 8; row++)
			define[3 + row] = row >= 7 - character ? 0x1F : 0;
		_Send(define, sizeof(define), false);
	}
	const uint8 modes[] = {kCommand, kLineWrapOn, kCommand, kScrollOff};
	_Send(modes, sizeof(modes), false);

	Run();
}


void
SpectrumAnalyzer::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgFileChanged:
		{
			const char* name;
			if (message->FindString("name", &name) != B_OK)
				name = "";
			char* title = Copy(name);
			free(fTitle);
			fTitle = title;
			break;
		}
		case kMsgSetPort:
		{
			const char* port;
			// Only a port the platform lists: a name from elsewhere never
			// reaches the device layer
			if (message->FindString("port", &port) != B_OK
				|| !IsListedPort(port)) {
				break;
			}
			char* name = Copy(port);
			free(fPortName);
			fPortName = name;
			_OpenPort();
			break;
		}
		case kMsgShowTitle:
		case kMsgShowTime:
		case kMsgShowSpectrum:
		{
			int32 value;
			bool on = message->FindInt32("be:value", &value) == B_OK
				&& value != 0;
			if (message->what == kMsgShowTitle)
				fShowTitle = on;
			else if (message->what == kMsgShowTime)
				fShowTime = on;
			else
				fShowSpectrum = on;
			break;
		}
		case kMsgDisplaySize:
		{
			int32 index;
			if (message->FindInt32("index", &index) != B_OK)
				break;
			fWidth = index > 1 ? 40 : 20;
			fHeight = index % 2 != 0 ? 4 : 2;
			break;
		}
		default:
			BLooper::MessageReceived(message);
	}
}


bool
SpectrumAnalyzer::QuitRequested()
{
	// Only the player's destroy ends the looper; from now on every buffer
	// answers -1, so the player lets the instance go
	fRunning = false;
	return false;
}


bool
SpectrumAnalyzer::IsListedPort(const char* name)
{
	if (name == NULL)
		return false;
	BSerialPort port;
	int32 count = port.CountDevices();
	for (int32 i = 0; i < count; i++) {
		char listed[B_OS_NAME_LENGTH];
		if (port.GetDeviceName(i, listed, sizeof(listed)) == B_OK
			&& strcmp(listed, name) == 0) {
			return true;
		}
	}
	return false;
}


int32
SpectrumAnalyzer::Render(int16* buffer, int32 /*frames*/, filter_info* info)
{
	if (!fRunning)
		return -1;
	const uint16* spectrum = fController->GetSpectrum(buffer, 3);

	char frame[kMaxFrame];
	memset(frame, ' ', sizeof(frame));
	if (fShowSpectrum && spectrum != NULL)
		_RenderBars(spectrum, frame);

	// Starting over before the 16-bit count would wrap negative (a title of
	// thousands of characters never reaches its own bound)
	fScrollCounter = fScrollCounter < INT16_MAX ? fScrollCounter + 1 : 0;
	if (system_time() < fNextSendTime)
		return 0;

	int32 length = strlen(fTitle);
	if (fScrollCounter > (length + fWidth) * kScrollSlowness)
		fScrollCounter = 0;
	if (fShowTitle)
		_RenderTitle(frame);
	if (fShowTime)
		_RenderTime(frame, info != NULL ? info->elapsed : 0);

	int32 size = fWidth * fHeight;
	uint8 bytes[4 + kMaxFrame] = {kCommand, kCursorTo, 1, 1};
	memcpy(bytes + 4, frame, size);
	// Not taken (the port still holds bytes of before): the next buffer
	// tries again
	if (!_Send(bytes, 4 + size, true))
		return 0;

	fNextSendTime = system_time()
		+ (bigtime_t)(size + 4) * 1000000 / kLineBytesPerSecond;
	return 0;
}


void
SpectrumAnalyzer::_RenderBars(const uint16* spectrum, char* frame)
{
	int32 stride = fWidth == 20 ? 2 : 1;
	int32 read = 0;
	for (int32 column = 0; column < fWidth; column++) {
		int32 count = kBands[(column + 1) * stride] - kBands[column * stride];
		uint32 sum = 0;
		for (int32 i = 0; i < count - 1; i++)
			sum += spectrum[read++];

		uint32 value = sum / BarDivisor(column);
		if (fHeight == 2)
			value >>= 1;
		value = std::min(value, kMaxBar);
		// Bars rise at once and fall a quarter of the way each frame
		if (value < fBar[column])
			value = (value + 3 * fBar[column]) >> 2;
		fBar[column] = value;

		int32 filled = fHeight == 4 ? value / 3 + 2 : value / 2 + 2;
		filled = std::min(filled, fHeight * 8);
		for (int32 row = 0; row < fHeight; row++) {
			int32 above = 8 * (fHeight - 1 - row);
			frame[row * fWidth + column] = Glyph(filled - above);
		}
	}
}


void
SpectrumAnalyzer::_RenderTitle(char* frame)
{
	int32 length = strlen(fTitle);
	if (length <= fWidth) {
		for (int32 i = 0; i < length; i++)
			frame[i] = TitleCharacter(fTitle[i]);
		return;
	}

	// Twenty blanks, then the title's beginning
	char padded[kTitleWindow + kMaxScrolledTitle + 1];
	memset(padded, ' ', kTitleWindow);
	int32 kept = std::min(length, kMaxScrolledTitle);
	memcpy(padded + kTitleWindow, fTitle, kept);
	int32 paddedLength = kTitleWindow + kept;
	padded[paddedLength] = '\0';

	int32 offset = fScrollCounter / kScrollSlowness;
	if (offset >= paddedLength)
		return;
	int32 count = std::min(kTitleWindow, paddedLength - offset);
	for (int32 i = 0; i < count; i++)
		frame[i] = TitleCharacter(padded[offset + i]);
}


void
SpectrumAnalyzer::_RenderTime(char* frame, float elapsed)
{
	// A time that is no count of seconds shows as none
	int32 seconds = elapsed >= 0 && elapsed < 1e9f ? (int32)elapsed : 0;
	char text[32];
	int32 length = snprintf(text, sizeof(text), "%d:%02d", (int)(seconds / 60),
		(int)(seconds % 60));
	// Within its row: the text's end, never its terminator, at the last
	// column
	length = std::min(length, fWidth);
	int32 row = fShowTitle ? 1 : 0;
	memcpy(frame + row * fWidth + fWidth - length, text + strlen(text) - length,
		length);
}


// Sends the bytes without waiting for the line. What the port does not
// take now is kept and goes first next time, so that the module gets whole
// commands and frames; a frame given while bytes of before still wait is
// dropped (false), and a newer one sent in its place later. A port that
// is not open takes everything, and it goes nowhere.
bool
SpectrumAnalyzer::_Send(const void* bytes, size_t size, bool frame)
{
	if (!_SendPending()) {
		if (frame || fPending.size() + size > kMostPending)
			return false;
		fPending.append(static_cast<const char*>(bytes), size);
		return true;
	}
	ssize_t written = fSerialPort.Write(bytes, size);
	if (written == B_WOULD_BLOCK)
		written = 0;
	else if (written < 0)
		return true;
	if ((size_t)written < size) {
		fPending.assign(static_cast<const char*>(bytes) + written,
			size - written);
	}
	return true;
}


// Whether nothing waits any more for the port.
bool
SpectrumAnalyzer::_SendPending()
{
	if (fPending.empty())
		return true;
	ssize_t written = fSerialPort.Write(fPending.data(), fPending.size());
	if (written == B_WOULD_BLOCK)
		return false;
	if (written < 0)
		fPending.clear();
	else
		fPending.erase(0, written);
	return fPending.empty();
}


void
SpectrumAnalyzer::_OpenPort()
{
	// What waited for the old port is not the new one's
	fPending.clear();
	fSerialPort.Open(fPortName);
}
