// The base of every media node: a name, an id given at registration, a
// control port through which the roster and other nodes reach it, a time
// source and a run mode.
#ifndef _MEDIA_NODE_H
#define _MEDIA_NODE_H

#include <MediaDefs.h>

class BBufferConsumer;
class BBufferProducer;
class BMediaAddOn;
class BMessage;
class BTimeSource;

namespace BPrivate {
namespace media {
	class NodeAccess;
}
}

class BMediaNode {
protected:
	// Only the most derived class's call names the node.
	explicit					BMediaNode(const char* name);
	virtual						~BMediaNode();

public:
	enum run_mode {
		B_OFFLINE = 1,
		B_DECREASE_PRECISION,
		B_INCREASE_LATENCY,
		B_DROP_DATA,
		B_RECORDING
	};

	enum node_error {
		B_NODE_FAILED_START = 'TRI0',
		B_NODE_FAILED_STOP,
		B_NODE_FAILED_SEEK,
		B_NODE_FAILED_SET_RUN_MODE,
		B_NODE_FAILED_TIME_WARP,
		B_NODE_FAILED_PREROLL,
		B_NODE_FAILED_SET_TIME_SOURCE_FOR,
		B_NODE_IN_DISTRESS
	};

	// Reference counting: a new node holds one reference; the last
	// Release() unregisters it and calls DeleteHook().
			BMediaNode*			Acquire();
			BMediaNode*			Release();

			const char*			Name() const;
			media_node_id		ID() const;
			uint64				Kinds() const;
			media_node			Node() const;
			run_mode			RunMode() const;
			BTimeSource*		TimeSource() const;

	virtual	port_id				ControlPort() const;
	virtual	BMediaAddOn*		AddOn(int32* internalID) const = 0;

	// Dispatches the messages of this node's own protocol; B_ERROR for a
	// message it does not know.
	virtual	status_t			HandleMessage(int32 message, const void* data,
									size_t size);
			void				HandleBadMessage(int32 code,
									const void* buffer, size_t size);

			void				AddNodeKind(uint64 kind);

			void*				operator new(size_t size);
			void				operator delete(void* pointer);

protected:
	virtual	void				Start(bigtime_t atPerformanceTime);
	virtual	void				Stop(bigtime_t atPerformanceTime,
									bool immediate);
	virtual	void				Seek(bigtime_t toMediaTime,
									bigtime_t atPerformanceTime);
	virtual	void				SetRunMode(run_mode mode);
	virtual	void				TimeWarp(bigtime_t atRealTime,
									bigtime_t toPerformanceTime);
	virtual	void				Preroll();
	virtual	void				SetTimeSource(BTimeSource* timeSource);

public:
	virtual	status_t			RequestCompleted(
									const media_request_info& info);

protected:
	virtual	status_t			DeleteHook(BMediaNode* node);
	virtual	void				NodeRegistered();

public:
	// Fills up to maxCount attributes; gives their count or an error.
	virtual	status_t			GetNodeAttributes(
									media_node_attribute* outAttributes,
									size_t maxCount);
	virtual	status_t			AddTimer(bigtime_t atPerformanceTime,
									int32 cookie);

protected:
	// Tells the watchers of this node about a problem.
			status_t			ReportError(node_error what,
									const BMessage* info = NULL);
			status_t			NodeStopped(bigtime_t whenPerformanceTime);

	// Waits until a message reaches the control port (and handles it) or
	// the real time waitUntil has come (B_TIMED_OUT).
			status_t			WaitForMessage(bigtime_t waitUntil,
									uint32 flags = 0, void* _reserved_ = 0);

private:
	friend class BPrivate::media::NodeAccess;

								BMediaNode(const BMediaNode&) = delete;
			BMediaNode&			operator=(const BMediaNode&) = delete;

			char				fName[B_MEDIA_NAME_LENGTH];
			media_node_id		fNodeID;
			uint64				fKinds;
			run_mode			fRunMode;
			BTimeSource*		fTimeSource;
			vint32				fRefCount;
			port_id				fControlPort;
			void*				fPrivate;
};

#endif
