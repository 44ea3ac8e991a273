// The application: builds the shaped window with the animated view when it
// starts running.
#ifndef _BURN_APP_H
#define _BURN_APP_H

#include <Application.h>

class BWindow;
class DView;

extern const char* const kBurnSignature;

// The pulse rates of the program (microseconds): the standard build's,
// and the fast build's.
#ifdef BURN_FAST_PULSE
const bigtime_t kAppPulseRate = 1000;
const bigtime_t kWindowPulseRate = 100;
#else
const bigtime_t kAppPulseRate = 200000;
const bigtime_t kWindowPulseRate = 200000;
#endif

class app : public BApplication {
public:
								app(const char* signature,
									bigtime_t windowPulseRate);

	virtual	void				ReadyToRun();

			BWindow*			Window() const { return fWindow; }
			DView*				AnimView() const { return fView; }

private:
			bigtime_t			fWindowPulseRate;
			BWindow*			fWindow;
			DView*				fView;
};

#endif
