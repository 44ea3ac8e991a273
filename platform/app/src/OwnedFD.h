// A Linux file descriptor owned by one object.
#ifndef _VX_OWNED_FD_H
#define _VX_OWNED_FD_H

#include <unistd.h>

namespace BPrivate {

// Moves but does not copy, so a descriptor keeps one owner; a negative number means none is held.
class OwnedFD {
public:
	OwnedFD() : fFD(-1) {}
	explicit OwnedFD(int fd) : fFD(fd) {}
	~OwnedFD() { Reset(); }

	OwnedFD(OwnedFD&& other) : fFD(other.Release()) {}
	OwnedFD& operator=(OwnedFD&& other)
	{
		if (this != &other)
			Reset(other.Release());
		return *this;
	}
	OwnedFD(const OwnedFD&) = delete;
	OwnedFD& operator=(const OwnedFD&) = delete;

	int Get() const { return fFD; }
	bool IsValid() const { return fFD >= 0; }

	// Hands the descriptor over without closing it; closing becomes the caller's duty.
	int Release()
	{
		int fd = fFD;
		fFD = -1;
		return fd;
	}

	void Reset(int fd = -1)
	{
		if (fFD >= 0)
			close(fFD);
		fFD = fd;
	}

private:
	int fFD;
};

}

#endif
