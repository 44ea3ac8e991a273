// A Linux file descriptor owned by one object; closed when it goes.
#ifndef _VX_FILE_DESCRIPTOR_H
#define _VX_FILE_DESCRIPTOR_H

#include <unistd.h>

namespace BPrivate {

class FileDescriptor {
public:
	FileDescriptor() : fFD(-1) {}
	explicit FileDescriptor(int fd) : fFD(fd) {}
	~FileDescriptor() { Reset(); }

	FileDescriptor(FileDescriptor&& other) : fFD(other.Release()) {}
	FileDescriptor& operator=(FileDescriptor&& other)
	{
		// Release() empties other before Reset() closes what this object held, so exactly one
		// object owns the moved descriptor. Moving an object onto itself changes nothing.
		if (this != &other)
			Reset(other.Release());
		return *this;
	}

	FileDescriptor(const FileDescriptor&) = delete;
	FileDescriptor& operator=(const FileDescriptor&) = delete;

	int Get() const { return fFD; }
	bool IsValid() const { return fFD >= 0; }

	int Release()
	{
		int fd = fFD;
		fFD = -1;
		return fd;
	}

	void Reset(int fd = -1)
	{
		// Any negative value counts as empty, so a second Reset() without an argument closes
		// nothing.
		if (fFD >= 0)
			close(fFD);
		fFD = fd;
	}

private:
	int fFD;
};

}

#endif
