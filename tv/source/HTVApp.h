// The viewer's application: it checks the media server, lets the user pick
// a video source, builds, connects and starts the node chain that ends in
// the viewer's own consumer node, offers the source's controls and tears
// the chain down when it quits.
#ifndef _HTV_APP_H
#define _HTV_APP_H

#include <Application.h>
#include <MediaDefs.h>
#include <Messenger.h>

#include <memory>
#include <vector>

class BResourceStrings;
class BWindow;

class HTVApp : public BApplication {
public:
	// One planned link of the chain; a head record has no producer, a
	// tail record no consumer.
	struct KNodeConnection {
		media_node producer;
		media_source source;
		media_type type;
		media_destination destination;
		media_node consumer;
	};

								HTVApp();
	virtual						~HTVApp();

	virtual	void				MessageReceived(BMessage* message);
	virtual	bool				QuitRequested();
	virtual	void				ReadyToRun();
	virtual	void				ArgvReceived(int32 argc, char** argv);
	virtual	void				AboutRequested();

	// The text of a string resource, "??" when it is missing.
			const char*			FindString(int32 id);
	// A window with the node's controls that quits the application when
	// closed; not shown. NULL on failure.
			BWindow*			CreateControlPanel(const media_node& node);

	// The node chain
			status_t			Get(const dormant_node_info* info);
			status_t			Setup2(media_node& source,
									media_node& consumer);
	// Two planners nothing calls. Setup links every free output of the
	// source: raw audio to the system mixer, other types to each free
	// input of the target of the same type; only when that linked nothing
	// it looks for a decoder that also gives raw audio. CreateVideoChain
	// looks at the source's outputs and plans nothing.
			status_t			Setup(media_node& source, media_node& target);
			status_t			CreateVideoChain(const media_node& source,
									const media_node& target);
			status_t			Connect();
			status_t			Start();
			status_t			Stop();
			status_t			Preroll();
			status_t			Release();
			status_t			Disconnect();

			const std::vector<KNodeConnection>& Connections() const
									{ return mConnections; }
			const media_node&	TimeSourceNode() const
									{ return mTimeSource; }

private:
			void				_UseNode(BMessage* message);
			void				_OpenControls();
			void				_ShowChainAlert();
			void				_ShowConnectionAlert();

			std::vector<KNodeConnection> mConnections;
			media_node			mTimeSource;
			bool				mReleased;
	// The controls window while it is open; it may quit at any time, so it
	// is reached through its messenger.
			BWindow*			mControlWindow;
			BMessenger			mControlMessenger;
			std::unique_ptr<BResourceStrings> mStrings;
};

// Writes the version text on standard output.
void ShowVersion();

#endif
