// The models' ports to the outside.
#include <harness/ModelPorts.h>

#include <png.h>
#include <stdio.h>

#include <chrono>

namespace vxkernel {

// #pragma mark - Wire


void
Wire::Send(const Frame& frame)
{
	// The notifier is copied under the lock but called after it is released, so it may call back
	// into this wire, for instance DeviceReceive, without deadlocking on fLock.
	std::function<void()> notifier;
	{
		std::lock_guard<std::mutex> locker(fLock);
		fToDevice.push_back(frame);
		notifier = fNotifier;
	}
	fChanged.notify_all();
	if (notifier)
		notifier();
}


// Waits up to timeout microseconds for a frame from the device and takes the oldest one. On a
// timeout it returns false and leaves *frame untouched.
bool
Wire::Receive(Frame* frame, bigtime_t timeout)
{
	std::unique_lock<std::mutex> locker(fLock);
	if (!fChanged.wait_for(locker, std::chrono::microseconds(timeout),
			[&] { return !fFromDevice.empty(); }))
		return false;
	*frame = std::move(fFromDevice.front());
	fFromDevice.pop_front();
	return true;
}


size_t
Wire::CountSent() const
{
	std::lock_guard<std::mutex> locker(fLock);
	return fSentCount;
}


void
Wire::SetPeer(std::function<void(const Frame&)> peer)
{
	std::lock_guard<std::mutex> locker(fLock);
	fPeer = peer;
}


// With a peer set, the frame goes straight to it and never reaches the queue that Receive reads.
// Without one it is queued. Both ways count as sent.
void
Wire::DeviceTransmit(const Frame& frame)
{
	std::function<void(const Frame&)> peer;
	{
		std::lock_guard<std::mutex> locker(fLock);
		fSentCount++;
		// The peer runs outside the lock, so it may use this wire itself. The copy keeps the
		// function alive even if SetPeer replaces it meanwhile.
		peer = fPeer;
		if (!peer)
			fFromDevice.push_back(frame);
	}
	if (peer)
		peer(frame);
	else
		fChanged.notify_all();
}


// Never waits: false means that nothing is queued right now.
bool
Wire::DeviceReceive(Frame* frame)
{
	std::lock_guard<std::mutex> locker(fLock);
	if (fToDevice.empty())
		return false;
	*frame = std::move(fToDevice.front());
	fToDevice.pop_front();
	return true;
}


bool
Wire::DeviceHasIncoming() const
{
	std::lock_guard<std::mutex> locker(fLock);
	return !fToDevice.empty();
}


void
Wire::SetIncomingNotifier(std::function<void()> notifier)
{
	std::lock_guard<std::mutex> locker(fLock);
	fNotifier = notifier;
}


// #pragma mark - SampleStream


void
SampleStream::Put(const int16* samples, size_t frames)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		// A frame is two int16 samples, so every count of frames is doubled to index samples.
		fSamples.insert(fSamples.end(), samples, samples + 2 * frames);
		fTotal += frames;
	}
	fChanged.notify_all();
}


// An odd sample at the end is dropped: 5 samples make 2 frames, and only 4 are stored.
void
SampleStream::Put(const std::vector<int16>& samples)
{
	Put(samples.data(), samples.size() / 2);
}


// Always fills the whole buffer, with silence where samples run out, and returns the count of real
// frames. Asked for 4 frames with 3 stored, it copies 6 samples, zeroes 2 and returns 3.
size_t
SampleStream::Take(int16* samples, size_t frames)
{
	std::lock_guard<std::mutex> locker(fLock);
	size_t available = std::min(frames, fSamples.size() / 2);
	for (size_t i = 0; i < 2 * available; i++) {
		samples[i] = fSamples.front();
		fSamples.pop_front();
	}
	for (size_t i = 2 * available; i < 2 * frames; i++)
		samples[i] = 0;
	return available;
}


std::vector<int16>
SampleStream::TakeAll()
{
	std::lock_guard<std::mutex> locker(fLock);
	std::vector<int16> samples(fSamples.begin(), fSamples.end());
	fSamples.clear();
	return samples;
}


// Only waits and takes nothing, so another reader may empty the stream before the caller gets to
// it.
bool
SampleStream::WaitFor(size_t frames, bigtime_t timeout) const
{
	std::unique_lock<std::mutex> locker(fLock);
	return fChanged.wait_for(locker, std::chrono::microseconds(timeout),
		[&] { return fSamples.size() / 2 >= frames; });
}


size_t
SampleStream::CountFrames() const
{
	std::lock_guard<std::mutex> locker(fLock);
	return fSamples.size() / 2;
}


// Counts what was ever put in; taking samples does not lower it, unlike CountFrames.
uint64
SampleStream::TotalFrames() const
{
	std::lock_guard<std::mutex> locker(fLock);
	return fTotal;
}


// #pragma mark - ByteStream


void
ByteStream::Put(uint8 byte)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		fBytes.push_back(byte);
	}
	fChanged.notify_all();
}


void
ByteStream::Put(const std::vector<uint8>& bytes)
{
	{
		std::lock_guard<std::mutex> locker(fLock);
		fBytes.insert(fBytes.end(), bytes.begin(), bytes.end());
	}
	fChanged.notify_all();
}


bool
ByteStream::Take(uint8* byte)
{
	std::lock_guard<std::mutex> locker(fLock);
	if (fBytes.empty())
		return false;
	*byte = fBytes.front();
	fBytes.pop_front();
	return true;
}


// Copies and clears under one lock, so no byte put in meanwhile is lost or returned twice.
std::vector<uint8>
ByteStream::TakeAll()
{
	std::lock_guard<std::mutex> locker(fLock);
	std::vector<uint8> bytes(fBytes.begin(), fBytes.end());
	fBytes.clear();
	return bytes;
}


bool
ByteStream::WaitFor(size_t count, bigtime_t timeout) const
{
	std::unique_lock<std::mutex> locker(fLock);
	return fChanged.wait_for(locker, std::chrono::microseconds(timeout),
		[&] { return fBytes.size() >= count; });
}


size_t
ByteStream::Count() const
{
	std::lock_guard<std::mutex> locker(fLock);
	return fBytes.size();
}


// #pragma mark - GamePort


void
GamePort::SetAxis(int axis, uint32 reads)
{
	// The value is latched by the next port write; a countdown already running keeps its old
	// length.
	std::lock_guard<std::mutex> locker(fLock);
	if (axis >= 0 && axis < 4)
		fAxes[axis] = reads;
}


void
GamePort::SetButton(int button, bool pressed)
{
	std::lock_guard<std::mutex> locker(fLock);
	if (button >= 0 && button < 4)
		fButtons[button] = pressed;
}


uint32
GamePort::Writes() const
{
	std::lock_guard<std::mutex> locker(fLock);
	return fWrites;
}


// The low four bits are the axes, each set for as many reads after a write as its axis value: with
// axis 0 at 3, bit 0 is set for three reads and clear on the fourth. The high four bits are the
// buttons, clear while pressed: with all axes run out and only button 1 pressed, the result is
// 0xd0.
uint8
GamePort::ReadIsaPort(int port)
{
	(void)port;
	std::lock_guard<std::mutex> locker(fLock);
	uint8 value = 0;
	for (int i = 0; i < 4; i++) {
		if (fRunning[i] > 0) {
			value |= 1 << i;
			fRunning[i]--;
		}
		if (!fButtons[i])
			value |= 0x10 << i;
	}
	return value;
}


void
GamePort::WriteIsaPort(int port, uint8 value)
{
	(void)port;
	(void)value;
	std::lock_guard<std::mutex> locker(fLock);
	fWrites++;
	// Any write, whatever its value, restarts all four countdowns.
	for (int i = 0; i < 4; i++)
		fRunning[i] = fAxes[i];
}


// #pragma mark - RateClock


RateClock::RateClock(double rate)
	:
	fRate(rate)
{
}


void
RateClock::Start(bigtime_t now)
{
	fStart = now;
	fBefore = 0;
	fTaken = 0;
}


void
RateClock::SetRate(double rate, bigtime_t now)
{
	// Banks what the old rate earned, fraction included, before the new rate applies from now on.
	// fTaken stays, since it counts against the same running total.
	fBefore += (now - fStart) * fRate / 1000000.0;
	fStart = now;
	fRate = rate;
}


// Returns the whole units that have come due since the last call. The total is worked out from the
// start each time, so fractions are not lost: at 44100 a second, 1000 microseconds give 44 (of
// 44.1), and a call at 10000 gives the other 397 of 441.
uint64
RateClock::Due(bigtime_t now)
{
	double total = fBefore + (now - fStart) * fRate / 1000000.0;
	uint64 due = total > 0 ? (uint64)total : 0;
	// Also covers a clock that stepped back: nothing is due until the total passes what was taken.
	if (due <= fTaken)
		return 0;
	uint64 result = due - fTaken;
	fTaken = due;
	return result;
}


// #pragma mark - PNG


bool
WritePng(const std::string& path, int width, int height,
	const std::function<uint32(int x, int y)>& pixel)
{
	if (width <= 0 || height <= 0)
		return false;
	FILE* file = fopen(path.c_str(), "wb");
	if (file == nullptr)
		return false;
	png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr,
		nullptr, nullptr);
	png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
	if (png == nullptr || info == nullptr) {
		png_destroy_write_struct(&png, &info);
		fclose(file);
		return false;
	}
	// Built before setjmp, so that an error jump from libpng does not bypass its construction and
	// it is still freed on return.
	std::vector<png_byte> row(3 * width);
	// libpng reports errors by jumping back here, from any of the calls below.
	if (setjmp(png_jmpbuf(png))) {
		png_destroy_write_struct(&png, &info);
		fclose(file);
		return false;
	}
	png_init_io(png, file);
	png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB,
		PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
		PNG_FILTER_TYPE_DEFAULT);
	png_write_info(png, info);
	for (int y = 0; y < height; y++) {
		for (int x = 0; x < width; x++) {
			// Pixels are 0xRRGGBB, and the top byte is ignored: 0x112233 is written as 0x11, 0x22,
			// 0x33.
			uint32 value = pixel(x, y);
			row[3 * x] = (value >> 16) & 0xff;
			row[3 * x + 1] = (value >> 8) & 0xff;
			row[3 * x + 2] = value & 0xff;
		}
		png_write_row(png, row.data());
	}
	png_write_end(png, nullptr);
	png_destroy_write_struct(&png, &info);
	// Closing flushes the last buffered bytes, so a failure here means an incomplete file.
	return fclose(file) == 0;
}

}	// namespace vxkernel
