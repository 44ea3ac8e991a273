// Sockets with the platform's calls. Every wait is a poll() on the socket
// and on an event descriptor that Close() signals, so a close from another
// thread ends the wait without the socket being released under it.
#include <NetEndpoint.h>

#include <Errors.h>

#include <errno.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <string.h>
#include <unistd.h>


// Wraps one IPv4 socket so that several threads can use it while another closes it. Calls that
// work on the socket are bracketed by _Enter() and _Leave(), which count them under fLock; Close()
// bars new ones, wakes those waiting in _Wait() and releases the descriptor once the count is 0.
// Send() and Receive() try the socket first and wait only when it is not ready, while a blocking
// Accept() waits first. Failures go through _SetError(), whose value stays until the next failure
// replaces it.
static status_t
status_from_errno(int error)
{
	return __vx_status_from_errno(error);
}


BNetEndpoint::BNetEndpoint(int type)
	:
	fSocket(-1),
	fInit(B_NO_INIT),
	fError(B_OK),
	fNonBlocking(false),
	fTimeout(B_INFINITE_TIMEOUT),
	fCalls(0),
	fClosed(false)
{
	fSocket = socket(AF_INET, type | SOCK_CLOEXEC, 0);
	if (fSocket < 0) {
		fInit = _SetError(status_from_errno(errno));
		// With no socket the endpoint counts as closed: _Enter() refuses every call and Close()
		// has nothing to do.
		fClosed = true;
		return;
	}
	fInit = B_OK;
}


// Used by Accept() for a connection already made. It takes over the descriptor, which Close()
// releases, and asks the system for the local end.
BNetEndpoint::BNetEndpoint(int socket, const struct sockaddr_in& remote)
	:
	fSocket(socket),
	fInit(B_NO_INIT),
	fError(B_OK),
	fNonBlocking(false),
	fTimeout(B_INFINITE_TIMEOUT),
	fRemote(remote),
	fCalls(0),
	fClosed(false)
{
	_UpdateLocal();
	fInit = B_OK;
}


BNetEndpoint::~BNetEndpoint()
{
	// Waits for calls still running in other threads before the members go away.
	Close();
}


status_t
BNetEndpoint::InitCheck() const
{
	return fInit;
}


int
BNetEndpoint::Socket() const
{
	return fSocket;
}


status_t
BNetEndpoint::SetReuseAddr(bool reuse)
{
	if (!_Enter())
		return _SetError(B_FILE_ERROR);
	int value = reuse ? 1 : 0;
	status_t status = B_OK;
	if (setsockopt(fSocket, SOL_SOCKET, SO_REUSEADDR, &value, sizeof(value))
			!= 0) {
		status = _SetError(status_from_errno(errno));
	}
	_Leave();
	return status;
}


status_t
BNetEndpoint::SetNonBlocking(bool nonBlocking)
{
	if (!_Enter())
		return _SetError(B_FILE_ERROR);
	// Sends and receives pass MSG_DONTWAIT themselves; the flag on the
	// socket keeps calls made on Socket() directly in step.
	status_t status = B_OK;
	int flags = fcntl(fSocket, F_GETFL);
	// The other flags are read first and kept; only O_NONBLOCK changes.
	if (flags < 0 || fcntl(fSocket, F_SETFL,
			nonBlocking ? flags | O_NONBLOCK : flags & ~O_NONBLOCK) != 0) {
		status = _SetError(status_from_errno(errno));
	} else
		fNonBlocking = nonBlocking;
	_Leave();
	return status;
}


bool
BNetEndpoint::IsNonBlocking() const
{
	return fNonBlocking;
}


status_t
BNetEndpoint::SetTimeout(bigtime_t timeout)
{
	if (timeout < 0)
		return _SetError(B_BAD_VALUE);
	fTimeout = timeout;
	return B_OK;
}


status_t
BNetEndpoint::Bind(int port)
{
	if (port < 0 || port > 65535)
		return _SetError(B_BAD_VALUE);
	if (!_Enter())
		return _SetError(B_FILE_ERROR);
	struct sockaddr_in address;
	memset(&address, 0, sizeof(address));
	address.sin_family = AF_INET;
	address.sin_addr.s_addr = htonl(INADDR_ANY);
	address.sin_port = htons((uint16)port);
	status_t status = B_OK;
	// On success the local address is read back, since with port 0 only the system knows which
	// port it chose.
	if (bind(fSocket, (struct sockaddr*)&address, sizeof(address)) != 0)
		status = _SetError(status_from_errno(errno));
	else
		_UpdateLocal();
	_Leave();
	return status;
}


status_t
BNetEndpoint::Listen(int backlog)
{
	if (!_Enter())
		return _SetError(B_FILE_ERROR);
	status_t status = B_OK;
	// Listening on a socket that was never bound makes Linux choose a port, so the local address
	// is read again.
	if (listen(fSocket, backlog) != 0)
		status = _SetError(status_from_errno(errno));
	else
		_UpdateLocal();
	_Leave();
	return status;
}


BNetEndpoint*
BNetEndpoint::Accept(int32 timeout)
{
	if (!_Enter()) {
		_SetError(B_FILE_ERROR);
		return NULL;
	}
	// Fixed once, so going round the loop does not extend the limit: 250 ms is 250000 us from now.
	// The cast keeps the product from overflowing 32 bits.
	bigtime_t deadline = timeout < 0 ? B_INFINITE_TIMEOUT
		: system_time() + (bigtime_t)timeout * 1000;
	BNetEndpoint* endpoint = NULL;
	while (true) {
		if (!fNonBlocking) {
			bigtime_t wait = deadline == B_INFINITE_TIMEOUT
				? B_INFINITE_TIMEOUT : deadline - system_time();
			status_t status = _Wait(POLLIN, wait < 0 ? 0 : wait);
			if (status != B_OK) {
				_SetError(status);
				break;
			}
		}
		struct sockaddr_in remote;
		socklen_t length = sizeof(remote);
		// The new descriptor does not inherit close-on-exec from the listening socket, so it is
		// asked for here.
		int socket = accept4(fSocket, (struct sockaddr*)&remote, &length,
			SOCK_CLOEXEC);
		if (socket < 0) {
			int error = errno;
			// Another caller took the connection, or it went away
			// before it was taken: wait for the next.
			if (!fNonBlocking && (error == EAGAIN || error == ECONNABORTED
					|| error == EINTR)) {
				continue;
			}
			_SetError(status_from_errno(error));
			break;
		}
		endpoint = new(std::nothrow) BNetEndpoint(socket, remote);
		// Until an endpoint owns the descriptor it must be closed by hand; after that, deleting
		// the endpoint closes it.
		if (endpoint == NULL) {
			close(socket);
			_SetError(B_NO_MEMORY);
		} else if (endpoint->InitCheck() != B_OK) {
			_SetError(endpoint->InitCheck());
			delete endpoint;
			endpoint = NULL;
		}
		break;
	}
	_Leave();
	return endpoint;
}


int32
BNetEndpoint::Send(const void* buffer, size_t size)
{
	if (!_Enter()) {
		_SetError(B_FILE_ERROR);
		return -1;
	}
	// The count is returned as an int32, so a larger request is cut to what that can hold.
	if (size > INT32_MAX)
		size = INT32_MAX;
	const char* data = (const char*)buffer;
	size_t sent = 0;
	int32 result = -1;
	// Read once: the limit covers the whole send, not each piece, and a SetTimeout() during the
	// call affects only later ones.
	bigtime_t timeout = fTimeout;
	bigtime_t deadline = timeout == B_INFINITE_TIMEOUT
		? B_INFINITE_TIMEOUT : system_time() + timeout;
	while (true) {
		ssize_t count = send(fSocket, data + sent, size - sent,
			MSG_DONTWAIT | MSG_NOSIGNAL);
		if (count >= 0) {
			sent += count;
			// A blocking send goes on until all is out. Of 1000 bytes the socket may take 600; the
			// next round offers the remaining 400, and if the time runs out first the result is
			// 600 with Error() at B_TIMED_OUT. A non-blocking send returns the 600 at once.
			if (sent == size || fNonBlocking) {
				result = (int32)sent;
				break;
			}
			continue;
		}
		int error = errno;
		if (error == EINTR)
			continue;
		if (error != EAGAIN || fNonBlocking) {
			_SetError(status_from_errno(error));
			result = sent > 0 ? (int32)sent : -1;
			break;
		}
		bigtime_t wait = deadline == B_INFINITE_TIMEOUT
			? B_INFINITE_TIMEOUT : deadline - system_time();
		status_t status = _Wait(POLLOUT, wait < 0 ? 0 : wait);
		if (status != B_OK) {
			// A close during the wait is reported like a call on an endpoint already closed.
			_SetError(status == B_CANCELED ? B_FILE_ERROR : status);
			result = sent > 0 ? (int32)sent : -1;
			break;
		}
	}
	_Leave();
	return result;
}


int32
BNetEndpoint::Receive(void* buffer, size_t size)
{
	if (!_Enter()) {
		_SetError(B_FILE_ERROR);
		return -1;
	}
	if (size > INT32_MAX)
		size = INT32_MAX;
	int32 result = -1;
	bigtime_t timeout = fTimeout;
	bigtime_t deadline = timeout == B_INFINITE_TIMEOUT
		? B_INFINITE_TIMEOUT : system_time() + timeout;
	while (true) {
		// Tried before any wait, so data already there is returned even with a timeout of 0. One
		// successful read ends the call, however little it brought.
		ssize_t count = recv(fSocket, buffer, size, MSG_DONTWAIT);
		if (count >= 0) {
			result = (int32)count;
			break;
		}
		int error = errno;
		if (error == EINTR)
			continue;
		if (error != EAGAIN || fNonBlocking) {
			_SetError(status_from_errno(error));
			break;
		}
		bigtime_t wait = deadline == B_INFINITE_TIMEOUT
			? B_INFINITE_TIMEOUT : deadline - system_time();
		status_t status = _Wait(POLLIN, wait < 0 ? 0 : wait);
		if (status == B_CANCELED) {
			// Closed under the call: the connection has ended.
			result = 0;
			break;
		}
		if (status != B_OK) {
			_SetError(status);
			break;
		}
	}
	_Leave();
	return result;
}


status_t
BNetEndpoint::Error() const
{
	return fError;
}


// May be called repeatedly and by several threads at once: each waits for the running calls, the
// first to go on releases the descriptor and the others find it at -1. It must not be called from
// between _Enter() and _Leave() of the same thread, which would wait for itself.
void
BNetEndpoint::Close()
{
	std::unique_lock<std::mutex> locker(fLock);
	if (fClosed && fSocket < 0)
		return;
	fClosed = true;
	// Calls still running end their waits now: a socket shut down both
	// ways reports a hang-up to poll() whatever its state (listening,
	// connected or not). The descriptor is released after the last call
	// has returned.
	if (fCalls > 0 && fSocket >= 0)
		shutdown(fSocket, SHUT_RDWR);
	fIdle.wait(locker, [this] { return fCalls == 0; });
	if (fSocket >= 0) {
		close(fSocket);
		fSocket = -1;
	}
}


// Test and count happen under one lock, so Close() either sees this call and waits for it, or has
// already barred it. Each true result needs one _Leave().
bool
BNetEndpoint::_Enter()
{
	std::lock_guard<std::mutex> locker(fLock);
	if (fClosed || fSocket < 0)
		return false;
	fCalls++;
	return true;
}


void
BNetEndpoint::_Leave()
{
	std::lock_guard<std::mutex> locker(fLock);
	if (--fCalls == 0)
		fIdle.notify_all();
}


status_t
BNetEndpoint::_Wait(short events, bigtime_t timeout)
{
	// Kept as a point in time, so a poll() interrupted by a signal resumes with only the time
	// left.
	bigtime_t deadline = timeout == B_INFINITE_TIMEOUT
		? B_INFINITE_TIMEOUT : system_time() + timeout;
	while (true) {
		struct pollfd fds[1];
		fds[0].fd = fSocket;
		fds[0].events = events;
		fds[0].revents = 0;
		int wait = -1;
		if (deadline != B_INFINITE_TIMEOUT) {
			bigtime_t left = deadline - system_time();
			if (left < 0)
				left = 0;
			// Round up, so a wait never ends early.
			wait = left / 1000 + (left % 1000 != 0 ? 1 : 0);
			// poll() takes its limit as an int of milliseconds; a longer wait is cut to the
			// largest one and the loop goes round again. Normally 1500 us left gives 1 + 1 = 2 ms.
			if (left > (bigtime_t)INT32_MAX * 1000)
				wait = INT32_MAX;
		}
		int count = poll(fds, 1, wait);
		if (count < 0) {
			if (errno == EINTR)
				continue;
			return status_from_errno(errno);
		}
		{
			// Checked before the events, because the shutdown in Close() also shows up as one and
			// would pass for a ready socket.
			std::lock_guard<std::mutex> locker(fLock);
			if (fClosed)
				return B_CANCELED;
		}
		// Errors and hang-ups are ready too: the call that follows
		// reports them.
		if (fds[0].revents != 0)
			return B_OK;
		if (deadline != B_INFINITE_TIMEOUT && system_time() >= deadline)
			return B_TIMED_OUT;
	}
}


status_t
BNetEndpoint::_SetError(status_t error)
{
	fError = error;
	return error;
}


void
BNetEndpoint::_UpdateLocal()
{
	struct sockaddr_in local;
	socklen_t length = sizeof(local);
	// If the system gives no IPv4 address, the one known before stays.
	if (getsockname(fSocket, (struct sockaddr*)&local, &length) == 0
		&& local.sin_family == AF_INET) {
		fLocal.SetTo(local);
	}
}
