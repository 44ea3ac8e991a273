// Helpers for tests that start real programs: installing the test peer,
// waiting for programs to end, running tools, and an application of the
// test's own in a thread.
#ifndef _VX_APP_PROGRAM_HELPERS_H
#define _VX_APP_PROGRAM_HELPERS_H

#include <Application.h>
#include <Message.h>
#include <OS.h>

#include <Command.h>
#include <TestApplications.h>

#include <string>
#include <vector>

namespace apptest {

extern const char* const kPeerSignature;

// Installs the test peer into the current root under a signature.
std::string InstallPeer(const char* signature, uint32 flags);

using vxtest::EndProgram;

// The events the peer recorded, in order.
std::vector<std::string> PeerEvents(const char* signature);
// The same once there are at least that many (or after the time-out):
// the peer records some events only after its launch has returned.
std::vector<std::string> PeerEvents(const char* signature, size_t count,
	bigtime_t timeout = 10000000);

// Runs a program of the build with its arguments, one by one; returns its
// exit status and output.
int RunTool(const std::vector<std::string>& argv, std::string* output);

// An application of the test process, running in a thread of its own,
// that records every message it gets.
using TestApp = vxtest::RecordingApp;
using RunningApp = vxtest::RunningApp<TestApp>;

}

#endif
