// Messages between programs, over Unix-domain sockets in the roster
// folder. An application listens on its own socket; any program may
// connect to one. A connection carries frames both ways, so replies reach
// programs that do not listen. Only peers of this program's own user are
// accepted (the kernel's peer credentials say who they are); a peer that
// sends anything but well-formed frames is disconnected.
//
// The connections are read by the threads that wait for messages, one at a
// time (see Reception.h), through Poll().
#ifndef _VX_TRANSPORT_H
#define _VX_TRANSPORT_H

#include <OS.h>

#include <sys/types.h>

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <private/FileDescriptor.h>

namespace BPrivate {

class Connection : public std::enable_shared_from_this<Connection> {
public:
								Connection(int fd, team_id peer);
								~Connection();

			team_id				Peer() const { return fPeer; }
			int					FD() const { return fFD.Get(); }
			bool				IsOpen() const { return fOpen; }

	// Sends a whole frame. A frame cut short by the timeout would leave the
	// stream unreadable, so the connection is closed then.
			status_t			Send(const uint8* data, size_t size,
									bigtime_t timeout);
	// Ends the connection; its reader lets it go.
			void				Shutdown();

private:
			friend class Transport;

			FileDescriptor		fFD;
			team_id				fPeer;
			std::mutex			fWriteLock;
			std::atomic<bool>	fOpen;
			// What was read of frames not yet whole; only the reader
			// touches it.
			std::vector<uint8>	fBuffer;
			size_t				fHave = 0;
};

// Whether the peer on a connected socket runs as this program's user;
// its process id goes to *peer.
bool PeerIsTrusted(int fd, team_id* peer);

class Transport {
public:
	static	Transport&			Default();

	// Listens on this program's socket (for its application).
			status_t			Listen();
	// Stops listening, removes the socket and closes every connection.
			void				Shutdown();

	// Sends a frame to a team: through "via" when it is open, else through
	// a connection to the team (made when needed). "used" tells which.
			status_t			Send(team_id team,
									const std::vector<uint8>& frame,
									bigtime_t timeout,
									const std::shared_ptr<Connection>& via,
									std::shared_ptr<Connection>* used = NULL);

	// For the reader only: waits until something arrives on a connection,
	// the deadline (a system_time() or B_INFINITE_TIMEOUT) passes or
	// Interrupt() is called, and delivers the whole frames that came.
			void				Poll(bigtime_t deadline);
	// Makes the reader's Poll() return soon.
			void				Interrupt();

private:
								Transport();

			void				_OpenPollSet();

			std::shared_ptr<Connection> _ConnectionFor(team_id team,
									status_t* status);
			std::shared_ptr<Connection> _Connect(team_id team,
									status_t* status);
			status_t			_Watch(
									const std::shared_ptr<Connection>& connection);
			void				_Retire(Connection* connection);
			void				_Reap(Connection* connection);
			void				_Accept(int fd);
			void				_ReadFrom(Connection* connection);
			void				_Deliver(Connection* connection,
									const uint8* frame, size_t size,
									bool* garbage);

	static	int32				_ListenThread(void* data);
	static	void				_BeforeFork();
	static	void				_AfterForkInParent();
	static	void				_ForkedChild();

private:
			std::mutex			fLock;
			std::map<team_id, std::shared_ptr<Connection>> fByTeam;
			// Every connection until its reader lets it go.
			std::map<Connection*, std::shared_ptr<Connection>> fConnections;
			FileDescriptor		fPoll;
			FileDescriptor		fInterrupt;
			FileDescriptor		fListener;
			thread_id			fListenThread = -1;
			std::string			fSocketPath;
			// In a forked child: the connections and teams known are the
			// parent's (closed here).
			bool				fForked = false;
};

}

#endif
