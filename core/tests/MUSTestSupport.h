// A root laid out for the multi-user system: user database, user folders
// with homes that know whose they are, and recording stand-ins of the
// commands the home switch runs.
#ifndef _Q_MUS_TEST_SUPPORT_H
#define _Q_MUS_TEST_SUPPORT_H

#include <Message.h>
#include <TempRoot.h>

#include <map>
#include <string>
#include <vector>

namespace mustest {

static const char* const kDatabase = "/boot/beos/etc/WMUS";

struct User {
	std::string name;
	std::string password;	// stored as typed when plain, else hashed
	bool plain = false;
	std::string lastLogin = "Never Logged In";
	bool saveFlag = false;
};

class MUSRoot {
public:
								MUSRoot();

			std::string			Host(const std::string& platformPath) const
									{ return fRoot.HostPath(platformPath); }

			// The database message for users, written as the control panel
			// writes it (one flattened message).
			BMessage			MakeDatabase(const std::vector<User>& users,
									const char* currentUser = NULL) const;
			void				WriteDatabase(const BMessage& message) const;
			bool				ReadDatabase(BMessage* message) const;
			std::string			DatabaseBytes() const;

			// A user folder whose home holds a file "owner" with the name,
			// and shared configuration folders when withConfig.
			void				AddUserFolder(const std::string& name,
									bool withHome = true,
									bool withConfig = false) const;
			// Makes name's home the active "/boot/home" directly.
			void				MakeActiveHome(const std::string& name,
									bool withConfig = false) const;

			// Where each home is: owner name -> platform paths of the
			// folders whose "owner" file names it.
			std::map<std::string, std::vector<std::string>>
								HomeLocations() const;

			// Stand-ins of "alert" and the boot script that record their
			// runs under "/boot/var/log".
			void				InstallRecordingTools() const;
			std::string			Recorded(const char* what) const;

			const vxtest::TempRoot& Root() const { return fRoot; }

private:
			vxtest::TempRoot	fRoot;
};

std::string ReadText(const std::string& hostPath);
void WriteText(const std::string& hostPath, const std::string& text);

}

#endif
