// The sound of a successful login.
#ifndef _P_LOGIN_SOUND_H
#define _P_LOGIN_SOUND_H

// Starts the platform's beep tool for the login sound event without
// waiting for it to play.
void play_login_sound();

#endif
