// The second floor of the login window's first-frame benchmark: the least
// a program that draws its own pixels does to cover the screen in one
// colour. Where the first floor has the X server fill the window, this one
// writes every pixel of the screen's size in its own memory (shared with
// the server where it can be, else sent through the socket) and puts them
// in the window, as any window of the system does for its first frame. It
// stays until it is ended.
//
//	greeter_first_frame_drawn_floor RRGGBB
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <unistd.h>

namespace {

bool sAttachFailed = false;


int
NoteAttachError(Display*, XErrorEvent*)
{
	sAttachFailed = true;
	return 0;
}


// An image of the window's size in memory the server reads, or NULL when
// it cannot (no extension, no segment, or the server cannot attach it).
XImage*
SharedImage(Display* display, int screen, int width, int height,
	XShmSegmentInfo* segment)
{
	if (!XShmQueryExtension(display))
		return NULL;
	XImage* image = XShmCreateImage(display, DefaultVisual(display, screen),
		DefaultDepth(display, screen), ZPixmap, NULL, segment, width, height);
	if (image == NULL)
		return NULL;
	segment->shmid = shmget(IPC_PRIVATE,
		(size_t)image->bytes_per_line * height, IPC_CREAT | 0600);
	if (segment->shmid < 0) {
		XDestroyImage(image);
		return NULL;
	}
	segment->shmaddr = image->data = (char*)shmat(segment->shmid, NULL, 0);
	segment->readOnly = True;
	bool attached = segment->shmaddr != (char*)-1;
	if (attached) {
		XErrorHandler previous = XSetErrorHandler(NoteAttachError);
		XShmAttach(display, segment);
		XSync(display, False);
		XSetErrorHandler(previous);
		attached = !sAttachFailed;
	}
	// Gone with the last process that has it attached, even when this
	// one is killed.
	shmctl(segment->shmid, IPC_RMID, NULL);
	if (!attached) {
		if (segment->shmaddr != (char*)-1)
			shmdt(segment->shmaddr);
		image->data = NULL;
		XDestroyImage(image);
		return NULL;
	}
	return image;
}

}	// namespace


int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s RRGGBB\n", argv[0]);
		return 2;
	}
	uint32_t color = strtoul(argv[1], NULL, 16);
	Display* display = XOpenDisplay(NULL);
	if (display == NULL)
		return 1;
	int screen = DefaultScreen(display);
	int width = DisplayWidth(display, screen);
	int height = DisplayHeight(display, screen);
	XSetWindowAttributes attributes;
	attributes.override_redirect = True;
	Window window = XCreateWindow(display, RootWindow(display, screen), 0, 0,
		width, height, 0, CopyFromParent, InputOutput, CopyFromParent,
		CWOverrideRedirect, &attributes);

	XShmSegmentInfo segment;
	XImage* image = SharedImage(display, screen, width, height, &segment);
	bool shared = image != NULL;
	if (!shared) {
		image = XCreateImage(display, DefaultVisual(display, screen),
			DefaultDepth(display, screen), ZPixmap, 0, NULL, width, height,
			32, 0);
		if (image == NULL)
			return 1;
		image->data = (char*)malloc((size_t)image->bytes_per_line * height);
		if (image->data == NULL)
			return 1;
	}
	// The pixels, as a 32-bit screen takes them.
	for (int y = 0; y < height; y++) {
		uint32_t* row = (uint32_t*)(image->data
			+ (size_t)y * image->bytes_per_line);
		for (int x = 0; x < width; x++)
			row[x] = color;
	}

	XMapWindow(display, window);
	GC gc = DefaultGC(display, screen);
	if (shared) {
		XShmPutImage(display, window, gc, image, 0, 0, 0, 0, width, height,
			False);
	} else
		XPutImage(display, window, gc, image, 0, 0, 0, 0, width, height);
	XSync(display, False);
	while (true)
		pause();
	return 0;
}
