// A file's data, read and written through its node.
//
// Open modes are the platform's (B_READ_ONLY, B_WRITE_ONLY, B_READ_WRITE
// with B_CREATE_FILE, B_FAIL_IF_EXISTS, B_ERASE_FILE, B_OPEN_AT_END).
// Erasing empties the data and keeps the node, with its attributes. A path
// or ref that names a link opens the link's target; a folder cannot be
// opened as a file.
#ifndef _FILE_H
#define _FILE_H

#include <DataIO.h>
#include <Node.h>

class BFile : public BNode, public BPositionIO {
public:
								BFile();
								BFile(const BFile& file);
								BFile(const entry_ref* ref, uint32 openMode);
								BFile(const BEntry* entry, uint32 openMode);
								BFile(const char* path, uint32 openMode);
								BFile(const BDirectory* dir, const char* path,
									uint32 openMode);
	virtual						~BFile();

			status_t			SetTo(const entry_ref* ref, uint32 openMode);
			status_t			SetTo(const BEntry* entry, uint32 openMode);
			status_t			SetTo(const char* path, uint32 openMode);
			status_t			SetTo(const BDirectory* dir, const char* path,
									uint32 openMode);
			void				Unset();

			bool				IsReadable() const;
			bool				IsWritable() const;

	virtual	ssize_t				Read(void* buffer, size_t size);
	virtual	ssize_t				ReadAt(off_t position, void* buffer,
									size_t size);
	virtual	ssize_t				Write(const void* buffer, size_t size);
	virtual	ssize_t				WriteAt(off_t position, const void* buffer,
									size_t size);

	virtual	off_t				Seek(off_t position, uint32 seekMode);
	virtual	off_t				Position() const;

	virtual	status_t			SetSize(off_t size);
	virtual	status_t			GetSize(off_t* size) const;

			BFile&				operator=(const BFile& file);

private:
	friend class BDirectory;

			status_t			_OpenHost(const std::string& hostPath,
									uint32 openMode, bool* created);
			status_t			_Adopt(int fd, uint32 openMode,
									bool created);

			uint32				fMode;
};

#endif
