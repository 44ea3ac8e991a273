// Helpers the server exports for programs that drive threads with
// send_data.
#ifndef _P_SERVER_HELPERS_H
#define _P_SERVER_HELPERS_H

#include <Message.h>
#include <OS.h>

// True when none of the c threads in t has a datum waiting.
bool __safe_to_quit(int32 c, thread_id* t);

// Sends code without data to each of the c threads in t, in order; c.
int32 send_data_multi(int32 c, thread_id* t, int32 code);

// Keeps nothing.
void _store_message(BMessage* msg);

#endif
