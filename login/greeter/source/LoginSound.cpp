#include "LoginSound.h"

#include "GreeterDefs.h"

#include <OS.h>
#include <image.h>

#include <stdint.h>
#include <stdio.h>


// Collects the tool when it ends, so that it does not linger as a dead
// child of a program that keeps running.
static int32
wait_for_sound(void* data)
{
	thread_id tool = (thread_id)(intptr_t)data;
	status_t result;
	while (wait_for_thread(tool, &result) == B_INTERRUPTED)
		;
	return 0;
}


void
play_login_sound()
{
	const char* argv[] = { "beep", kLoginSoundEvent, NULL };
	thread_id tool = load_image(2, argv, NULL);
	if (tool < 0) {
		printf("Cannot play the login sound\n");
		return;
	}
	resume_thread(tool);
	thread_id waiter = spawn_thread(wait_for_sound, "login sound",
		B_LOW_PRIORITY, (void*)(intptr_t)tool);
	if (waiter >= 0)
		resume_thread(waiter);
}
