// The roster: inputs, outputs, connecting and disconnecting.
#include <MediaRoster.h>

#include <BufferConsumer.h>
#include <BufferProducer.h>
#include <Message.h>

#include <string.h>

#include <vector>

#include "Names.h"
#include "RosterAccess.h"

using namespace BPrivate::media;

namespace {

// Collects the inputs in a single call on the node's port, so the whole cookie walk runs as one
// piece of work for the node. A node that is not a consumer is refused before that call is made.
status_t
list_inputs(const media_node& node, std::vector<media_input>* _inputs)
{
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	NodeReference live(MediaServer::Get().AcquireNode(node.node));
	if (!live)
		return B_MEDIA_BAD_NODE;
	if (AsConsumer(live.Get()) == NULL)
		return B_MEDIA_BAD_NODE;
	return CallForResult(NodeAccess::Port(live.Get()), _inputs,
		[](BMediaNode* target, std::vector<media_input>& inputs) {
			BBufferConsumer* consumer = AsConsumer(target);
			int32 cookie = 0;
			media_input input;
			// Any status other than B_OK ends the walk, so an error from the hook looks like the
			// end of the list: what was collected so far is returned with B_OK.
			while (NodeAccess::GetNextInput(consumer, &cookie, &input)
					== B_OK) {
				inputs.push_back(input);
				// Starts the next round from a fresh value, so a field the hook leaves unset does
				// not keep what the previous input had.
				input = media_input();
			}
			NodeAccess::DisposeInputCookie(consumer, cookie);
			return B_OK;
		});
}


// The producer's counterpart of list_inputs(), with the same rule that a hook error just ends the
// list early.
status_t
list_outputs(const media_node& node, std::vector<media_output>* _outputs)
{
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	NodeReference live(MediaServer::Get().AcquireNode(node.node));
	if (!live)
		return B_MEDIA_BAD_NODE;
	if (AsProducer(live.Get()) == NULL)
		return B_MEDIA_BAD_NODE;
	return CallForResult(NodeAccess::Port(live.Get()), _outputs,
		[](BMediaNode* target, std::vector<media_output>& outputs) {
			BBufferProducer* producer = AsProducer(target);
			int32 cookie = 0;
			media_output output;
			while (NodeAccess::GetNextOutput(producer, &cookie, &output)
					== B_OK) {
				outputs.push_back(output);
				// Reset for the same reason as in list_inputs(): no field may carry over from the
				// output before.
				output = media_output();
			}
			NodeAccess::DisposeOutputCookie(producer, cookie);
			return B_OK;
		});
}


// Selects ends by whether they have a peer. An input is connected when its source is not null, an
// output when its destination is not null.
enum which_ends {
	kFree,
	kConnected,
	kAll
};


// Copies the inputs that pass both filters, in the node's order. B_MEDIA_UNKNOWN_TYPE switches the
// type filter off. A maxCount of 0 is allowed and gives a count of 0, and on an error *_count is
// left as it was.
status_t
copy_inputs(const media_node& node, media_input* _inputs, int32 maxCount,
	int32* _count, which_ends which, media_type type)
{
	if (_inputs == NULL || _count == NULL || maxCount < 0)
		return B_BAD_VALUE;
	std::vector<media_input> inputs;
	status_t status = list_inputs(node, &inputs);
	if (status != B_OK)
		return status;
	int32 count = 0;
	for (const media_input& input : inputs) {
		// The count is of inputs copied, not of inputs that match. With maxCount 2 and inputs that
		// are free, connected, free, free, kFree copies the first and third and stops, so a count
		// equal to maxCount may mean that there are more.
		if (count >= maxCount)
			break;
		bool connected = input.source != media_source::null;
		if ((which == kFree && connected) || (which == kConnected && !connected))
			continue;
		if (type != B_MEDIA_UNKNOWN_TYPE && input.format.type != type)
			continue;
		_inputs[count++] = input;
	}
	*_count = count;
	return B_OK;
}


// Works as copy_inputs() does, but judges an output by its destination. The caller's array is
// written only after the node has answered, so a failed call leaves it untouched.
status_t
copy_outputs(const media_node& node, media_output* _outputs, int32 maxCount,
	int32* _count, which_ends which, media_type type)
{
	if (_outputs == NULL || _count == NULL || maxCount < 0)
		return B_BAD_VALUE;
	std::vector<media_output> outputs;
	status_t status = list_outputs(node, &outputs);
	if (status != B_OK)
		return status;
	int32 count = 0;
	for (const media_output& output : outputs) {
		if (count >= maxCount)
			break;
		bool connected = output.destination != media_destination::null;
		if ((which == kFree && connected) || (which == kConnected && !connected))
			continue;
		if (type != B_MEDIA_UNKNOWN_TYPE && output.format.type != type)
			continue;
		_outputs[count++] = output;
	}
	*_count = count;
	return B_OK;
}

}	// namespace


status_t
BMediaRoster::GetFreeInputsFor(const media_node& node, media_input* _inputs,
	int32 maxCount, int32* _count, media_type filterType)
{
	return copy_inputs(node, _inputs, maxCount, _count, kFree, filterType);
}


status_t
BMediaRoster::GetConnectedInputsFor(const media_node& node,
	media_input* _inputs, int32 maxCount, int32* _count)
{
	return copy_inputs(node, _inputs, maxCount, _count, kConnected,
		B_MEDIA_UNKNOWN_TYPE);
}


status_t
BMediaRoster::GetAllInputsFor(const media_node& node, media_input* _inputs,
	int32 maxCount, int32* _count)
{
	return copy_inputs(node, _inputs, maxCount, _count, kAll,
		B_MEDIA_UNKNOWN_TYPE);
}


status_t
BMediaRoster::GetFreeOutputsFor(const media_node& node,
	media_output* _outputs, int32 maxCount, int32* _count,
	media_type filterType)
{
	return copy_outputs(node, _outputs, maxCount, _count, kFree, filterType);
}


status_t
BMediaRoster::GetConnectedOutputsFor(const media_node& node,
	media_output* _outputs, int32 maxCount, int32* _count)
{
	return copy_outputs(node, _outputs, maxCount, _count, kConnected,
		B_MEDIA_UNKNOWN_TYPE);
}


status_t
BMediaRoster::GetAllOutputsFor(const media_node& node, media_output* _outputs,
	int32 maxCount, int32* _count)
{
	return copy_outputs(node, _outputs, maxCount, _count, kAll,
		B_MEDIA_UNKNOWN_TYPE);
}


status_t
BMediaRoster::Connect(const media_source& from, const media_destination& to,
	media_format* ioFormat, media_output* _output, media_input* _input)
{
	return Connect(from, to, ioFormat, _output, _input, 0, NULL);
}


// Settles a format between the two nodes, links them, records the connection and tells the
// watchers. Each hook runs through its own node's port, so the steps alternate between producer
// and consumer. The last two arguments are ignored. ioFormat, _output and _input are written only
// once all steps that can fail have succeeded, so after an error they hold what the caller put
// there.
status_t
BMediaRoster::Connect(const media_source& from, const media_destination& to,
	media_format* ioFormat, media_output* _output, media_input* _input,
	uint32, void*)
{
	if (ioFormat == NULL || _output == NULL || _input == NULL)
		return B_BAD_VALUE;
	status_t status = ServerReady();
	if (status != B_OK)
		return status;

	MediaServer& server = MediaServer::Get();
	NodeReference producerNode(server.AcquireNodeByPort(from.port));
	// The ends are found by the port each one names, and the node behind it must have the matching
	// role.
	if (!producerNode || AsProducer(producerNode.Get()) == NULL)
		return B_MEDIA_BAD_SOURCE;
	NodeReference consumerNode(server.AcquireNodeByPort(to.port));
	if (!consumerNode || AsConsumer(consumerNode.Get()) == NULL)
		return B_MEDIA_BAD_DESTINATION;
	// Tested before any hook is called, so a refused connection does not disturb either node.
	if (server.IsSourceConnected(from) || server.IsDestinationConnected(to))
		return B_MEDIA_ALREADY_CONNECTED;

	std::shared_ptr<NodePort> producerPort
		= NodeAccess::Port(producerNode.Get());
	std::shared_ptr<NodePort> consumerPort
		= NodeAccess::Port(consumerNode.Get());

	// The producer settles what it can make, the consumer what it takes,
	// then the producer fills what is still open.
	media_format format = *ioFormat;
	// The ends are captured by value because a call that times out may still run after this
	// function has returned.
	status = CallForResult(producerPort, &format,
		[from](BMediaNode* node, media_format& proposal) {
			return NodeAccess::FormatProposal(AsProducer(node), from,
				&proposal);
		});
	if (status != B_OK)
		return status;
	status = CallForResult(consumerPort, &format,
		[to](BMediaNode* node, media_format& proposal) {
			return NodeAccess::AcceptFormat(AsConsumer(node), to, &proposal);
		});
	if (status != B_OK)
		return status;

	// Bundles what the producer may change while preparing, as a call hands back a single value.
	// The source starts as 'from' and the hook may replace it, so later steps use prepared.source.
	struct Prepared {
		media_format format;
		media_source source;
		char name[B_MEDIA_NAME_LENGTH];
	} prepared;
	prepared.format = format;
	prepared.source = from;
	// Leaves a valid empty name if the hook does not write one.
	memset(prepared.name, 0, sizeof(prepared.name));
	status = CallForResult(producerPort, &prepared,
		[from, to](BMediaNode* node, Prepared& result) {
			return NodeAccess::PrepareToConnect(AsProducer(node), from, to,
				&result.format, &result.source, result.name);
		});
	if (status != B_OK)
		return status;

	media_input input;
	// From here on the format is fixed: the consumer gets prepared.format by value and answers
	// with its input.
	status = CallForResult(consumerPort, &input,
		[prepared, to](BMediaNode* node, media_input& result) {
			return NodeAccess::Connected(AsConsumer(node), prepared.source, to,
				prepared.format, &result);
		});
	// The consumer may answer with another destination than the one asked for. If it failed, or
	// left the destination null, the requested one is used.
	media_destination destination = status == B_OK ? input.destination : to;
	if (destination == media_destination::null)
		destination = to;

	// The producer hears how it ended either way.
	Prepared named = prepared;
	// The consumer's status decides the outcome. The status of the call below is not looked at, so
	// the connection is recorded even if the producer does not answer in time. The call works on a
	// copy, from which only the name is used afterwards.
	status_t connectStatus = status;
	CallForResult(producerPort, &named,
		[connectStatus, destination](BMediaNode* node, Prepared& result) {
			NodeAccess::Connect(AsProducer(node), connectStatus, result.source,
				destination, result.format, result.name);
			return B_OK;
		});
	if (status != B_OK)
		return status;

	// Records the settled ends, which can differ from 'from' and 'to'. A caller that wants to
	// disconnect later should take them from _output and _input.
	Connection connection;
	connection.producer = producerNode->ID();
	connection.consumer = consumerNode->ID();
	connection.source = prepared.source;
	connection.destination = destination;
	connection.format = prepared.format;
	server.AddConnection(connection);

	*_output = media_output();
	// The output is built from the settled values, with the name as the producer left it in its
	// last call.
	_output->node = producerNode->Node();
	_output->source = prepared.source;
	_output->destination = destination;
	_output->format = prepared.format;
	CopyName(_output->name, named.name, sizeof(_output->name));
	*_input = input;
	// The rest of the input, such as its name, is the consumer's own answer. These four fields are
	// overwritten so that both returned ends agree on source, destination and format.
	_input->node = consumerNode->Node();
	_input->source = prepared.source;
	_input->destination = destination;
	_input->format = prepared.format;
	*ioFormat = prepared.format;

	// Sent last, so a watcher that reacts by asking about the connection finds it already
	// recorded. The structures travel as raw bytes.
	BMessage notice(B_MEDIA_CONNECTION_MADE);
	notice.AddData("output", B_RAW_TYPE, _output, sizeof(*_output));
	notice.AddData("input", B_RAW_TYPE, _input, sizeof(*_input));
	notice.AddData("format", B_RAW_TYPE, ioFormat, sizeof(*ioFormat));
	server.Notify(&notice, connection.producer);
	return B_OK;
}


// Takes the connection out of the server's records first, then tells both nodes and the watchers.
// The results of the two node calls are not looked at: once the record is gone, B_OK is returned
// even if a node does not answer.
status_t
BMediaRoster::Disconnect(media_node_id sourceNode, const media_source& source,
	media_node_id destinationNode, const media_destination& destination)
{
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	MediaServer& server = MediaServer::Get();
	NodeReference producer(server.AcquireNode(sourceNode));
	NodeReference consumer(server.AcquireNode(destinationNode));
	if (!producer || !consumer)
		return B_MEDIA_BAD_NODE;
	// Each end must belong to the node given with it, or one node's id could be used to break
	// another node's connection.
	if (producer->ControlPort() != source.port)
		return B_MEDIA_BAD_SOURCE;
	if (consumer->ControlPort() != destination.port)
		return B_MEDIA_BAD_DESTINATION;
	// Acts as the gate: if there is no such connection, neither node hears anything and no notice
	// is sent.
	if (!server.RemoveConnection(source, destination, NULL))
		return B_MEDIA_NOT_CONNECTED;

	// The producer first: it stops sending before the consumer lets go
	// of the buffers it may have lent.
	CallPort(NodeAccess::Port(producer.Get()),
		[source, destination](BMediaNode* node) {
			NodeAccess::Disconnect(AsProducer(node), source, destination);
			return B_OK;
		});
	CallPort(NodeAccess::Port(consumer.Get()),
		[source, destination](BMediaNode* node) {
			NodeAccess::Disconnected(AsConsumer(node), source, destination);
			return B_OK;
		});

	// Goes out under the producer's node id, as the notice in Connect() does.
	BMessage notice(B_MEDIA_CONNECTION_BROKEN);
	notice.AddData("source", B_RAW_TYPE, &source, sizeof(source));
	notice.AddData("destination", B_RAW_TYPE, &destination,
		sizeof(destination));
	server.Notify(&notice, sourceNode);
	return B_OK;
}
