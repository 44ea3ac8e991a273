// A pseudo-terminal standing in for a serial device (no serial line runs
// here): its terminal is linked into the root's "/dev/ports" under a port
// name, and the bytes written there are read back from the other side.
#ifndef _VX_PSEUDO_TERMINAL_H
#define _VX_PSEUDO_TERMINAL_H

#include <SupportDefs.h>

#include <string>

struct termios;

namespace vxtest {

class PseudoTerminal {
public:
	// Links the terminal as "/dev/ports/<portName>" in the current root.
	explicit PseudoTerminal(const std::string& portName);
	~PseudoTerminal();

	PseudoTerminal(const PseudoTerminal&) = delete;
	PseudoTerminal& operator=(const PseudoTerminal&) = delete;

	bool IsValid() const { return fMaster >= 0 && fLinked; }
	// The terminal's Linux path ("/dev/pts/<n>").
	const std::string& TerminalPath() const { return fTerminal; }

	// Bytes written to the terminal, until count have come or the timeout
	// passed with nothing more.
	std::string Read(size_t count, bigtime_t timeout = 10000000);
	// Everything written so far, waiting up to the timeout for a first byte.
	std::string ReadAvailable(bigtime_t timeout = 0);

	// The terminal's current line settings.
	bool GetSettings(struct termios* settings) const;

	// Stops the terminal's output as a line held by its peer does: writes
	// to it wait (or, not blocking, are refused) until it is started
	// again.
	bool StopOutput(bool stopped);

private:
	int fMaster = -1;
	// Held open so that the other side never sees a hang-up while the
	// port under test closes and reopens
	int fKeeper = -1;
	bool fLinked = false;
	std::string fTerminal;
	std::string fLink;
};

}

#endif
