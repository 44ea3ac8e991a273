// A standard MIDI file read into one list of timed channel events.
#ifndef _BAE_MIDI_FILE_H
#define _BAE_MIDI_FILE_H

#include <SupportDefs.h>

#include <vector>

namespace bae {

struct MidiEvent {
	uint64	time;		// microseconds from the start
	uint8	status;		// a channel message's status byte
	uint8	data1;
	uint8	data2;
};

class MidiFile {
public:
	// Reads the tracks of any format together; false when the bytes are no
	// MIDI file. Tempo changes in any track apply to all; a track cut short
	// gives the events before the cut.
			bool				Read(const uint8* data, size_t size);

	// The channel events in the order they sound
	const std::vector<MidiEvent>& Events() const { return fEvents; }
	// Up to the last track's end
			uint64				Length() const { return fLength; }

private:
			std::vector<MidiEvent> fEvents;
			uint64				fLength = 0;
};

}	// namespace bae

#endif
