// Linux errno values turned into the platform's status codes at the
// stand-in's boundary.
#include <Errors.h>

#include <errno.h>

// Maps an errno value to a status code with one switch and keeps no state, so it can be called
// from any thread. Callers must pass errno before another call overwrites it. The mapping cannot
// be reversed, as several values may share a code.
extern "C" int
__vx_status_from_errno(int e)
{
	switch (e) {
		case 0: return B_OK;
		case ENOMEM: return B_NO_MEMORY;
		case EIO: return B_IO_ERROR;
		case EACCES: return B_PERMISSION_DENIED;
		case EINVAL: return B_BAD_VALUE;
		case ETIMEDOUT: return B_TIMED_OUT;
		case EINTR: return B_INTERRUPTED;
		// On Linux EWOULDBLOCK is the same number, so a case of its own would not compile.
		// start_program() handles EAGAIN from fork() itself, as B_NO_MORE_TEAMS.
		case EAGAIN: return B_WOULD_BLOCK;
		case EBUSY: return B_BUSY;
		case EPERM: return B_NOT_ALLOWED;
		case EFAULT: return B_BAD_ADDRESS;
		case ENOEXEC: return B_NOT_AN_EXECUTABLE;
		// The same code load_image_with_descriptors() returns for a descriptor that is not open.
		case EBADF: return B_FILE_ERROR;
		// create_area() does not pass EEXIST through here: an occupied exact address is
		// B_BAD_VALUE there.
		case EEXIST: return B_FILE_EXISTS;
		case ENOENT: return B_ENTRY_NOT_FOUND;
		case ENAMETOOLONG: return B_NAME_TOO_LONG;
		case ENOTDIR: return B_NOT_A_DIRECTORY;
		case ENOTEMPTY: return B_DIRECTORY_NOT_EMPTY;
		case ENOSPC: return B_DEVICE_FULL;
		// An exhausted quota looks like a full device to callers.
		case EDQUOT: return B_DEVICE_FULL;
		case EROFS: return B_READ_ONLY_DEVICE;
		case EISDIR: return B_IS_A_DIRECTORY;
		case EMFILE: return B_NO_MORE_FDS;
		case EXDEV: return B_CROSS_DEVICE_LINK;
		case ELOOP: return B_LINK_LIMIT;
		case EPIPE: return B_BUSTED_PIPE;
		case E2BIG: return B_POSIX_E2BIG;
		case ECHILD: return B_POSIX_ECHILD;
		case EDEADLK: return B_POSIX_EDEADLK;
		case EFBIG: return B_POSIX_EFBIG;
		case EMLINK: return B_POSIX_EMLINK;
		case ENFILE: return B_POSIX_ENFILE;
		case ENODEV: return B_POSIX_ENODEV;
		case ENOLCK: return B_POSIX_ENOLCK;
		case ENOSYS: return B_POSIX_ENOSYS;
		case ENOTTY: return B_POSIX_ENOTTY;
		case ENXIO: return B_POSIX_ENXIO;
		case ESPIPE: return B_POSIX_ESPIPE;
		case ESRCH: return B_POSIX_ESRCH;
		case EDOM: return B_POSIX_EDOM;
		case ERANGE: return B_POSIX_ERANGE;
		case EPROTOTYPE: return B_POSIX_EPROTOTYPE;
		case EPROTONOSUPPORT: return B_POSIX_EPROTONOSUPPORT;
		case EPFNOSUPPORT: return B_POSIX_EPFNOSUPPORT;
		case EAFNOSUPPORT: return B_POSIX_EAFNOSUPPORT;
		case EADDRINUSE: return B_POSIX_EADDRINUSE;
		case EADDRNOTAVAIL: return B_POSIX_EADDRNOTAVAIL;
		case ENETDOWN: return B_POSIX_ENETDOWN;
		case ENETUNREACH: return B_POSIX_ENETUNREACH;
		case ENETRESET: return B_POSIX_ENETRESET;
		case ECONNABORTED: return B_POSIX_ECONNABORTED;
		case ECONNRESET: return B_POSIX_ECONNRESET;
		case EISCONN: return B_POSIX_EISCONN;
		case ENOTCONN: return B_POSIX_ENOTCONN;
		case ESHUTDOWN: return B_POSIX_ESHUTDOWN;
		case ECONNREFUSED: return B_POSIX_ECONNREFUSED;
		case EHOSTUNREACH: return B_POSIX_EHOSTUNREACH;
		case ENOPROTOOPT: return B_POSIX_ENOPROTOOPT;
		case ENOBUFS: return B_POSIX_ENOBUFS;
		case EINPROGRESS: return B_POSIX_EINPROGRESS;
		case EALREADY: return B_POSIX_EALREADY;
		case EILSEQ: return B_POSIX_EILSEQ;
		case ENOMSG: return B_POSIX_ENOMSG;
		case ESTALE: return B_POSIX_ESTALE;
		case EOVERFLOW: return B_POSIX_EOVERFLOW;
		case EMSGSIZE: return B_POSIX_EMSGSIZE;
		// ENOTSUP has the same number on Linux and so arrives here too.
		case EOPNOTSUPP: return B_POSIX_EOPNOTSUPP;
		case ENOTSOCK: return B_POSIX_ENOTSOCK;
		// Any value not listed, negative ones included, becomes the general error, never B_OK.
		default: return B_ERROR;
	}
}
