/*
 * Starts, stops and waits for sounds by handle, either on the sound card or, without one, as timed
 * entries in an audio log. play_sound() enters a record in a table shared under one mutex, and the
 * other calls look it up there. A card sound is played by its own detached thread and is over when
 * that thread calls mark_ended(). A logged sound has no thread and is over once its computed end
 * time has passed.
 */
#include <PlaySound.h>

#include <Directory.h>
#include <OS.h>
#include <File.h>
#include <Path.h>

#include <stdio.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "SoundCard.h"

using namespace BPrivate::media;

namespace {

const char* const kLogFolder = "/boot/var/log";
const char* const kLog = "/boot/var/log/audio";

// Times are in microseconds on the system_time() clock.
struct Playing {
	bigtime_t start;
	bigtime_t end;
	bool stopped;
	// Played on the sound card: ended once its thread is done with it.
	bool onCard;
	bool ended;
	// Shared with the playing thread, which checks it between writes without taking the lock.
	std::shared_ptr<std::atomic<bool>> stop;
};

// The lock guards all the other members. "changed" is signalled when any sound is stopped or
// ended, so waiters must check their own record again.
struct Sounds {
	std::mutex lock;
	std::condition_variable changed;
	std::map<sound_handle, Playing> playing;
	sound_handle next = 1;
	// The latest end of the sounds started so far, queued or not; a queued sound starts no
	// earlier.
	bigtime_t queueEnd = 0;
};


Sounds&
sounds()
{
	// Never deleted, so detached threads can still use it while the process exits.
	static Sounds* state = new Sounds;
	return *state;
}


status_t
append_log(const std::string& line)
{
	status_t status = create_directory(kLogFolder, 0755);
	if (status != B_OK && status != B_FILE_EXISTS)
		return status;
	BFile log(kLog, B_WRITE_ONLY | B_CREATE_FILE | B_OPEN_AT_END);
	status = log.InitCheck();
	if (status != B_OK)
		return status;
	ssize_t written = log.Write(line.data(), line.size());
	if (written < 0)
		return (status_t)written;
	return (size_t)written == line.size() ? B_OK : B_IO_ERROR;
}


// Two seconds of stereo may give "5000000 play 3 88200 44100 2 /boot/beep.wav": start, handle,
// frames, rate, channels, path. The path is added outside the fixed buffer so that a long one is
// not cut.
status_t
log_play(bigtime_t start, sound_handle handle, const DecodedSound& sound,
	const BPath& path)
{
	char line[160];
	snprintf(line, sizeof(line), "%lld play %d %lld %g %u ", (long long)start,
		(int)handle, (long long)sound.Frames(), (double)sound.FrameRate(),
		(unsigned)sound.Channels());
	return append_log(std::string(line) + path.Path() + "\n");
}


void
mark_ended(sound_handle handle)
{
	Sounds& state = sounds();
	std::lock_guard<std::mutex> locker(state.lock);
	auto found = state.playing.find(handle);
	if (found != state.playing.end())
		found->second.ended = true;
	state.changed.notify_all();
}


// Plays one sound on the card once its turn has come. A card that cannot
// take it leaves the sound to the audio log, as on a machine without one.
void
play_on_card(sound_handle handle, bigtime_t start,
	std::shared_ptr<DecodedSound> sound, std::shared_ptr<std::atomic<bool>> stop,
	BPath path)
{
	bigtime_t wait = start - system_time();
	if (wait > 0)
		snooze(wait);
	// The flag is looked at only after the wait, so a sound stopped before its turn is neither
	// played nor logged.
	if (!*stop && PlayOnSoundCard(*sound, *stop) != B_OK)
		log_play(start, handle, *sound, path);
	// Reached after playing, stopping and failing alike; wait_for_sound() would otherwise block
	// for good.
	mark_ended(handle);
}

}	// namespace


sound_handle
play_sound(const entry_ref* soundRef, bool, bool willQueue, bool background)
{
	if (soundRef == NULL)
		return B_BAD_VALUE;
	auto sound = std::make_shared<DecodedSound>();
	status_t status = sound->Open(soundRef);
	if (status != B_OK)
		return status;
	BPath path(soundRef);
	if (path.InitCheck() != B_OK)
		return path.InitCheck();

	bool onCard = UseSoundCard();
	auto stop = std::make_shared<std::atomic<bool>>(false);
	// 88200 frames at 44100 a second make 2000000 microseconds. Open() has refused a rate of zero.
	bigtime_t duration = (bigtime_t)(sound->Frames() * 1000000.0
		/ sound->FrameRate());
	Sounds& state = sounds();
	sound_handle handle;
	bigtime_t start;
	{
		std::lock_guard<std::mutex> locker(state.lock);
		bigtime_t now = system_time();
		// With now at 1000000 and queueEnd at 3000000, a queued sound of two seconds starts at
		// 3000000 and moves queueEnd to 5000000. One that is not queued starts at 1000000.
		start = willQueue && state.queueEnd > now ? state.queueEnd : now;
		handle = state.next++;
		// Entered before the thread starts, so that mark_ended() finds the record however short
		// the sound is.
		state.playing[handle] = Playing{ start, start + duration, false,
			onCard, false, stop };
		if (start + duration > state.queueEnd)
			state.queueEnd = start + duration;
	}

	if (onCard) {
		try {
			std::thread(play_on_card, handle, start, sound, stop, path)
				.detach();
		} catch (const std::system_error&) {
			std::lock_guard<std::mutex> locker(state.lock);
			// No thread will ever mark this sound ended, so its record must not stay for someone
			// to wait on.
			state.playing.erase(handle);
			return B_NO_MORE_THREADS;
		}
	} else {
		status = log_play(start, handle, *sound, path);
		if (status != B_OK) {
			std::lock_guard<std::mutex> locker(state.lock);
			state.playing.erase(handle);
			return status;
		}
	}

	if (!background)
		wait_for_sound(handle);
	return handle;
}


// For a card sound, setting the flag is enough and its thread does the rest. For a logged one a
// "stop" line is written, after the lock is released so that file access does not hold up other
// callers.
status_t
stop_sound(sound_handle handle)
{
	Sounds& state = sounds();
	{
		std::lock_guard<std::mutex> locker(state.lock);
		auto found = state.playing.find(handle);
		if (handle < 0 || found == state.playing.end())
			return B_BAD_VALUE;
		// A sound that has ended is stopped already.
		if (found->second.stopped || found->second.ended
			|| (!found->second.onCard
				&& found->second.end <= system_time())) {
			return B_OK;
		}
		found->second.stopped = true;
		*found->second.stop = true;
		state.changed.notify_all();
		if (found->second.onCard)
			return B_OK;
	}
	char line[64];
	snprintf(line, sizeof(line), "%lld stop %d\n", (long long)system_time(),
		(int)handle);
	return append_log(line);
}


// Records stay after a sound is over, so waiting on a finished one returns at once. The iterator
// outlasts the waits, as adding to a std::map does not disturb it.
status_t
wait_for_sound(sound_handle handle)
{
	Sounds& state = sounds();
	std::unique_lock<std::mutex> locker(state.lock);
	auto found = state.playing.find(handle);
	if (handle < 0 || found == state.playing.end())
		return B_BAD_VALUE;
	if (found->second.onCard) {
		// Waits for "ended" even if the sound was stopped, so on return the thread is done with
		// the card.
		state.changed.wait(locker, [&] { return found->second.ended; });
		return B_OK;
	}
	while (!found->second.stopped) {
		bigtime_t left = found->second.end - system_time();
		if (left <= 0)
			break;
		state.changed.wait_for(locker, std::chrono::microseconds(left));
	}
	return B_OK;
}
