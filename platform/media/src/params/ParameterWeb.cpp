/*
 * Describes the controls of a media node as a tree of groups and parameters, and passes values
 * between callers and that node. A web owns its top-level groups, and a group owns its subgroups
 * and parameters, so deleting the web frees the whole tree. The values themselves are not kept
 * here: GetValue() and SetValue() find the node through the web's fNode and run the call on that
 * node's port. NodeAccess::CopyWeb() rebuilds a tree for another user, with fNode filled in from
 * its argument.
 */
#include <ParameterWeb.h>

#include <MediaRoster.h>
#include <TypeConstants.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <utility>
#include <vector>

#include "../core/RosterAccess.h"

using namespace BPrivate::media;

const char* const B_GENERIC = "";
const char* const B_MASTER_GAIN = "B_MASTER_GAIN";
const char* const B_GAIN = "B_GAIN";
const char* const B_BALANCE = "B_BALANCE";
const char* const B_FREQUENCY = "B_FREQUENCY";
const char* const B_LEVEL = "B_LEVEL";
const char* const B_MUTE = "B_MUTE";
const char* const B_ENABLE = "B_ENABLE";
const char* const B_INPUT_MUX = "B_INPUT_MUX";
const char* const B_BRIGHTNESS = "B_BRIGHTNESS";
const char* const B_CONTRAST = "B_CONTRAST";
const char* const B_HUE = "B_HUE";
const char* const B_SATURATION = "B_SATURATION";
const char* const B_WEB_PHYSICAL_INPUT = "B_WEB_PHYSICAL_INPUT";
const char* const B_WEB_LOGICAL_INPUT = "B_WEB_LOGICAL_INPUT";
const char* const B_WEB_BUFFER_OUTPUT = "B_WEB_BUFFER_OUTPUT";

namespace {

// These lists hold bare pointers, so dropping a list frees no element; the owner's destructor has
// to delete them first.
typedef std::vector<BParameterGroup*> GroupList;
typedef std::vector<BParameter*> ParameterList;
// Value and label of each choice, in the order added; the position is the index that ItemNameAt()
// and ItemValueAt() take.
typedef std::vector<std::pair<int32, std::string>> ItemList;


// The cast is unchecked: it is right only for a pointer that was made with new GroupList. Passing
// a parameter list would compile and then read the wrong element type.
GroupList*
groups_of(void* list)
{
	return (GroupList*)list;
}


ParameterList*
parameters_of(void* list)
{
	return (ParameterList*)list;
}


// NULL becomes an empty string, so the constructors accept a missing name, kind or unit. The
// memory comes from strdup(), hence free() and not delete in the destructors.
char*
copy_string(const char* text)
{
	return strdup(text != NULL ? text : "");
}

}	// namespace


// #pragma mark - BParameterWeb


BParameterWeb::BParameterWeb()
	:
	fGroups(new GroupList),
	fParameters(new ParameterList)
{
}


// Deleting a top-level group takes its subgroups and parameters with it. The web's own fParameters
// is a flat index of parameters that the groups own, so only the list is deleted; deleting its
// elements too would free them twice.
BParameterWeb::~BParameterWeb()
{
	for (BParameterGroup* group : *groups_of(fGroups))
		delete group;
	delete groups_of(fGroups);
	delete parameters_of(fParameters);
}


media_node
BParameterWeb::Node()
{
	return fNode;
}


// The web keeps ownership, so the returned group lives until the web is deleted. Names are not
// compared, and two groups may share one.
BParameterGroup*
BParameterWeb::MakeGroup(const char* name)
{
	BParameterGroup* group = new BParameterGroup(this, name);
	groups_of(fGroups)->push_back(group);
	return group;
}


int32
BParameterWeb::CountGroups()
{
	return (int32)groups_of(fGroups)->size();
}


BParameterGroup*
BParameterWeb::GroupAt(int32 index)
{
	GroupList* groups = groups_of(fGroups);
	if (index < 0 || index >= (int32)groups->size())
		return NULL;
	return (*groups)[index];
}


// Rebuilds the flat list on each call, since groups can gain parameters without telling the web.
// If group A holds p1 and p2 and a subgroup with p3, and group B holds p4, the list is p1, p2, p3,
// p4 and the count is 4.
int32
BParameterWeb::CountParameters()
{
	ParameterList* all = parameters_of(fParameters);
	all->clear();
	for (BParameterGroup* group : *groups_of(fGroups))
		_CollectParameters(group);
	return (int32)all->size();
}


BParameter*
BParameterWeb::ParameterAt(int32 index)
{
	// CountParameters() does more than check the bound: it refreshes the list that is indexed
	// below. Without it the index would apply to the tree as it was at an earlier call. The price
	// is a walk of the tree for each lookup.
	if (index < 0 || index >= CountParameters())
		return NULL;
	return (*parameters_of(fParameters))[index];
}


// Appends a group's own parameters, then those of its subgroups, depth first. It does not clear
// the list, as it calls itself; the caller clears it once beforehand.
void
BParameterWeb::_CollectParameters(BParameterGroup* group)
{
	ParameterList* all = parameters_of(fParameters);
	for (BParameter* parameter : *parameters_of(group->fParameters))
		all->push_back(parameter);
	for (BParameterGroup* child : *groups_of(group->fGroups))
		_CollectParameters(child);
}


// #pragma mark - BParameterGroup


BParameterGroup::BParameterGroup(BParameterWeb* web, const char* name)
	:
	fWeb(web),
	fName(copy_string(name)),
	fGroups(new GroupList),
	fParameters(new ParameterList)
{
}


// Recurses through the subgroups. The elements have to go before the lists that hold them, and
// pointers handed out by the Make methods or ParameterAt() end here.
BParameterGroup::~BParameterGroup()
{
	for (BParameter* parameter : *parameters_of(fParameters))
		delete parameter;
	for (BParameterGroup* group : *groups_of(fGroups))
		delete group;
	delete parameters_of(fParameters);
	delete groups_of(fGroups);
	free(fName);
}


BParameterWeb*
BParameterGroup::Web() const
{
	return fWeb;
}


const char*
BParameterGroup::Name() const
{
	return fName;
}


// The subgroup gets the same web as its parent, so a parameter at any depth can find the node
// through it.
BParameterGroup*
BParameterGroup::MakeGroup(const char* name)
{
	BParameterGroup* group = new BParameterGroup(fWeb, name);
	groups_of(fGroups)->push_back(group);
	return group;
}


BNullParameter*
BParameterGroup::MakeNullParameter(int32 id, media_type type,
	const char* name, const char* kind)
{
	BNullParameter* parameter = new BNullParameter(id, type, fWeb, name,
		kind);
	// The BParameter constructor leaves fGroup NULL, so each Make method sets it before listing
	// the parameter. The group owns the parameter from here on; ids are not checked for
	// duplicates.
	parameter->fGroup = this;
	parameters_of(fParameters)->push_back(parameter);
	return parameter;
}


// Minimum, maximum and stepping are stored as given. They describe the range to callers;
// SetValue() does not clamp to them.
BContinuousParameter*
BParameterGroup::MakeContinuousParameter(int32 id, media_type type,
	const char* name, const char* kind, const char* unit, float minimum,
	float maximum, float stepping)
{
	BContinuousParameter* parameter = new BContinuousParameter(id, type, fWeb,
		name, kind, unit, minimum, maximum, stepping);
	parameter->fGroup = this;
	parameters_of(fParameters)->push_back(parameter);
	return parameter;
}


BDiscreteParameter*
BParameterGroup::MakeDiscreteParameter(int32 id, media_type type,
	const char* name, const char* kind)
{
	BDiscreteParameter* parameter = new BDiscreteParameter(id, type, fWeb,
		name, kind);
	parameter->fGroup = this;
	parameters_of(fParameters)->push_back(parameter);
	return parameter;
}


int32
BParameterGroup::CountParameters()
{
	return (int32)parameters_of(fParameters)->size();
}


BParameter*
BParameterGroup::ParameterAt(int32 index)
{
	ParameterList* parameters = parameters_of(fParameters);
	if (index < 0 || index >= (int32)parameters->size())
		return NULL;
	return (*parameters)[index];
}


int32
BParameterGroup::CountGroups()
{
	return (int32)groups_of(fGroups)->size();
}


BParameterGroup*
BParameterGroup::GroupAt(int32 index)
{
	GroupList* groups = groups_of(fGroups);
	if (index < 0 || index >= (int32)groups->size())
		return NULL;
	return (*groups)[index];
}


// #pragma mark - BParameter


BParameter::BParameter(int32 id, media_type mediaType,
	media_parameter_type type, BParameterWeb* web, const char* name,
	const char* kind, const char* unit)
	:
	fID(id),
	fMediaType(mediaType),
	fType(type),
	fWeb(web),
	fGroup(NULL),
	fName(copy_string(name)),
	fKind(copy_string(kind)),
	fUnit(copy_string(unit)),
	fChannels(1)
{
}


BParameter::~BParameter()
{
	free(fName);
	free(fKind);
	free(fUnit);
}


BParameter::media_parameter_type
BParameter::Type() const
{
	return fType;
}


BParameterWeb*
BParameter::Web() const
{
	return fWeb;
}


BParameterGroup*
BParameter::Group() const
{
	return fGroup;
}


const char*
BParameter::Name() const
{
	return fName;
}


const char*
BParameter::Kind() const
{
	return fKind;
}


const char*
BParameter::Unit() const
{
	return fUnit;
}


int32
BParameter::ID() const
{
	return fID;
}


media_type
BParameter::MediaType() const
{
	return fMediaType;
}


int32
BParameter::CountChannels()
{
	return fChannels;
}


// Zero and negative counts are ignored, so the count stays at least 1, the constructor's value.
void
BParameter::SetChannelCount(int32 count)
{
	if (count > 0)
		fChannels = count;
}


// On entry *ioSize is the room in buffer, on success the size of the value. With room for 16 bytes
// and a node that answers with one float, 4 bytes are copied and *ioSize becomes 4. On an error
// buffer, *ioSize and *_when are left as they were.
status_t
BParameter::GetValue(void* buffer, size_t* ioSize, bigtime_t* _when)
{
	if (buffer == NULL || ioSize == NULL)
		return B_BAD_VALUE;
	if (fType == B_NULL_PARAMETER)
		return B_NOT_ALLOWED;
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	NodeReference node(MediaServer::Get().AcquireNode(fWeb->Node().node));
	// The id in the web may no longer lead to a node, or the node may not be a controllable one;
	// both give the same error.
	if (!node || AsControllable(node.Get()) == NULL)
		return B_MEDIA_BAD_NODE;

	// The node's answer is gathered here and copied out only once it has succeeded and been
	// measured, which keeps a failed call from touching the caller's buffer.
	struct Answer {
		std::vector<uint8> value;
		size_t size = 0;
		bigtime_t when = 0;
	} answer;
	answer.value.resize(*ioSize);
	answer.size = *ioSize;
	// Copied to a local so that the function run for the node captures the number and not this
	// parameter.
	int32 id = fID;
	status = CallForResult(NodeAccess::Port(node.Get()), &answer,
		[id](BMediaNode* target, Answer& result) {
			return NodeAccess::GetParameterValue(AsControllable(target), id,
				&result.when, result.value.data(), &result.size);
		});
	if (status != B_OK)
		return status;
	// A size above the room offered means the value did not fit. This has to be tested before
	// memcpy(), which would otherwise run past both buffers.
	if (answer.size > *ioSize)
		return B_NO_MEMORY;
	memcpy(buffer, answer.value.data(), answer.size);
	*ioSize = answer.size;
	if (_when != NULL)
		*_when = answer.when;
	return B_OK;
}


// Checks the value, finds the node and hands the change to its port. The function run there
// returns B_OK once it has made the call, so the status tells of delivery and not of what the node
// did with the value.
status_t
BParameter::SetValue(const void* buffer, size_t size, bigtime_t when)
{
	if (buffer == NULL || size == 0)
		return B_BAD_VALUE;
	if (fType == B_NULL_PARAMETER)
		return B_NOT_ALLOWED;
	// A lower bound only: a float needs 4 bytes, so 2 are refused, while 8 bytes holding the
	// floats of two channels pass.
	if ((fType == B_DISCRETE_PARAMETER && size < sizeof(int32))
		|| (fType == B_CONTINUOUS_PARAMETER && size < sizeof(float)))
		return B_BAD_VALUE;
	status_t status = ServerReady();
	if (status != B_OK)
		return status;
	NodeReference node(MediaServer::Get().AcquireNode(fWeb->Node().node));
	if (!node || AsControllable(node.Get()) == NULL)
		return B_MEDIA_BAD_NODE;

	// The bytes are copied, and the function sent to the port captures that copy, so it does not
	// depend on the caller's buffer.
	std::vector<uint8> value((const uint8*)buffer, (const uint8*)buffer + size);
	int32 id = fID;
	return CallPort(NodeAccess::Port(node.Get()),
		[id, when, value](BMediaNode* target) {
			NodeAccess::SetParameterValue(AsControllable(target), id, when,
				value.data(), value.size());
			return B_OK;
		});
}


// #pragma mark - BContinuousParameter


BContinuousParameter::BContinuousParameter(int32 id, media_type mediaType,
	BParameterWeb* web, const char* name, const char* kind, const char* unit,
	float minimum, float maximum, float stepping)
	:
	BParameter(id, mediaType, B_CONTINUOUS_PARAMETER, web, name, kind, unit),
	fMinimum(minimum),
	fMaximum(maximum),
	fStepping(stepping)
{
}


type_code
BContinuousParameter::ValueType()
{
	return B_FLOAT_TYPE;
}


float
BContinuousParameter::MinValue()
{
	return fMinimum;
}


float
BContinuousParameter::MaxValue()
{
	return fMaximum;
}


float
BContinuousParameter::ValueStep()
{
	return fStepping;
}


// The copy is tied to the given web and has no group until NodeAccess::AddParameter() gives it
// one. CountChannels() is not const though it changes nothing, hence the cast.
BParameter*
BContinuousParameter::_Clone(BParameterWeb* web) const
{
	BContinuousParameter* copy = new BContinuousParameter(ID(), MediaType(),
		web, Name(), Kind(), Unit(), fMinimum, fMaximum, fStepping);
	copy->SetChannelCount(const_cast<BContinuousParameter*>(this)
		->CountChannels());
	return copy;
}


// #pragma mark - BDiscreteParameter


BDiscreteParameter::BDiscreteParameter(int32 id, media_type mediaType,
	BParameterWeb* web, const char* name, const char* kind)
	:
	BParameter(id, mediaType, B_DISCRETE_PARAMETER, web, name, kind, NULL),
	fItems(new ItemList)
{
}


BDiscreteParameter::~BDiscreteParameter()
{
	delete (ItemList*)fItems;
}


type_code
BDiscreteParameter::ValueType()
{
	return B_INT32_TYPE;
}


int32
BDiscreteParameter::CountItems()
{
	return (int32)((ItemList*)fItems)->size();
}


// The pointer leads into the stored item, so it is good only until AddItem() or MakeEmpty()
// changes the list.
const char*
BDiscreteParameter::ItemNameAt(int32 index)
{
	ItemList* items = (ItemList*)fItems;
	if (index < 0 || index >= (int32)items->size())
		return NULL;
	return (*items)[index].second.c_str();
}


// Out of range gives 0, which may also be an item's real value; compare the index with
// CountItems() to tell them apart. After AddItem(10, "Line") and AddItem(20, "Mic"), index 1 gives
// 20.
int32
BDiscreteParameter::ItemValueAt(int32 index)
{
	ItemList* items = (ItemList*)fItems;
	if (index < 0 || index >= (int32)items->size())
		return 0;
	return (*items)[index].first;
}


// The name is copied. Neither values nor names are checked for duplicates.
status_t
BDiscreteParameter::AddItem(int32 value, const char* name)
{
	if (name == NULL)
		return B_BAD_VALUE;
	((ItemList*)fItems)->emplace_back(value, name);
	return B_OK;
}


void
BDiscreteParameter::MakeEmpty()
{
	((ItemList*)fItems)->clear();
}


// The item list is copied by value, so later changes to either parameter's items do not show in
// the other.
BParameter*
BDiscreteParameter::_Clone(BParameterWeb* web) const
{
	BDiscreteParameter* copy = new BDiscreteParameter(ID(), MediaType(), web,
		Name(), Kind());
	*(ItemList*)copy->fItems = *(ItemList*)fItems;
	copy->SetChannelCount(const_cast<BDiscreteParameter*>(this)
		->CountChannels());
	return copy;
}


// #pragma mark - BNullParameter


BNullParameter::BNullParameter(int32 id, media_type mediaType,
	BParameterWeb* web, const char* name, const char* kind)
	:
	BParameter(id, mediaType, B_NULL_PARAMETER, web, name, kind, NULL)
{
}


// No type, in keeping with GetValue() and SetValue(), which refuse a null parameter.
type_code
BNullParameter::ValueType()
{
	return 0;
}


BParameter*
BNullParameter::_Clone(BParameterWeb* web) const
{
	return new BNullParameter(ID(), MediaType(), web, Name(), Kind());
}


// #pragma mark - Copies for the roster's callers


namespace {

// Copies one level and then calls itself for each subgroup. Going by index keeps the order, so
// ParameterAt() finds the same parameter at the same place in both webs. The group "to" has to
// belong to "web".
void
copy_group(BParameterGroup* from, BParameterGroup* to, BParameterWeb* web)
{
	for (int32 i = 0; i < from->CountParameters(); i++) {
		BParameter* parameter = NodeAccess::CloneParameter(
			from->ParameterAt(i), web);
		NodeAccess::AddParameter(to, parameter);
	}
	for (int32 i = 0; i < from->CountGroups(); i++) {
		BParameterGroup* child = from->GroupAt(i);
		copy_group(child, to->MakeGroup(child->Name()), web);
	}
}

}	// namespace


// Builds a separate tree that shares no groups or parameters with the source, so either web can be
// deleted first. No pointer to the copy is kept here.
BParameterWeb*
NodeAccess::CopyWeb(BParameterWeb* web, const media_node& node)
{
	BParameterWeb* copy = new BParameterWeb;
	copy->fNode = node;
	for (int32 i = 0; i < web->CountGroups(); i++) {
		BParameterGroup* group = web->GroupAt(i);
		copy_group(group, copy->MakeGroup(group->Name()), copy);
	}
	return copy;
}


BParameter*
NodeAccess::CloneParameter(BParameter* parameter, BParameterWeb* web)
{
	return parameter->_Clone(web);
}


// Does for a finished parameter what the Make methods do for a new one: sets the way back to the
// group and hands over ownership. A parameter already in a group must not be added again, as both
// would delete it.
void
NodeAccess::AddParameter(BParameterGroup* group, BParameter* parameter)
{
	parameter->fGroup = group;
	parameters_of(group->fParameters)->push_back(parameter);
}
