/*
 * Builds a directory tree that stands for the platform's root, so network code can run against
 * files a test has put there. The constructor makes the log folder first, because the scripts from
 * InstallRecordingTools() append their records to it; the reading methods then turn those records
 * into counts and lines. The scripts find the tree through VORNIX_ROOT, which has to name the root
 * that Host() maps into. The free functions look at the running system instead: the network stack,
 * /sys/class/net and Linux programs.
 */
#include "NetworkTestSupport.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

namespace nettest {


NetRoot::NetRoot()
{
	fs::create_directories(Host("/boot/var/log"));
	fs::create_directories(Host("/dev/net"));
}


void
NetRoot::Write(const std::string& platformPath, const std::string& text) const
{
	std::string path = Host(platformPath);
	fs::create_directories(fs::path(path).parent_path());
	// The temporary stream closes at the end of the statement, so the text is on disk on return.
	// An existing file is replaced.
	std::ofstream(path, std::ios::binary) << text;
}


std::string
NetRoot::Read(const std::string& platformPath) const
{
	// A file that is not there reads as an empty string.
	std::ifstream in(Host(platformPath), std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}


void
NetRoot::AddDriver(const std::string& name) const
{
	fs::create_directories(Host("/dev/net/" + name + "/0"));
}


void
NetRoot::InstallRecordingTools() const
{
	// The quote opened here is closed after each file name below, so a root path with blanks stays
	// one shell word.
	std::string log = "\"$VORNIX_ROOT/boot/var/log/";
	Write("/boot/beos/bin/dhconfig",
		"#!/bin/sh\n"
		"echo \"$#\" >> " + log + "dhconfig.runs\"\n"
		"cat " + log + "dhconfig.out\" 2>/dev/null\n");
	Write("/boot/beos/system/boot/Netscript",
		"#!/bin/sh\n"
		"echo \"$# $*\" >> " + log + "netscript.runs\"\n"
		"cp \"$VORNIX_ROOT/boot/beos/etc/network.conf\" " + log
			+ "netscript.saw\" 2>/dev/null\n");
	// Files made by a stream are not executable, so the mode is set after writing.
	chmod(Host("/boot/beos/bin/dhconfig").c_str(), 0755);
	chmod(Host("/boot/beos/system/boot/Netscript").c_str(), 0755);
}


void
NetRoot::SetDhconfigOutput(const std::string& text) const
{
	Write("/boot/var/log/dhconfig.out", text);
}


int
NetRoot::DhconfigRuns() const
{
	std::string runs = Read("/boot/var/log/dhconfig.runs");
	// Each run appends one line; without a log the count is 0.
	return (int)std::count(runs.begin(), runs.end(), '\n');
}


std::vector<std::string>
NetRoot::NetscriptRuns() const
{
	std::vector<std::string> runs;
	std::istringstream lines(Read("/boot/var/log/netscript.runs"));
	std::string line;
	while (std::getline(lines, line))
		runs.push_back(line);
	return runs;
}


std::string
NetRoot::ConfSeenByNetscript() const
{
	return Read("/boot/var/log/netscript.saw");
}


void
NetRoot::InstallRealTool(const char* name, const char* folder) const
{
	std::string target = Host(std::string(folder) + "/" + name);
	fs::create_directories(fs::path(target).parent_path());
	fs::copy_file(vxtest::BuildBinDir() + "/" + name, target,
		fs::copy_options::overwrite_existing);
}


bool
WaitUntilReady(const PNetworkInfo& info, bigtime_t timeout)
{
	bigtime_t deadline = system_time() + timeout;
	while (!info.IsReady()) {
		if (system_time() > deadline)
			return false;
		snooze(5000);
	}
	return true;
}


std::vector<std::string>
LinuxInterfaces()
{
	std::vector<std::string> names;
	DIR* folder = opendir("/sys/class/net");
	if (folder == NULL)
		return names;
	while (dirent* entry = readdir(folder)) {
		std::string name = entry->d_name;
		if (name != "." && name != ".." && name != "lo")
			names.push_back(name);
	}
	closedir(folder);
	// readdir() promises no order.
	std::sort(names.begin(), names.end());
	return names;
}


int32
StackIndex(const std::string& name)
{
	ifreq request;
	for (uint32 index = 0; get_interface_by_index(index, &request) == 0;
			index++) {
		if (name == request.ifr_name)
			return (int32)index;
	}
	return -1;
}


std::string
Dotted(const uint8 address[4])
{
	return std::to_string(address[0]) + "." + std::to_string(address[1])
		+ "." + std::to_string(address[2]) + "." + std::to_string(address[3]);
}



std::string
HostCommandOutput(const std::vector<std::string>& arguments)
{
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);
	int ends[2];
	// The child's copies of both ends close on exec; its descriptor 1, made by dup2, stays open.
	if (pipe2(ends, O_CLOEXEC) != 0)
		return std::string();
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	pid_t pid;
	int spawned = posix_spawnp(&pid, argv[0], &actions, NULL, argv.data(),
		environ);
	posix_spawn_file_actions_destroy(&actions);
	// While this process holds a write end, the read loop below would never see the end of the
	// output.
	close(ends[1]);
	std::string output;
	char buffer[1024];
	ssize_t length;
	// Reading comes before waiting: a child blocked on a full pipe would never exit.
	while ((length = read(ends[0], buffer, sizeof(buffer))) > 0)
		output.append(buffer, length);
	close(ends[0]);
	int status;
	if (spawned == 0)
		waitpid(pid, &status, 0);
	return output;
}

}
