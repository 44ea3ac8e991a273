/*
 * Loops over the caller's thread ids with has_data and send_data; zero threads give true and 0.
 */
#include "ServerHelpers.h"


bool
__safe_to_quit(int32 c, thread_id* t)
{
	for (int32 i = 0; i < c; i++) {
		if (has_data(t[i]))
			return false;
	}
	return true;
}


int32
send_data_multi(int32 c, thread_id* t, int32 code)
{
	for (int32 i = 0; i < c; i++)
		send_data(t[i], code, NULL, 0);
	return c;
}


void
_store_message(BMessage*)
{
}
