// The ports of chip models to the outside, which tests (or other peers)
// use: a wire for Ethernet frames, a DAC and an ADC for samples, a UART for
// bytes, a game port with a stick on it. All are safe to use from any
// thread; waits are bounded by the caller's time-out.
#ifndef _VX_KERNEL_MODEL_PORTS_H
#define _VX_KERNEL_MODEL_PORTS_H

#include <harness/Machine.h>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace vxkernel {

typedef std::vector<uint8> Frame;

// Frames both ways between a network chip and the wire's far end.
class Wire {
public:
	// The far end: a frame toward the device, and the frames the device
	// sent, oldest first (false when none came within timeout µs).
	void Send(const Frame& frame);
	bool Receive(Frame* frame, bigtime_t timeout);
	size_t CountSent() const;

	// Frames the device sends go to this peer instead of the queue
	// (a bridge to another network); nullptr: back to the queue.
	void SetPeer(std::function<void(const Frame&)> peer);

	// The device's side: a frame it sent, and the next frame toward it.
	void DeviceTransmit(const Frame& frame);
	bool DeviceReceive(Frame* frame);
	bool DeviceHasIncoming() const;
	// Called (without the wire's lock) whenever a frame is sent toward
	// the device, so the model can wake.
	void SetIncomingNotifier(std::function<void()> notifier);

private:
	mutable std::mutex fLock;
	mutable std::condition_variable fChanged;
	std::deque<Frame> fToDevice;
	std::deque<Frame> fFromDevice;
	size_t fSentCount = 0;
	std::function<void(const Frame&)> fPeer;
	std::function<void()> fNotifier;
};

// 16-bit stereo frames (interleaved left, right) going one way: out of a
// DAC (the model puts, the test takes) or into an ADC (the test puts, the
// model takes).
class SampleStream {
public:
	void Put(const int16* samples, size_t frames);
	void Put(const std::vector<int16>& samples);
	// Takes up to frames frames; the rest of samples (when given) is
	// filled with silence. Returns the frames that were there.
	size_t Take(int16* samples, size_t frames);
	// Everything there, at once.
	std::vector<int16> TakeAll();
	// Waits until at least frames frames are there.
	bool WaitFor(size_t frames, bigtime_t timeout) const;
	size_t CountFrames() const;
	// All frames ever put.
	uint64 TotalFrames() const;

private:
	mutable std::mutex fLock;
	mutable std::condition_variable fChanged;
	std::deque<int16> fSamples;
	uint64 fTotal = 0;
};

// Bytes going one way: out of a UART's transmitter or into its receiver.
class ByteStream {
public:
	void Put(uint8 byte);
	void Put(const std::vector<uint8>& bytes);
	bool Take(uint8* byte);
	std::vector<uint8> TakeAll();
	bool WaitFor(size_t count, bigtime_t timeout) const;
	size_t Count() const;

private:
	mutable std::mutex fLock;
	mutable std::condition_variable fChanged;
	std::deque<uint8> fBytes;
};

// A UART's two directions.
struct Uart {
	ByteStream transmitted;		// bytes the device sent
	ByteStream toReceive;		// bytes the device will receive
};

// A legacy game port with a stick: a write starts the four one-shots; a
// read gives bits 0 to 3 set while the one-shot of that axis still runs
// (each axis runs for its position counted in reads) and bits 4 to 7
// clear while that button is pressed.
class GamePort : public IsaPortHandler {
public:
	void SetAxis(int axis, uint32 reads);
	void SetButton(int button, bool pressed);
	uint32 Writes() const;

	uint8 ReadIsaPort(int port) override;
	void WriteIsaPort(int port, uint8 value) override;

private:
	mutable std::mutex fLock;
	uint32 fAxes[4] = {};
	uint32 fRunning[4] = {};
	bool fButtons[4] = {};
	uint32 fWrites = 0;
};

// The units (sample frames, bytes) a device working in real time has due:
// rate units per second from Start() on, handed out once each.
class RateClock {
public:
	explicit RateClock(double rate = 44100);

	void Start(bigtime_t now);
	// From now on at the new rate; what was due before stays due.
	void SetRate(double rate, bigtime_t now);
	double Rate() const { return fRate; }
	// Units due at now that were not handed out yet.
	uint64 Due(bigtime_t now);

private:
	double fRate;
	bigtime_t fStart = 0;
	double fBefore = 0;		// units due at fStart
	uint64 fTaken = 0;
};

// Writes a PNG of width x height pixels, each given as 0xAARRGGBB (alpha
// ignored) by pixel(x, y).
bool WritePng(const std::string& path, int width, int height,
	const std::function<uint32(int x, int y)>& pixel);

}

#endif
