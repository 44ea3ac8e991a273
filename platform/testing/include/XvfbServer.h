// A private virtual X server (Xvfb) for one test: it picks a free display
// number itself, is ready for connections once constructed, and is ended
// and reaped when the object goes.
#ifndef _VX_XVFB_SERVER_H
#define _VX_XVFB_SERVER_H

#include <SupportDefs.h>

#include <sys/types.h>

#include <string>
#include <vector>

namespace vxtest {

class XvfbServer {
public:
	// screen is Xvfb's "WIDTHxHEIGHTxDEPTH" for screen 0; options are
	// further arguments of the server ("-extension", "MIT-SHM" turns that
	// extension off).
	explicit XvfbServer(const char* screen = "1024x768x24",
		const std::vector<std::string>& options = {});
	~XvfbServer();

	XvfbServer(const XvfbServer&) = delete;
	XvfbServer& operator=(const XvfbServer&) = delete;

	// Whether the Xvfb program is there to be started.
	static bool IsInstalled();

	// B_OK once the server accepts connections.
	status_t InitCheck() const { return fStatus; }

	// The display's name (":N"), for DISPLAY; empty when not started.
	const std::string& Name() const { return fName; }

private:
	void _Stop();

	pid_t fPid;
	status_t fStatus;
	std::string fName;
};

}

#endif
