#include <PlaySound.h>

#include <Directory.h>
#include <File.h>
#include <Path.h>

#include <stdio.h>

#include <map>
#include <condition_variable>
#include <mutex>
#include <string>

#include "SoundFile.h"

using namespace BPrivate::media;

namespace {

const char* const kLogFolder = "/boot/var/log";
const char* const kLog = "/boot/var/log/audio";

struct Playing {
	bigtime_t start;
	bigtime_t end;
	bool stopped;
};

struct Sounds {
	std::mutex lock;
	std::condition_variable changed;
	std::map<sound_handle, Playing> playing;
	sound_handle next = 1;
	bigtime_t queueEnd = 0;
};


Sounds&
sounds()
{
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

}	// namespace


sound_handle
play_sound(const entry_ref* soundRef, bool, bool willQueue, bool background)
{
	if (soundRef == NULL)
		return B_BAD_VALUE;
	BFile file(soundRef, B_READ_ONLY);
	status_t status = file.InitCheck();
	if (status != B_OK)
		return status;
	SoundInfo info;
	status = ReadSoundInfo(&file, &info);
	if (status != B_OK)
		return status;
	BPath path(soundRef);
	if (path.InitCheck() != B_OK)
		return path.InitCheck();

	bigtime_t duration = (bigtime_t)(info.frames * 1000000.0
		/ info.format.frame_rate);
	Sounds& state = sounds();
	sound_handle handle;
	bigtime_t start;
	{
		std::lock_guard<std::mutex> locker(state.lock);
		bigtime_t now = system_time();
		start = willQueue && state.queueEnd > now ? state.queueEnd : now;
		handle = state.next++;
		state.playing[handle] = Playing{ start, start + duration, false };
		if (start + duration > state.queueEnd)
			state.queueEnd = start + duration;
	}

	char line[160];
	snprintf(line, sizeof(line), "%lld play %d %lld %g %u ", (long long)start,
		(int)handle, (long long)info.frames, (double)info.format.frame_rate,
		(unsigned)info.format.channel_count);
	status = append_log(std::string(line) + path.Path() + "\n");
	if (status != B_OK) {
		std::lock_guard<std::mutex> locker(sounds().lock);
		state.playing.erase(handle);
		return status;
	}

	if (!background)
		wait_for_sound(handle);
	return handle;
}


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
		if (found->second.stopped || found->second.end <= system_time())
			return B_OK;
		found->second.stopped = true;
		state.changed.notify_all();
	}
	char line[64];
	snprintf(line, sizeof(line), "%lld stop %d\n", (long long)system_time(),
		(int)handle);
	return append_log(line);
}


status_t
wait_for_sound(sound_handle handle)
{
	Sounds& state = sounds();
	std::unique_lock<std::mutex> locker(state.lock);
	auto found = state.playing.find(handle);
	if (handle < 0 || found == state.playing.end())
		return B_BAD_VALUE;
	while (!found->second.stopped) {
		bigtime_t left = found->second.end - system_time();
		if (left <= 0)
			break;
		state.changed.wait_for(locker, std::chrono::microseconds(left));
	}
	return B_OK;
}
