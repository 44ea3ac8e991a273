// A temporary file of its own: made exclusively (never an existing file or
// a link someone placed there) and removed when the object goes.
#ifndef _ICON_STAMP_TEMPORARY_FILE_H
#define _ICON_STAMP_TEMPORARY_FILE_H

#include <File.h>
#include <String.h>

class TemporaryFile {
public:
								TemporaryFile();
								~TemporaryFile();

								TemporaryFile(const TemporaryFile&) = delete;
			TemporaryFile&		operator=(const TemporaryFile&) = delete;

			// Makes a new file named prefix followed by the system time,
			// open for writing.
			status_t			Create(const char* prefix);
			// Takes over removing a file made elsewhere.
			void				Adopt(const BString& path);

			BFile&				File() { return fFile; }
			const BString&		Path() const { return fPath; }

			// Closes the file; it stays on disk until the object goes.
			void				Close() { fFile.Unset(); }
			// The file stays on disk; the caller removes it.
			BString				Keep();

private:
			BFile				fFile;
			BString				fPath;
};

#endif
