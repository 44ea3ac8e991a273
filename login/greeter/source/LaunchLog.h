// The launch log "/tmp/login_log". A log that cannot be written is
// ignored.
#ifndef _P_LAUNCH_LOG_H
#define _P_LAUNCH_LOG_H

// Rewrites the log with its first line, "LOGIN LOG".
void reset_launch_log();

// Appends "event:" and the signature as one line.
void log_launch(const char* signature);

#endif
