// Tunevar: plays audio files through its add-ons.
//
//	Tunevar [--render <file>] [<file>...]
//
// With --render the output goes to a WAV file (a platform path) as fast as
// it can be made, and the player quits after the last song; otherwise it
// goes to the sound card, or without one to a WAV recording under
// /var/log, at the playing speed.
#include <Application.h>
#include <Directory.h>
#include <Entry.h>
#include <Message.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "AudioSink.h"
#include "TunevarHost.h"

namespace {

const char* const kRecordingFolder = "/var/log";
const char* const kRecordingFile = "/var/log/Tunevar output.wav";


class TunevarApp : public BApplication {
public:
	TunevarApp(const std::string& render, const std::vector<std::string>& files)
		:
		BApplication(kTunevarSignature),
		fRender(render),
		fFiles(files),
		fStatus(0),
		fStarted(false)
	{
	}

	virtual void ReadyToRun()
	{
		AudioSink* sink;
		if (!fRender.empty())
			sink = new WavFileSink(fRender.c_str(), false);
		else {
			sink = OpenSoundCard();
			if (sink == NULL) {
				create_directory(kRecordingFolder, 0755);
				sink = new WavFileSink(kRecordingFile, true);
			}
		}
		status_t status = fHost.Start(kTunevarAddOnFolder, sink);
		if (status != B_OK) {
			fprintf(stderr, "Tunevar: cannot play: %s\n", strerror(status));
			fStatus = 1;
			PostMessage(B_QUIT_REQUESTED);
			return;
		}

		fStarted = true;
		for (const std::string& id : fPendingInterfaces)
			_OpenInterface(id.c_str());
		fPendingInterfaces.clear();

		PlaylistPtr playlist = fHost.AddPlaylist();
		for (const std::string& file : fFiles) {
			entry_ref ref;
			if (get_ref_for_path(file.c_str(), &ref) != B_OK
				|| playlist->Add(ref) != B_OK) {
				fprintf(stderr, "Tunevar: no such file %s\n", file.c_str());
			}
		}
		if (!fRender.empty()) {
			fHost.SetEndHook([this] { PostMessage(B_QUIT_REQUESTED); });
			if (playlist->CountItems() == 0) {
				PostMessage(B_QUIT_REQUESTED);
				return;
			}
		}
		playlist->Play();
	}

	virtual void MessageReceived(BMessage* message)
	{
		if (message->what == kMsgOpenInterface) {
			const char* id;
			if (message->FindString("interface", &id) == B_OK) {
				// What the launch brought comes before the add-ons are
				// loaded: it is opened once they are
				if (fStarted)
					_OpenInterface(id);
				else
					fPendingInterfaces.push_back(id);
			}
			return;
		}
		BApplication::MessageReceived(message);
	}

	virtual bool QuitRequested()
	{
		fHost.Stop();
		if (!fRender.empty() && fHost.OutputFailed())
			fStatus = 1;
		return BApplication::QuitRequested();
	}

	int Status() const { return fStatus; }

private:
	void _OpenInterface(const char* id)
	{
		if (fHost.OpenInterface(id) != B_OK)
			fprintf(stderr, "Tunevar: no interface %s\n", id);
	}

	TunevarHost fHost;
	std::string fRender;
	std::vector<std::string> fFiles;
	int fStatus;
	bool fStarted;
	std::vector<std::string> fPendingInterfaces;
};

}	// namespace


int
main(int argc, char** argv)
{
	std::string render;
	std::vector<std::string> files;
	for (int i = 1; i < argc; i++) {
		if (strcmp(argv[i], "--render") == 0 && i + 1 < argc)
			render = argv[++i];
		else if (strncmp(argv[i], "--", 2) == 0) {
			fprintf(stderr, "usage: Tunevar [--render <file>] [<file>...]\n");
			return 2;
		} else
			files.push_back(argv[i]);
	}

	TunevarApp app(render, files);
	app.Run();
	return app.Status();
}
