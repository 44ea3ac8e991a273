/*
 * Opens a pseudo-terminal and links its terminal side into the root as a port, so that a test can
 * read what is written there. The constructor returns at the first step that fails, which leaves
 * IsValid() false and the destructor to release what was opened. Bytes are read through fMaster,
 * while line settings and flow control go through fKeeper.
 */
#include <PseudoTerminal.h>

#include <OS.h>
#include <private/RootPath.h>

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>

namespace vxtest {

PseudoTerminal::PseudoTerminal(const std::string& portName)
{
	fMaster = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
	// The terminal side cannot be opened before it is unlocked, so this comes ahead of the open()
	// below.
	if (fMaster < 0 || grantpt(fMaster) != 0 || unlockpt(fMaster) != 0)
		return;
	char name[128];
	if (ptsname_r(fMaster, name, sizeof(name)) != 0)
		return;
	fTerminal = name;
	fKeeper = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
	if (fKeeper < 0)
		return;
	std::string folder;
	if (BPrivate::ToHostPath("/dev/ports", folder) != B_OK)
		return;
	std::error_code error;
	std::filesystem::create_directories(folder, error);
	fLink = folder + "/" + portName;
	std::filesystem::create_symlink(fTerminal, fLink, error);
	// A name already taken makes the link fail, and the destructor then leaves the existing entry
	// alone.
	fLinked = !error;
}


PseudoTerminal::~PseudoTerminal()
{
	if (fLinked)
		unlink(fLink.c_str());
	if (fKeeper >= 0)
		close(fKeeper);
	if (fMaster >= 0)
		close(fMaster);
}


std::string
PseudoTerminal::Read(size_t count, bigtime_t timeout)
{
	std::string bytes;
	while (bytes.size() < count) {
		struct pollfd poller = {fMaster, POLLIN, 0};
		int ready = poll(&poller, 1, (int)(timeout / 1000));
		if (ready < 0 && errno == EINTR)
			continue;
		if (ready <= 0)
			break;
		char buffer[4096];
		// Asks for no more than is missing, so later bytes stay for the next call: with 7 of 10
		// read, at most 3 are taken.
		ssize_t got = read(fMaster, buffer,
			std::min(sizeof(buffer), count - bytes.size()));
		if (got <= 0)
			break;
		bytes.append(buffer, got);
	}
	return bytes;
}


std::string
PseudoTerminal::ReadAvailable(bigtime_t timeout)
{
	std::string bytes;
	// The caller's timeout covers only the wait for the first bytes, and 0 just looks; after each
	// chunk the wait is 20 ms.
	bigtime_t wait = timeout;
	while (true) {
		struct pollfd poller = {fMaster, POLLIN, 0};
		int ready = poll(&poller, 1, (int)(wait / 1000));
		if (ready < 0 && errno == EINTR)
			continue;
		if (ready <= 0)
			break;
		char buffer[4096];
		ssize_t got = read(fMaster, buffer, sizeof(buffer));
		if (got <= 0)
			break;
		bytes.append(buffer, got);
		// What follows at once belongs to the same writes
		wait = 20000;
	}
	return bytes;
}


bool
PseudoTerminal::GetSettings(struct termios* settings) const
{
	return fKeeper >= 0 && tcgetattr(fKeeper, settings) == 0;
}


bool
PseudoTerminal::StopOutput(bool stopped)
{
	// This suspends the terminal itself, so it also holds output written through other descriptors
	// open on it.
	return fKeeper >= 0 && tcflow(fKeeper, stopped ? TCOOFF : TCOON) == 0;
}

}	// namespace vxtest
