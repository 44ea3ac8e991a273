// Driving the headless display of other programs from a test. While the
// object lives, programs started from this one (load_image, launches by
// signature, and what those start) connect to it, and the test reads and
// answers their alerts and reads their screens, program by program. The
// calls mirror TestAlerts and TestDisplay; each is bounded by its timeout,
// and a program that went away gives an error, never a wait for ever.
// The programs must run headless (VORNIX_HEADLESS=1).
#ifndef _VX_REMOTE_TEST_DISPLAY_H
#define _VX_REMOTE_TEST_DISPLAY_H

#include <GraphicsDefs.h>
#include <OS.h>
#include <Point.h>
#include <String.h>

#include <memory>
#include <vector>

namespace BPrivate {

class RemoteTestDisplay {
public:
								RemoteTestDisplay();
								~RemoteTestDisplay();
								RemoteTestDisplay(const RemoteTestDisplay&)
									= delete;
			RemoteTestDisplay&	operator=(const RemoteTestDisplay&) = delete;

	// B_OK once the programs can connect.
			status_t			InitCheck() const;

	// Whether the program (its team, the process id) has connected.
			bool				WaitForTeam(team_id team,
									bigtime_t timeout = 20000000);
	// The programs that connected, in that order, for a test that did not
	// start them itself; waits until there are at least "count".
			bool				WaitForTeams(int32 count,
									bigtime_t timeout = 20000000);
			std::vector<team_id> Teams();

	// The program's open alerts, oldest first.
			bool				WaitForAlert(team_id team,
									bigtime_t timeout = 20000000);
			int32				CountAlerts(team_id team);
			status_t			GetAlert(team_id team, int32 alert,
									BString* title, BString* text,
									std::vector<BString>* labels);
			status_t			PressAlert(team_id team, int32 button,
									int32 alert = 0);
			status_t			PressAlert(team_id team, const char* label,
									int32 alert = 0);

	// The program's screen: its windows over the desktop colour.
			bool				WaitForIdle(team_id team,
									bigtime_t timeout = 20000000);
			status_t			ScreenPixel(team_id team, BPoint where,
									rgb_color* color);

private:
			struct Data;
			std::unique_ptr<Data> fData;
};

}

#endif
