// Starting programs for the roster.
//
// A program is started detached (it outlives its launcher and is never the
// launcher's child to reap), with its platform path as argv[0] and the
// arguments one by one, never through a shell. Messages for it travel in a
// file of the roster folder named by the environment variable
// VORNIX_LAUNCH_MESSAGES; the application reads them (and removes the file)
// before it runs, so they come before ReadyToRun().
#ifndef _VX_LAUNCH_H
#define _VX_LAUNCH_H

#include <Message.h>
#include <OS.h>

#include <string>
#include <vector>

namespace BPrivate {

struct LaunchRequest {
	// Platform path of the program.
	std::string				path;
	bool					hasArgs = false;
	// Arguments after the program's own path.
	std::vector<std::string> args;
	std::vector<BMessage>	messages;
};

status_t LaunchProgram(const LaunchRequest& request, team_id* team);

// For a starting application: the messages its launcher left for it.
void TakeLaunchMessages(std::vector<BMessage>* messages);

// A B_ARGV_RECEIVED message: "argc", "argv" (program path first), "cwd".
void MakeArgvMessage(const std::vector<std::string>& argv, BMessage* message);

}

#endif
