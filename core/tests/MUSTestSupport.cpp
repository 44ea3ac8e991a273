/*
 * Lays out a folder tree on the host for tests of the multi-user system and reads back what
 * happened in it. MUSRoot turns platform paths into host paths through Host(), and the file work
 * goes through ReadText and WriteText. The constructor makes the bare folders; a test then adds a
 * database, user folders and scripts as it needs them. A home is known by the text of its "owner"
 * file, not by its place, so it can be followed when moved.
 */
#include "MUSTestSupport.h"

#include <PasswordHash.h>
#include <UserManager.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace mustest {


std::string
ReadText(const std::string& hostPath)
{
	// A file that cannot be opened gives an empty string, the same as an empty file.
	std::ifstream in(hostPath, std::ios::binary);
	std::stringstream content;
	content << in.rdbuf();
	return content.str();
}


void
WriteText(const std::string& hostPath, const std::string& text)
{
	fs::create_directories(fs::path(hostPath).parent_path());
	std::ofstream(hostPath, std::ios::binary) << text;
}


MUSRoot::MUSRoot()
{
	for (const char* folder : { "/boot/beos/etc", "/boot/beos/system/users",
			"/boot/beos/system/boot", "/boot/beos/bin", "/boot/var/log" }) {
		fs::create_directories(Host(folder));
	}
}


BMessage
MUSRoot::MakeDatabase(const std::vector<User>& users,
	const char* currentUser) const
{
	BMessage message('WMUS');
	// The fields run in parallel: value i of each belongs to user i, so every user must add all
	// five.
	for (const User& user : users) {
		BString stored(user.password.c_str());
		if (!user.plain) {
			EXPECT_EQ(B_OK, MakePasswordHash(user.password.c_str(), &stored));
		}
		message.AddString(L_MUS_USER_NAME, user.name.c_str());
		message.AddString(L_MUS_PASS_MD5, stored.String());
		message.AddString(L_CREATION_DATE, "Tue, Dec 15, 2026 ( 00:39:20 )");
		message.AddString(L_LAST_LOGIN, user.lastLogin.c_str());
		message.AddBool(L_SAVE_PASS, user.saveFlag);
	}
	if (currentUser != NULL)
		message.AddString(L_CURRENT_USER, currentUser);
	return message;
}


void
MUSRoot::WriteDatabase(const BMessage& message) const
{
	ssize_t size = message.FlattenedSize();
	std::string bytes(size, '\0');
	// A failure here returns before the write, so the file on disk stays as it was.
	ASSERT_EQ(B_OK, message.Flatten(bytes.data(), size));
	WriteText(Host(kDatabase), bytes);
}


bool
MUSRoot::ReadDatabase(BMessage* message) const
{
	std::string bytes = DatabaseBytes();
	if (bytes.empty())
		return false;
	return message->Unflatten(bytes.data(), bytes.size()) == B_OK;
}


std::string
MUSRoot::DatabaseBytes() const
{
	return ReadText(Host(kDatabase));
}


static void
MakeHome(const std::string& home, const std::string& owner, bool withConfig)
{
	fs::create_directories(home + "/config/settings");
	WriteText(home + "/owner", owner);
	if (withConfig) {
		// Each "from" file names the owner, which shows whose configuration a folder came from.
		for (const char* name : { "add-ons", "bin", "etc", "lib" })
			WriteText(home + "/config/" + name + "/from", owner);
	}
}


void
MUSRoot::AddUserFolder(const std::string& name, bool withHome,
	bool withConfig) const
{
	std::string folder = Host("/boot/beos/system/users/" + name);
	fs::create_directories(folder);
	if (withHome)
		MakeHome(folder + "/home", name, withConfig);
}


void
MUSRoot::MakeActiveHome(const std::string& name, bool withConfig) const
{
	// No home is made in the user folder, since the one at "/boot/home" stands for it.
	AddUserFolder(name, false);
	MakeHome(Host("/boot/home"), name, withConfig);
}


std::map<std::string, std::vector<std::string>>
MUSRoot::HomeLocations() const
{
	std::map<std::string, std::vector<std::string>> locations;
	// Any folder anywhere under the root with an "owner" file is a home,
	// so a home moved into another one is found too.
	for (const auto& item : fs::recursive_directory_iterator(Host("/boot"))) {
		if (item.path().filename() != "owner" || !item.is_regular_file())
			continue;
		std::string folder = item.path().parent_path().string();
		// An "owner" file in "/boot/home" reading "ann" adds "/boot/home" under "ann"; a second
		// home of hers adds a second entry.
		locations[ReadText(item.path().string())].push_back(
			folder.substr(fRoot.Path().size()));
	}
	return locations;
}


void
MUSRoot::InstallRecordingTools() const
{
	// The boot script notes whose home is active while it runs and takes a
	// moment, so that a caller who did not wait for it would be seen. While
	// the file "musboot.hold" is there (at most a minute), it waits: a test
	// holds the switch unfinished that way.
	std::string log = "\"$VORNIX_ROOT/boot/var/log/";
	// The quote opened in log is closed after each file name, and the shell fills in VORNIX_ROOT
	// when the script runs. "musboot.done" is written last, so it marks a finished run.
	WriteText(Host("/boot/beos/system/boot/MUSBoot"),
		"#!/bin/sh\n"
		"echo \"$#\" > " + log + "musboot.args\"\n"
		"cat \"$VORNIX_ROOT/boot/home/owner\" > " + log + "musboot.home\" 2>/dev/null\n"
		"date +%s%N > " + log + "musboot.started\"\n"
		"n=0\n"
		"while [ -e " + log + "musboot.hold\" ] && [ $n -lt 1200 ]; do\n"
		"\tsleep 0.05; n=$((n + 1))\n"
		"done\n"
		"sleep 0.2\n"
		"echo done > " + log + "musboot.done\"\n");
	WriteText(Host("/boot/beos/bin/alert"),
		"#!/bin/sh\n"
		"echo \"$#\" > " + log + "alert.count\"\n"
		"printf '%s' \"$1\" > " + log + "alert.text\"\n");
	// WriteText sets no execute permission, which the scripts need to be run as commands.
	chmod(Host("/boot/beos/system/boot/MUSBoot").c_str(), 0755);
	chmod(Host("/boot/beos/bin/alert").c_str(), 0755);
}


std::string
MUSRoot::Recorded(const char* what) const
{
	// Text written by echo keeps its line break: one argument to alert reads as "1\n" from
	// "alert.count".
	return ReadText(Host(std::string("/boot/var/log/") + what));
}

}
