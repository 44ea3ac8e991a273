// The floor of the login window's first-frame benchmark: the least an X
// program can do to cover the screen in one colour. It opens the display,
// makes a window of the screen's size in the colour given (hexadecimal
// RGB), shows it, and stays until it is ended.
//
//	greeter_first_frame_floor RRGGBB
#include <X11/Xlib.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>


int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s RRGGBB\n", argv[0]);
		return 2;
	}
	unsigned long color = strtoul(argv[1], NULL, 16);
	Display* display = XOpenDisplay(NULL);
	if (display == NULL)
		return 1;
	int screen = DefaultScreen(display);
	XSetWindowAttributes attributes;
	attributes.background_pixel = color;
	attributes.override_redirect = True;
	Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0,
		DisplayWidth(display, screen), DisplayHeight(display, screen), 0,
		CopyFromParent, InputOutput, CopyFromParent,
		CWBackPixel | CWOverrideRedirect, &attributes);
	XMapWindow(display, window);
	// Drawn as well, as a program draws its first frame.
	GC gc = XCreateGC(display, window, 0, NULL);
	XSetForeground(display, gc, color);
	XFillRectangle(display, window, gc, 0, 0, DisplayWidth(display, screen),
		DisplayHeight(display, screen));
	XFlush(display);
	while (true)
		pause();
	return 0;
}
