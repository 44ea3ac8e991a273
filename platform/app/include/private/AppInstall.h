// Installed applications. A program is installed by copying it into one of
// the root's program folders and marking it with its signature:
//   - the attribute "BEOS:APP_SIG" ('MIMS', the signature with its NUL),
//   - the attribute "BEOS:APP_FLAGS" ('APPF', launch flags as an int32),
//   - a line "<signature><TAB><platform path>" in the index
//     "/boot/beos/etc/app_index".
// A launch by signature looks in the index first (checking that the file is
// still there and still carries the signature), then in the program
// folders (kProgramFolders).
#ifndef _VX_APP_INSTALL_H
#define _VX_APP_INSTALL_H

#include <SupportDefs.h>

#include <string>

namespace BPrivate {

extern const char* const kAppIndexPath;
extern const char* const kProgramFolders[];

#define B_APP_FLAGS_TYPE 'APPF'

// Copies a Linux file into a platform folder (made when missing) under its
// own name, as an installed application; "installed" gets its platform
// path.
status_t InstallApplication(const char* hostFile, const char* platformFolder,
	const char* signature, uint32 flags, std::string* installed = NULL);

// The platform path of the installed application of a signature (case
// does not matter).
status_t FindInstalledApplication(const char* signature, std::string* path);

// The signature (empty when it has none) and launch flags (by default
// B_MULTIPLE_LAUNCH) of a program.
status_t GetApplicationInfo(const char* platformPath, std::string* signature,
	uint32* flags);

}

#endif
