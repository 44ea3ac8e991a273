// A root for the network code: driver folders under "/dev/net", the
// network configuration file, and recording stand-ins of dhconfig and the
// network-restart script.
#ifndef _P_NETWORK_TEST_SUPPORT_H
#define _P_NETWORK_TEST_SUPPORT_H

#include <NetworkInfo.h>
#include <TempRoot.h>

#include <string>
#include <vector>

namespace nettest {

class NetRoot {
public:
								NetRoot();

			std::string			Host(const std::string& platformPath) const
									{ return fRoot.HostPath(platformPath); }
			void				Write(const std::string& platformPath,
									const std::string& text) const;
			std::string			Read(const std::string& platformPath) const;

			// A driver folder "/dev/net/<name>" with its "0".
			void				AddDriver(const std::string& name) const;

			// dhconfig prints what SetDhconfigOutput() last gave and notes
			// each run; Netscript notes its arguments and a copy of the
			// configuration file as it found it.
			void				InstallRecordingTools() const;
			void				SetDhconfigOutput(const std::string& text)
									const;
			int					DhconfigRuns() const;
			std::vector<std::string> NetscriptRuns() const;
			std::string			ConfSeenByNetscript() const;

			// The real tools of the build, copied into the root.
			void				InstallRealTool(const char* name,
									const char* folder) const;

private:
			vxtest::TempRoot	fRoot;
};

// Waits for the first discovery pass; false after the timeout.
bool WaitUntilReady(const PNetworkInfo& info, bigtime_t timeout = 10000000);

// The Linux interfaces of /sys/class/net, the loopback left out.
std::vector<std::string> LinuxInterfaces();

// The stack's index of the interface named name ("loop0", "/dev/net/x/0"),
// -1 when there is none.
int32 StackIndex(const std::string& name);

std::string Dotted(const uint8 address[4]);

// What a Linux program (looked up in PATH) prints, each argument on its own.
std::string HostCommandOutput(const std::vector<std::string>& arguments);

}

#endif
