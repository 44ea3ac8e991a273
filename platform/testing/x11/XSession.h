// A test's own connection to an X server: the screen's pixels, real input
// through the XTEST extension, top-level windows by title and their place
// in the stack, window properties, and the screen saved as a PNG for
// people to look at.
#ifndef _VX_X_SESSION_H
#define _VX_X_SESSION_H

#include <time.h>

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace vxtest {

class XSession {
public:
	// Connects to the named display, trying for a few seconds.
	explicit XSession(const std::string& name);
	~XSession();
	XSession(const XSession&) = delete;
	XSession& operator=(const XSession&) = delete;

	Display* Get() const { return fDisplay; }

	// The screen's pixel as 0xRRGGBB.
	unsigned long Pixel(int x, int y);

	void MoveTo(int x, int y);
	void Button(bool down);
	void Click(int x, int y);
	// Presses at one point, moves in steps to the other and lets go there.
	void Drag(int x, int y, int toX, int toY);
	// Presses the keys in order and lets them go in reverse.
	void Keys(const std::vector<KeySym>& keys);
	// Types text of letters, digits and a few signs, one key each.
	void Type(const std::string& text);

	// A top-level window by its title; 0 when there is none.
	Window Find(const char* title);
	// Where a top-level window stands among the mapped ones, bottom first;
	// -1 when it is not mapped.
	int StackIndex(Window window);
	// Whether a window of a program has the keyboard (not the root, not
	// none).
	bool HasFocusedWindow();
	// How many top-level windows are mapped.
	int CountMapped();
	// The window's place on the screen and its size.
	bool Geometry(Window window, int* x, int* y, int* width, int* height);

	std::vector<Atom> Atoms(Window window, const char* property);
	Atom Intern(const char* name);

	// The whole screen as a PNG.
	bool SaveScreen(const std::string& path);

private:
	Display* fDisplay = nullptr;
};

// Waits for a condition, looking every 20 ms until the timeout.
template<typename Condition>
bool
WaitFor(Condition condition, int timeoutMs = 10000)
{
	for (int waited = 0; waited < timeoutMs; waited += 20) {
		if (condition())
			return true;
		struct timespec pause = {0, 20000000};
		nanosleep(&pause, nullptr);
	}
	return condition();
}

}

#endif
