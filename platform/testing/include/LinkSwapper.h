// A hostile program of the same root, for the tests of the root's boundary:
// a child process that swaps a folder with links, atomically, over and
// over, while the test works in the folder.
#ifndef _VX_LINK_SWAPPER_H
#define _VX_LINK_SWAPPER_H

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace vxtest {

class LinkSwapper {
public:
	// Swaps "<folder>/<swapped>" with each "<folder>/<link>" in turn (and
	// back) until stopped, keeping each state for holdMicroseconds (none:
	// as fast as it goes); the swapping has begun when this returns.
								LinkSwapper(const std::string& folder,
									const std::vector<std::string>& links,
									const std::string& swapped = "race",
									unsigned holdMicroseconds = 0);
								~LinkSwapper();

								LinkSwapper(const LinkSwapper&) = delete;
			LinkSwapper&		operator=(const LinkSwapper&) = delete;

			bool				IsRunning() const;
			long				Swaps() const;

	// Holds the swapping with the swapped folder in its place, until
	// Resume().
			bool				Pause();
			void				Resume();

			void				Stop();

private:
	struct Shared;

			pid_t				fChild = -1;
			Shared*				fShared = nullptr;
};

// Plays the rounds of a race against a LinkSwapper: for at least "least",
// and past it (a busy machine can let nothing through at first) until
// progress() holds, never past "most". Ends at once when a round returns
// true (the race was lost), and returns whether one did.
bool RaceRounds(const std::function<bool()>& round,
	const std::function<bool()>& progress, std::chrono::milliseconds least,
	std::chrono::milliseconds most = std::chrono::seconds(90));

}	// namespace vxtest

#endif
