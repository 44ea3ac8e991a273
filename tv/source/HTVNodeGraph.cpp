// The node chain of the application: the source, an optional decoder and
// the viewer's consumer node, planned as records, connected, started and
// at the end disconnected and released.
#include "HTVApp.h"

#include <Alert.h>
#include <MediaRoster.h>
#include <Roster.h>
#include <String.h>
#include <TimeSource.h>

#include <map>

#include "HTVConsumer.h"
#include "KUtility.h"
#include "constants.h"

namespace {

// Outputs and inputs that Setup() looks at, outputs CreateVideoChain()
// looks at.
const int32 kMaxPlannedOutputs = 32;
// The size of Setup()'s array of inputs and the limit passed to the roster with it; inputs beyond
// it are not considered.
const int32 kMaxPlannedInputs = 32;
const int32 kMaxSurveyedOutputs = 16;

// Raw video is offered to the consumer in this order.
const color_space kColorSpaces[] = {
	B_YCbCr422, B_YCbCr411, B_YCbCr444, B_YCbCr420,
	B_YUV422, B_YUV411, B_YUV444, B_YUV420, B_YUV9, B_YUV12,
	B_RGB16, B_RGB15, B_RGBA15, B_RGB32, B_RGBA32,
	B_RGB16_BIG, B_RGB15_BIG, B_RGBA15_BIG, B_RGB32_BIG, B_RGBA32_BIG,
	(color_space)0
};


// A record is one link of the chain, or a marker at an end: a null producer introduces the source
// as consumer, a null consumer names the last node as producer. Through the end marker the viewer
// is started, stopped and released by the same loops as the nodes before it.
HTVApp::KNodeConnection
MakeRecord(const media_node& producer, const media_source& source,
	media_type type, const media_destination& destination,
	const media_node& consumer)
{
	HTVApp::KNodeConnection record;
	record.producer = producer;
	record.source = source;
	record.type = type;
	record.destination = destination;
	record.consumer = consumer;
	return record;
}


bool
IsNull(const media_node& node)
{
	return node == media_node::null;
}

}	// namespace


// Plans the chain for one source: the given dormant node or, for NULL, the system's video input.
// Nothing is connected yet; that is left to Connect(). Until the plan stands, the early returns
// hand back the node references taken so far; afterwards Release() does it through the records.
status_t
HTVApp::Get(const dormant_node_info* info)
{
	BMediaRoster* roster = BMediaRoster::CurrentRoster();
	if (roster == NULL)
		return B_MEDIA_SYSTEM_FAILURE;

	media_node source;
	status_t status = info != NULL
		? roster->InstantiateDormantNode(*info, &source, B_FLAVOR_IS_LOCAL)
		: roster->GetVideoInput(&source);
	if (status != B_OK)
		return status;

	HTVConsumer* consumerNode = new HTVConsumer();
	status = roster->RegisterNode(consumerNode);
	media_node consumer;
	if (status == B_OK)
		status = roster->GetNodeFor(consumerNode->ID(), &consumer);
	// From here on the node is reached through the roster's reference.
	consumerNode->Release();
	if (status != B_OK) {
		roster->ReleaseNode(source);
		return status;
	}

	status = roster->GetTimeSource(&mTimeSource);
	if (status != B_OK) {
		// Kept null so that Release() does not give back a time source it never got.
		mTimeSource = media_node::null;
		roster->ReleaseNode(consumer);
		roster->ReleaseNode(source);
		return status;
	}

	// If this fails, mTimeSource keeps its reference, which Release() gives back.
	status = Setup2(source, consumer);
	if (status != B_OK) {
		_ShowChainAlert();
		// Not in the chain as producers: Release() would not find them.
		roster->ReleaseNode(consumer);
		roster->ReleaseNode(source);
		return status;
	}

	// The nodes have to share one clock for their start times to mean the same. The start marker
	// is skipped, as the source comes up as producer in the next record. An error here leaves the
	// records in place, so Release() still finds the nodes.
	for (const KNodeConnection& record : mConnections) {
		if (IsNull(record.producer))
			continue;
		status = roster->SetTimeSourceFor(record.producer.node,
			mTimeSource.node);
		if (status != B_OK)
			return status;
	}
	return B_OK;
}


// Links the source to the consumer directly if it has raw video to give, else through one decoder.
// The records come out as marker, one or two links, marker, so each node is the producer in
// exactly one of them and the loops over producers touch it once.
status_t
HTVApp::Setup2(media_node& source, media_node& consumer)
{
	BMediaRoster* roster = BMediaRoster::CurrentRoster();
	if (roster == NULL)
		return B_MEDIA_SYSTEM_FAILURE;

	// The start marker has to be in front: Start() works out from it the latency that the records
	// after it use.
	mConnections.push_back(MakeRecord(media_node::null, media_source::null,
		(media_type)0, media_destination::null, source));

	media_input input;
	int32 count = 0;
	status_t status = roster->GetFreeInputsFor(consumer, &input, 1, &count,
		B_MEDIA_RAW_VIDEO);
	if (status != B_OK)
		return status;
	if (count < 1)
		return B_ERROR;

	media_output output;
	status = roster->GetFreeOutputsFor(source, &output, 1, &count,
		B_MEDIA_RAW_VIDEO);
	if (status == B_OK && count >= 1) {
		mConnections.push_back(MakeRecord(source, output.source,
			output.format.type, input.destination, consumer));
	} else {
		// A failed query for raw video and an empty answer are treated alike: both lead to the
		// search for encoded video.
		status = roster->GetFreeOutputsFor(source, &output, 1, &count,
			B_MEDIA_ENCODED_VIDEO);
		if (status != B_OK)
			return status;
		if (count < 1)
			return B_ERROR;

		KUtility::Dump(output.format);

		dormant_node_info decoderInfo;
		// The count goes in as the room in decoderInfo and comes back as the number found, so it
		// is set to 1 again. The search is for a node that takes the source's encoded format and
		// gives the raw video of the viewer's input.
		count = 1;
		status = roster->GetDormantNodes(&decoderInfo, &count,
			&output.format, &input.format, NULL, 0, 0);
		if (status != B_OK)
			return status;
		if (count < 1)
			return B_ERROR;

		media_node decoder;
		status = roster->InstantiateDormantNode(decoderInfo, &decoder,
			B_FLAVOR_IS_LOCAL);
		if (status != B_OK)
			return status;

		media_input decoderInput;
		media_output decoderOutput;
		status = roster->GetFreeInputsFor(decoder, &decoderInput, 1, &count,
			output.format.type);
		if (status == B_OK && count < 1)
			status = B_ERROR;
		// A decoder is of use only with both ends free. An empty answer is turned into B_ERROR, so
		// that the one cleanup below covers all four ways to fail.
		if (status == B_OK) {
			status = roster->GetFreeOutputsFor(decoder, &decoderOutput, 1,
				&count, input.format.type);
			if (status == B_OK && count < 1)
				status = B_ERROR;
		}
		if (status != B_OK) {
			// Not yet in the chain, so nothing else would let it go.
			roster->ReleaseNode(decoder);
			return status;
		}

		// The decoder enters the chain only now that nothing more can fail; from here on its
		// reference is Release()'s to give back.
		mConnections.push_back(MakeRecord(source, output.source,
			output.format.type, decoderInput.destination, decoder));
		mConnections.push_back(MakeRecord(decoder, decoderOutput.source,
			input.format.type, input.destination, consumer));
	}

	// This end marker is the one record with the consumer as producer.
	mConnections.push_back(MakeRecord(consumer, media_source::null,
		(media_type)0, media_destination::null, media_node::null));
	return B_OK;
}


// The destination of a link to the system mixer is the audio output's own:
// Connect() leaves raw audio alone, so nothing reads it.
status_t
HTVApp::Setup(media_node& source, media_node& target)
{
	BMediaRoster* roster = BMediaRoster::CurrentRoster();
	if (roster == NULL)
		return B_MEDIA_SYSTEM_FAILURE;
	media_node mixer = media_node::null;

	mConnections.push_back(MakeRecord(media_node::null, media_source::null,
		(media_type)0, media_destination::null, source));

	media_output outputs[kMaxPlannedOutputs];
	int32 outputCount = 0;
	status_t status = roster->GetFreeOutputsFor(source, outputs,
		kMaxPlannedOutputs, &outputCount);
	if (status != B_OK)
		return status;
	media_input inputs[kMaxPlannedInputs];
	int32 inputCount = 0;
	status = roster->GetFreeInputsFor(target, inputs, kMaxPlannedInputs,
		&inputCount);
	if (status != B_OK)
		return status;

	// Direct links are tried first: raw audio goes to the mixer, other types to an input of the
	// same type. A decoder is looked for only if this makes no link at all.
	int32 linked = 0;
	for (int32 i = 0; i < outputCount; i++) {
		const media_output& output = outputs[i];
		if (output.format.type == B_MEDIA_RAW_AUDIO) {
			// The mixer is fetched for the first raw audio output and used again for later ones,
			// so a source without raw audio does not ask for it here.
			if (IsNull(mixer))
				roster->GetAudioMixer(&mixer);
			mConnections.push_back(MakeRecord(source, output.source,
				output.format.type, output.destination, mixer));
			linked++;
			continue;
		}
		for (int32 j = 0; j < inputCount; j++) {
			const media_input& input = inputs[j];
			if (input.format.type != output.format.type)
				continue;
			mConnections.push_back(MakeRecord(source, output.source,
				output.format.type, input.destination, target));
			mConnections.push_back(MakeRecord(target, media_source::null,
				(media_type)0, media_destination::null, media_node::null));
			linked++;
		}
	}
	if (linked > 0)
		return B_OK;

	// Tries the outputs against the inputs, pair by pair, for a node that turns one format into
	// the other. A pair without such a node, or whose node cannot be made, is passed over and not
	// taken as an error.
	for (int32 i = 0; i < outputCount; i++) {
		const media_output& output = outputs[i];
		for (int32 j = 0; j < inputCount; j++) {
			const media_input& input = inputs[j];
			dormant_node_info info;
			int32 count = 1;
			if (roster->GetDormantNodes(&info, &count, &output.format,
					&input.format, NULL, 0, 0) != B_OK || count < 1)
				continue;
			media_node decoder;
			if (roster->InstantiateDormantNode(info, &decoder,
					B_FLAVOR_IS_LOCAL) != B_OK)
				continue;

			media_input decoderInput;
			media_output decoderOutput;
			// Both queries write to count, so it is tested right after each one. The order of the
			// conditions keeps the output from being asked for when there is no free input.
			if (roster->GetFreeInputsFor(decoder, &decoderInput, 1, &count,
					output.format.type) != B_OK || count < 1
				|| roster->GetFreeOutputsFor(decoder, &decoderOutput, 1,
					&count, input.format.type) != B_OK || count < 1) {
				// Named by no record yet: nothing else would let it go.
				roster->ReleaseNode(decoder);
				continue;
			}
			mConnections.push_back(MakeRecord(source, output.source,
				output.format.type, decoderInput.destination, decoder));
			mConnections.push_back(MakeRecord(decoder, decoderOutput.source,
				decoderOutput.format.type, input.destination, target));

			// From here on the two links name the decoder, and Release()
			// lets it go.
			media_output audio;
			if (roster->GetFreeOutputsFor(decoder, &audio, 1, &count,
					B_MEDIA_RAW_AUDIO) != B_OK || count < 1)
				continue;
			if (IsNull(mixer))
				roster->GetAudioMixer(&mixer);
			mConnections.push_back(MakeRecord(decoder, audio.source,
				audio.format.type, audio.destination, mixer));
			mConnections.push_back(MakeRecord(target, media_source::null,
				(media_type)0, media_destination::null, media_node::null));
			return B_OK;
		}
	}
	return B_ERROR;
}


status_t
HTVApp::CreateVideoChain(const media_node& source,
	const media_node& /*target*/)
{
	std::map<media_type, BString> typeNames = {
		{B_MEDIA_NO_TYPE, "B_MEDIA_NO_TYPE"},
		{B_MEDIA_UNKNOWN_TYPE, "B_MEDIA_UNKNOWN_TYPE"},
		{B_MEDIA_RAW_AUDIO, "B_MEDIA_RAW_AUDIO"},
		{B_MEDIA_RAW_VIDEO, "B_MEDIA_RAW_VIDEO"},
		{B_MEDIA_VBL, "B_MEDIA_VBL"},
		{B_MEDIA_TIMECODE, "B_MEDIA_TIMECODE"},
		{B_MEDIA_MIDI, "B_MEDIA_MIDI"},
		{B_MEDIA_TEXT, "B_MEDIA_TEXT"},
		{B_MEDIA_HTML, "B_MEDIA_HTML"},
		{B_MEDIA_MULTISTREAM, "B_MEDIA_MULTISTREAM"},
		{B_MEDIA_PARAMETERS, "B_MEDIA_PARAMETERS"},
		{B_MEDIA_ENCODED_AUDIO, "B_MEDIA_ENCODED_AUDIO"},
		{B_MEDIA_ENCODED_VIDEO, "B_MEDIA_ENCODED_VIDEO"},
		{B_MEDIA_PRIVATE, "B_MEDIA_PRIVATE"},
		{B_MEDIA_FIRST_USER_TYPE, "B_MEDIA_FIRST_USER_TYPE"}
	};
	BMediaRoster* roster = BMediaRoster::CurrentRoster();
	if (roster == NULL)
		return B_MEDIA_SYSTEM_FAILURE;

	// The outputs are looked up, and nothing more is done with them.
	media_output outputs[kMaxSurveyedOutputs];
	int32 count = 0;
	roster->GetFreeOutputsFor(source, outputs, kMaxSurveyedOutputs, &count);
	return B_OK;
}


status_t
HTVApp::Connect()
{
	BMediaRoster* roster = BMediaRoster::CurrentRoster();
	if (roster == NULL)
		return B_MEDIA_SYSTEM_FAILURE;

	status_t status = B_OK;
	// The records run from the source onwards, so a decoder's input is connected before its
	// output. Markers have one end only and are skipped.
	for (const KNodeConnection& record : mConnections) {
		if (IsNull(record.producer) || IsNull(record.consumer))
			continue;

		media_format format;
		format.type = record.type;
		media_output output;
		media_input input;

		if (record.type == B_MEDIA_RAW_VIDEO) {
			// The first colour space that both ends take wins, and the zero entry ends the list.
			// The viewer's AcceptFormat() takes B_YCbCr422, which is tried first, or B_RGB32,
			// which comes up after thirteen other tries.
			for (int32 i = 0; kColorSpaces[i] != 0; i++) {
				// The roster may write to the format while it negotiates, so each try starts again
				// from wildcards; what is left of a refused try must not narrow the next one.
				format.u.raw_video = media_raw_video_format::wildcard;
				format.u.raw_video.display
					= media_video_display_info::wildcard;
				format.u.raw_video.display.format = kColorSpaces[i];
				status = roster->Connect(record.source, record.destination,
					&format, &output, &input);
				if (status == B_OK)
					break;
			}
		} else if (record.type == B_MEDIA_ENCODED_VIDEO) {
			format.u.encoded_video = media_encoded_video_format::wildcard;
			status = roster->Connect(record.source, record.destination,
				&format, &output, &input);
		}

		// For raw video, status holds the last refusal if no colour space was taken. A raw audio
		// record arrives here with the B_OK from before and passes. Links made before a failure
		// stay until Disconnect().
		if (status < B_OK) {
			_ShowConnectionAlert();
			return status;
		}
	}
	return status;
}


status_t
HTVApp::Start()
{
	BMediaRoster* roster = BMediaRoster::CurrentRoster();
	if (roster == NULL)
		return B_MEDIA_SYSTEM_FAILURE;

	BTimeSource* timeSource = roster->MakeTimeSourceFor(mTimeSource);
	if (timeSource == NULL)
		return B_ERROR;

	status_t status = B_OK;
	// The clock has to run before nodes are given start times on it. One that runs already is left
	// as it is, since a seek would shift the time for whoever else uses it.
	if (!timeSource->IsRunning()) {
		status = roster->StartNode(mTimeSource, BTimeSource::RealTime());
		if (status == B_OK) {
			status = roster->SeekNode(mTimeSource, 0,
				BTimeSource::RealTime());
		}
	}

	bigtime_t latency = 0;
	// The status is part of the loop's condition, so the first failure ends the starting but still
	// reaches the release of the time source object below.
	for (size_t i = 0; status == B_OK && i < mConnections.size(); i++) {
		const KNodeConnection& record = mConnections[i];
		// The marker starts nothing; it yields the lead time for the others. With a latency of
		// 20000, an initial latency of 5000 and 1000 for scheduling, the nodes start 26000
		// microseconds after Now(). The run mode delay is set from the first figure alone, before
		// the other two are added.
		if (IsNull(record.producer)) {
			const media_node& source = record.consumer;
			roster->GetLatencyFor(source, &latency);
			roster->SetProducerRunModeDelay(source, latency,
				BMediaNode::B_RECORDING);
			bigtime_t initial = 0;
			if (roster->GetInitialLatencyFor(source, &initial) == B_OK)
				latency += initial;
			latency += estimate_max_scheduling_latency(find_thread(NULL));
		} else {
			// The start lies ahead by the whole latency, so that the chain has time to get ready
			// and is not late from its first frame on.
			status = roster->StartNode(record.producer,
				timeSource->Now() + latency);
		}
	}

	timeSource->Release();
	return status;
}


status_t
HTVApp::Stop()
{
	BMediaRoster* roster = BMediaRoster::CurrentRoster();
	if (roster == NULL)
		return B_MEDIA_SYSTEM_FAILURE;

	status_t status = B_OK;
	// With the immediate flag set, the time 0 has no meaning. The loop goes on after a failure, so
	// that one node that will not stop does not keep the others running; the result is that of the
	// last stop.
	for (const KNodeConnection& record : mConnections) {
		if (!IsNull(record.producer))
			status = roster->StopNode(record.producer, 0, true);
	}
	return status;
}


status_t
HTVApp::Preroll()
{
	BMediaRoster* roster = BMediaRoster::CurrentRoster();
	if (roster == NULL)
		return B_MEDIA_SYSTEM_FAILURE;

	for (const KNodeConnection& record : mConnections) {
		if (IsNull(record.producer))
			continue;
		// Unlike Stop(), this gives up at the first failure: there is no use in preparing the rest
		// of a chain that cannot start.
		status_t status = roster->PrerollNode(record.producer);
		if (status != B_OK)
			return status;
	}
	return B_OK;
}


status_t
HTVApp::Disconnect()
{
	BMediaRoster* roster = BMediaRoster::CurrentRoster();
	if (roster == NULL)
		return B_MEDIA_SYSTEM_FAILURE;

	status_t status = B_OK;
	for (const KNodeConnection& record : mConnections) {
		if (IsNull(record.producer) || IsNull(record.consumer))
			continue;
		// The roster wants the IDs of both nodes as well as the two endpoints, which is why a
		// record keeps all four. A link that fails does not end the loop, as the ones after it
		// still have to be undone.
		status = roster->Disconnect(record.producer.node, record.source,
			record.consumer.node, record.destination);
	}
	return status;
}


status_t
HTVApp::Release()
{
	BMediaRoster* roster = BMediaRoster::CurrentRoster();
	if (roster == NULL)
		return B_MEDIA_SYSTEM_FAILURE;

	// A quit that a window refused comes again: the references the chain
	// holds go once.
	if (mReleased)
		return B_OK;
	mReleased = true;

	status_t status = B_OK;
	for (const KNodeConnection& record : mConnections) {
		// The source goes through its own link and the viewer through the end marker; the start
		// marker has no producer and is skipped, or the source would be released twice.
		if (!IsNull(record.producer))
			status = roster->ReleaseNode(record.producer);
	}
	// The time source is named by no record, so its reference is given back separately.
	if (!IsNull(mTimeSource)) {
		roster->ReleaseNode(mTimeSource);
		mTimeSource = media_node::null;
	}
	return status;
}
