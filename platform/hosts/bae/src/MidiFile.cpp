/*
 * Turns the bytes of a standard MIDI file into channel events timed in microseconds. Read checks
 * the header and walks the chunks, and ReadTrack appends each track's events, still in ticks, to
 * one shared vector. A sort by tick then merges the tracks, and a single pass converts ticks to
 * time, using up the tempo changes on the way. TrackReader bounds every read within a track, so
 * malformed data ends that track but keeps what came before.
 */
#include "MidiFile.h"

#include <string.h>

#include <algorithm>

namespace bae {

namespace {

// More events than any real song holds: the rest is left out
const size_t kMaxEvents = 4 * 1024 * 1024;
const uint32 kDefaultTempo = 500000;	// µs a quarter note: 120 a minute


// Checks no bounds: the caller makes sure that count bytes are there, at most four, or the high
// ones are shifted out.
uint32
BigEndian(const uint8* bytes, int count)
{
	uint32 value = 0;
	for (int i = 0; i < count; i++)
		value = value << 8 | bytes[i];
	return value;
}


struct TrackEvent {
	uint64	tick;
	uint32	order;
	uint8	status;
	uint8	data1;
	uint8	data2;
	uint32	tempo;		// for a tempo change (status 0)
};


class TrackReader {
public:
	TrackReader(const uint8* data, size_t size)
		: fData(data), fSize(size), fPosition(0) {}

	bool AtEnd() const { return fPosition >= fSize; }

	bool Byte(uint8& value)
	{
		if (fPosition >= fSize)
			return false;
		value = fData[fPosition++];
		return true;
	}

	bool Peek(uint8& value) const
	{
		if (fPosition >= fSize)
			return false;
		value = fData[fPosition];
		return true;
	}

	// A variable-length quantity: at most four bytes of seven bits
	bool Quantity(uint32& value)
	{
		value = 0;
		for (int i = 0; i < 4; i++) {
			uint8 byte;
			if (!Byte(byte))
				return false;
			// 0x81 0x40 gives 1, then 1 << 7 | 0x40 = 192.
			value = value << 7 | (byte & 0x7F);
			if ((byte & 0x80) == 0)
				return true;
		}
		return false;
	}

	bool Skip(uint32 count, const uint8** start = nullptr)
	{
		// Compared with what is left rather than added to the position, so a huge count cannot
		// overflow past the check.
		if (count > fSize - fPosition)
			return false;
		if (start != nullptr)
			*start = fData + fPosition;
		fPosition += count;
		return true;
	}

private:
	const uint8*	fData;
	size_t			fSize;
	size_t			fPosition;
};


// The events of one track, appended; the tick of its end.
uint64
ReadTrack(const uint8* data, size_t size, std::vector<TrackEvent>& events)
{
	TrackReader reader(data, size);
	uint64 tick = 0;
	uint8 running = 0;
	while (!reader.AtEnd() && events.size() < kMaxEvents) {
		uint32 delta;
		if (!reader.Quantity(delta))
			break;
		tick += delta;
		uint8 status;
		// Only peeked at: under running status this byte is already the first data byte and must
		// stay for the read below.
		if (!reader.Peek(status))
			break;
		if (status & 0x80)
			reader.Skip(1);
		else if (running != 0)
			status = running;
		else
			break;

		if (status == 0xFF) {
			uint8 type;
			uint32 length;
			const uint8* bytes;
			if (!reader.Byte(type) || !reader.Quantity(length)
				|| !reader.Skip(length, &bytes)) {
				break;
			}
			running = 0;
			if (type == 0x2F)
				break;
			if (type == 0x51 && length >= 3) {
				uint32 tempo = BigEndian(bytes, 3);
				if (tempo > 0) {
					TrackEvent change{tick, (uint32)events.size(), 0, 0, 0,
						tempo};
					events.push_back(change);
				}
			}
			continue;
		}
		if (status == 0xF0 || status == 0xF7) {
			// System exclusive: not sent to the synthesizer
			uint32 length;
			if (!reader.Quantity(length) || !reader.Skip(length))
				break;
			running = 0;
			continue;
		}
		// The remaining system messages carry no length to skip by, so the track ends here.
		if (status >= 0xF0)
			break;

		running = status;
		uint8 kind = status & 0xF0;
		uint8 data1 = 0;
		uint8 data2 = 0;
		if (!reader.Byte(data1))
			break;
		if (kind != 0xC0 && kind != 0xD0 && !reader.Byte(data2))
			break;
		events.push_back(TrackEvent{tick, (uint32)events.size(), status,
			(uint8)(data1 & 0x7F), (uint8)(data2 & 0x7F), 0});
	}
	return tick;
}


// Within what a song can last (hostile tick counts and tempos give more)
uint64
Microseconds(double time)
{
	// Clamped before the cast, since converting a double beyond uint64's range is undefined.
	return (uint64)std::min(time, 1e15);
}

}	// namespace


bool
MidiFile::Read(const uint8* data, size_t size)
{
	fEvents.clear();
	fLength = 0;
	if (data == nullptr || size < 14 || memcmp(data, "MThd", 4) != 0)
		return false;
	uint32 headerLength = BigEndian(data + 4, 4);
	if (headerLength < 6 || headerLength > size - 8)
		return false;
	uint32 tracks = BigEndian(data + 10, 2);
	uint32 division = BigEndian(data + 12, 2);

	// Microseconds a tick: by the tempo with ticks a quarter note, fixed
	// with frames a second
	double ticksPerQuarter = 0;
	double fixedTick = 0;
	if (division & 0x8000) {
		// The high byte is a negative frame rate: 0xE728 gives 25 frames of 40 ticks, so 1000
		// microseconds a tick.
		int framesPerSecond = -(int8)(division >> 8);
		int ticksPerFrame = division & 0xFF;
		if (framesPerSecond <= 0 || ticksPerFrame == 0)
			return false;
		fixedTick = 1e6 / ((double)framesPerSecond * ticksPerFrame);
	} else {
		if (division == 0)
			return false;
		ticksPerQuarter = division;
	}

	std::vector<TrackEvent> events;
	uint64 endTick = 0;
	size_t position = 8 + headerLength;
	for (uint32 track = 0; track < tracks && size - position >= 8;) {
		uint32 length = BigEndian(data + position + 4, 4);
		const uint8* chunk = data + position + 8;
		size_t available = size - position - 8;
		bool isTrack = memcmp(data + position, "MTrk", 4) == 0;
		// Keeps position within size, so the subtraction in the loop condition cannot wrap.
		if (length > available)
			length = available;
		if (isTrack) {
			endTick = std::max(endTick, ReadTrack(chunk, length, events));
			track++;
		}
		position += 8 + length;
	}

	// Stable, so events on one tick keep their file order, such as a program change ahead of its
	// note.
	std::stable_sort(events.begin(), events.end(),
		[](const TrackEvent& a, const TrackEvent& b) { return a.tick < b.tick; });

	// Ticks to microseconds, tempo change by tempo change
	double time = 0;
	uint64 lastTick = 0;
	double tickLength = fixedTick > 0 ? fixedTick
		: kDefaultTempo / ticksPerQuarter;
	for (const TrackEvent& event : events) {
		// The span before an event runs at the tempo set earlier. With 96 ticks a quarter and a
		// tempo of 1000000 at tick 96, tick 288 falls at 500000 + 192 * 1000000 / 96 = 2500000.
		time += (event.tick - lastTick) * tickLength;
		lastTick = event.tick;
		if (event.status == 0) {
			if (fixedTick == 0)
				tickLength = event.tempo / ticksPerQuarter;
			continue;
		}
		fEvents.push_back(MidiEvent{Microseconds(time), event.status,
			event.data1, event.data2});
	}
	// A track may end after its last event; that rest counts towards the length.
	time += (endTick - std::min(endTick, lastTick)) * tickLength;
	fLength = Microseconds(time);
	return true;
}

}	// namespace bae
