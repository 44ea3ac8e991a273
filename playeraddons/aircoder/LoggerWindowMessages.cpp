// What the window does with its messages: the log, client rows, the
// Disconnect and Restart buttons, presets and settings changed at once.
#include "LoggerWindow.h"

#include <Arrange.h>
#include <ListView.h>
#include <MediaDefs.h>
#include <Message.h>
#include <NetEndpoint.h>
#include <TextView.h>

#include <stdio.h>
#include <time.h>

#include "ClientHandle.h"
#include "EncoderWrapper.h"

namespace {

// The event log keeps this many lines at least, and drops this many of
// the oldest at once when it has grown by as many.
const int32 kMaxEventLines = 3000;
const int32 kEventLinesDropped = 300;


BString
TimeText(time_t when, const char* format)
{
	struct tm local;
	localtime_r(&when, &local);
	char text[64];
	strftime(text, sizeof(text), format, &local);
	return BString(text);
}


BString
UserAgent(const ClientHandle* client)
{
	return client->hasUserAgent ? client->userAgent
		: BString("(unknown client)");
}

}	// namespace


void
LoggerWindow::MessageReceived(BMessage* message)
{
	switch (message->what) {
		case kMsgLog:
		{
			const char* text;
			if (message->FindString("message", &text) == B_OK)
				LogMessage2(text);
			break;
		}
		case kMsgAddClient:
		{
			ClientHandle* client;
			if (message->FindPointer("handle", (void**)&client) == B_OK)
				_AddClientRow(client);
			break;
		}
		case kMsgRemoveClient:
		{
			ClientHandle* client;
			bool stopped;
			if (message->FindPointer("handle", (void**)&client) == B_OK
				&& message->FindBool("stopped", &stopped) == B_OK) {
				_RemoveClient(client, stopped);
			}
			break;
		}
		case kMsgDisconnect:
			_Disconnect();
			break;
		case kMsgRestart:
			_Restart();
			break;
		case kMsgPreset:
			_ApplyPreset();
			break;
		case kMsgName:
			fOwner->SetStationName(fName->Text());
			break;
		case kMsgGenre:
			fOwner->SetGenre(fGenre->Text());
			break;
		case kMsgURL:
			fOwner->SetURL(fURL->Text());
			break;
		case M_SPIN_CHANGED:
		{
			BControl* source;
			if (message->FindPointer("source", (void**)&source) == B_OK
				&& source == static_cast<BControl*>(fLimitSpin)) {
				fOwner->SetClientLimit(fLimitSpin->Value());
			}
			break;
		}
		case M_CHECKBOX_CHANGED:
		{
			MCheckBox* box;
			if (message->FindPointer(M_CHECKBOX_POINTER, (void**)&box) == B_OK
				&& box == fMuteBox) {
				fOwner->mutestream(fMuteBox->Value() == B_CONTROL_ON);
			}
			break;
		}
		case B_MEDIA_NEW_PARAMETER_VALUE:
			if (fOwner->MuteChanged(message))
				fMuteBox->SetValue(fOwner->ismuted() ? B_CONTROL_ON
					: B_CONTROL_OFF);
			break;
		case kMsgPing:
			break;
		default:
			MWindow::MessageReceived(message);
			break;
	}
}


void
LoggerWindow::LogMessage2(const char* text)
{
	// Sized to the text: a long user agent is kept whole
	BString line = TimeText(time(NULL), "%T - ");
	line << text << "\n";
	fEvents->Insert(fEvents->TextLength(), line.String(), line.Length());
	fEventLines.push_back(line.Length());
	// Refused connections log a line each: only the latest lines are kept,
	// the oldest dropped a batch at a time
	if ((int32)fEventLines.size() >= kMaxEventLines + kEventLinesDropped) {
		int32 length = 0;
		for (int32 i = 0; i < kEventLinesDropped; i++) {
			length += fEventLines.front();
			fEventLines.pop_front();
		}
		fEvents->Delete(0, length);
	}
	fEvents->ScrollToOffset(fEvents->TextLength());
}


void
LoggerWindow::_AddClientRow(ClientHandle* client)
{
	// A client is in the owner's hands until it has been given back here
	BString agent = UserAgent(client);
	BString line("Accepted connection from ");
	line << client->address;
	if (client->hasUserAgent)
		line << ", client: " << agent;
	else
		line << "(unknown client)";
	LogMessage2(line.String());

	BString rowText = TimeText(client->connectTime, "%T");
	rowText << " - " << client->address << " - " << agent;
	BStringItem* row = new BStringItem(rowText.String());
	fClients->AddItem(row);
	client->row = row;
}


void
LoggerWindow::_RemoveClient(ClientHandle* client, bool stopped)
{
	// Only a client the owner handed over and has not freed
	if (!fOwner->IsLeaving(client))
		return;
	if (client->row != NULL) {
		if (!stopped) {
			bool timeout = client->endpoint != NULL
				&& client->endpoint->Error() == B_WOULD_BLOCK;
			char line[128];
			snprintf(line, sizeof(line),
				"Lost client at %s after %d seconds: %s", client->address,
				(int)(time(NULL) - client->connectTime),
				timeout ? "timeout" : "disconnected");
			LogMessage2(line);
		}
		fClients->RemoveItem(client->row);
		delete client->row;
		client->row = NULL;
	}
	fOwner->FreeLeftClient(client);
}


void
LoggerWindow::_Disconnect()
{
	int32 selected = fClients->CurrentSelection();
	if (selected < 0)
		return;
	// The owner gives the client back through ClientLeft()
	fOwner->RemoveClientWithRow(fClients->ItemAt(selected));
}


void
LoggerWindow::_Restart()
{
	// The rows go as the stop hands the clients back
	BMessage settings;
	settings.AddString("command", fCommand->Text());
	settings.AddInt32("port", fPortSpin->Value());
	settings.AddInt32("limit", fLimitSpin->Value());
	settings.AddBool("halverate", fHalveBox->Value() == B_CONTROL_ON);
	settings.AddBool("makemono", fMonoBox->Value() == B_CONTROL_ON);
	settings.AddString("name", fName->Text());
	settings.AddString("genre", fGenre->Text());
	settings.AddString("url", fURL->Text());
	fOwner->SetConfig(&settings);
}


void
LoggerWindow::_ApplyPreset()
{
	int32 encoder = fEncoderPopup->ActiveIndex();
	int32 format = fFormatPopup->ActiveIndex();
	if (encoder < 0 || format < 0)
		return;
	const EncoderString* record = EncoderStringAt(encoder * kPresetCount
		+ format);
	if (record == NULL)
		return;
	if (!record->valid) {
		LogMessage2("The encoder's command is too long for this format");
		return;
	}
	fCommand->SetText(record->command.String());
	fHalveBox->SetValue(record->needsHalving ? B_CONTROL_ON : B_CONTROL_OFF);
	fMonoBox->SetValue(record->needsMono ? B_CONTROL_ON : B_CONTROL_OFF);
}
