// What the server learns of the encoder's output: its bit rate, and for
// an Ogg stream the header pages a late listener needs first.
#ifndef _AIRCODER_STREAM_FORMAT_H
#define _AIRCODER_STREAM_FORMAT_H

#include <SupportDefs.h>

// The announced bit rate (kbit/s) for a measured byte rate: rounded to
// whole kbit/s, then raised to the next standard MP3 rate; a rate above
// the highest stays as measured.
int32 AnnouncedBitRate(int64 bytesPerSecond);

// The header of an Ogg stream ends with the page on which its third
// packet (a Vorbis stream's identification, comment and setup headers)
// ends.
const int32 kOggHeaderPackets = 3;
// The most bytes the header pages may take.
const int32 kMaxOggHeader = 65536;

// The length of the header pages at the start of "data": > 0 once known,
// 0 while more bytes are needed, -1 when the data is no Ogg stream.
int32 OggHeaderLength(const uint8* data, int32 length);

// The length of the Ogg page starting at "data", 0 when more bytes are
// needed to tell, -1 when no page starts there.
int32 OggPageLength(const uint8* data, int32 length);

#endif
