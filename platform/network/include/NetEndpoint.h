// One end of a network connection: a socket with the platform's calls.
//
// Close() may be called from another thread while this one waits in
// Accept(), Receive() or Send(): the wait ends at once (Accept() gives
// NULL, Receive() 0, Send() what it had sent) and the socket is released
// only after every such call has returned, so its number is never reused
// under a running call. Sockets are not inherited by programs started later.
#ifndef _NET_ENDPOINT_H
#define _NET_ENDPOINT_H

#include <NetAddress.h>
#include <OS.h>

#include <sys/socket.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

class BNetEndpoint {
public:
								BNetEndpoint(int type = SOCK_STREAM);
	virtual						~BNetEndpoint();

			status_t			InitCheck() const;
			// The socket, for calls the class does not offer; -1 once
			// closed.
			int					Socket() const;

			// A bind may take a local address that connections of an
			// earlier socket still wait on (a restarted server).
			status_t			SetReuseAddr(bool reuse = true);
			// Non-blocking calls that would wait fail at once, and Error()
			// is then B_WOULD_BLOCK.
			status_t			SetNonBlocking(bool nonBlocking = true);
			bool				IsNonBlocking() const;
			// The longest blocking Receive() or Send() waits, in
			// microseconds; B_INFINITE_TIMEOUT (the default) waits on. A
			// wait that runs out fails with B_TIMED_OUT.
			status_t			SetTimeout(bigtime_t timeout);

			// All interfaces, the given port (0: one the system chooses).
			status_t			Bind(int port = 0);
			status_t			Listen(int backlog = 5);
			// The next connection as an endpoint of its own (the caller
			// owns it), or NULL after "timeout" milliseconds (-1: no
			// limit), on an error and once the endpoint is closed.
			BNetEndpoint*		Accept(int32 timeout = -1);

			// The bytes sent or received, -1 on failure (see Error()).
			// Receive() gives 0 once the peer has closed its side. A
			// blocking Send() sends everything unless the connection
			// fails, times out or is closed; a send to a peer that went
			// away fails with B_BUSTED_PIPE and raises no signal.
			int32				Send(const void* buffer, size_t size);
			int32				Receive(void* buffer, size_t size);

			// The status of the last failed call of this endpoint.
			status_t			Error() const;

			const BNetAddress&	LocalAddr() const { return fLocal; }
			const BNetAddress&	RemoteAddr() const { return fRemote; }

			void				Close();

private:
								BNetEndpoint(int socket,
									const struct sockaddr_in& remote);
								BNetEndpoint(const BNetEndpoint&) = delete;
			BNetEndpoint&		operator=(const BNetEndpoint&) = delete;

			// Marks a call in progress; false once closed.
			bool				_Enter();
			void				_Leave();
			// Waits until the socket is ready for "events" or the endpoint
			// is closed; B_OK, B_TIMED_OUT, B_CANCELED or an error.
			status_t			_Wait(short events, bigtime_t timeout);
			status_t			_SetError(status_t error);
			void				_UpdateLocal();

			// The endpoint's one descriptor; Close() shuts it down to wake
			// the waiting calls.
			int					fSocket;
			status_t			fInit;
			std::atomic<status_t> fError;
			std::atomic<bool>	fNonBlocking;
			std::atomic<bigtime_t> fTimeout;
			BNetAddress			fLocal;
			BNetAddress			fRemote;

			std::mutex			fLock;
			std::condition_variable fIdle;
			int32				fCalls;
			bool				fClosed;
};

#endif
