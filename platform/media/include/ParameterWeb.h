// The parameters of a controllable node: a web of groups holding
// parameters (and further groups), each parameter with an id that is
// unique in its node. A web from the roster reaches its node's values.
#ifndef _PARAMETER_WEB_H
#define _PARAMETER_WEB_H

#include <MediaDefs.h>

// Kinds of parameter
extern const char* const B_GENERIC;
// Nothing here promises that Kind() returns the very pointer of one of these constants, so compare
// kinds by their text, not by address.
extern const char* const B_MASTER_GAIN;
extern const char* const B_GAIN;
extern const char* const B_BALANCE;
extern const char* const B_FREQUENCY;
extern const char* const B_LEVEL;
extern const char* const B_MUTE;
extern const char* const B_ENABLE;
extern const char* const B_INPUT_MUX;
extern const char* const B_BRIGHTNESS;
extern const char* const B_CONTRAST;
extern const char* const B_HUE;
extern const char* const B_SATURATION;
extern const char* const B_WEB_PHYSICAL_INPUT;
extern const char* const B_WEB_LOGICAL_INPUT;
extern const char* const B_WEB_BUFFER_OUTPUT;

class BContinuousParameter;
class BDiscreteParameter;
class BNullParameter;
class BParameter;
class BParameterGroup;

namespace BPrivate {
namespace media {
	class NodeAccess;
}
}

// Root of the tree. A web makes groups only and a group makes the parameters, so a parameter is
// never added to the web directly. Copying is deleted because groups and parameters point back to
// their web.
class BParameterWeb {
public:
								BParameterWeb();
								~BParameterWeb();

			media_node			Node();

			BParameterGroup*	MakeGroup(const char* name);

			int32				CountGroups();
			BParameterGroup*	GroupAt(int32 index);
	// Every parameter of the web, groups and sub-groups in order.
			int32				CountParameters();
			BParameter*			ParameterAt(int32 index);

private:
	friend class BPrivate::media::NodeAccess;
	friend class BParameterGroup;
	friend class BParameter;

								BParameterWeb(const BParameterWeb&) = delete;
			BParameterWeb&		operator=(const BParameterWeb&) = delete;

			// Takes the group as an argument because groups nest while the web's index is flat:
			// with two parameters in a group and one in its sub-group, the web counts 3.
			void				_CollectParameters(BParameterGroup* group);

			media_node			fNode;
			// Untyped, so users of the header need not know the container. The implementation has
			// to cast back to the same type at each use, deletion included.
			void*				fGroups;
			void*				fParameters;
};

// Constructor and destructor are private: code outside the friends can neither create a group on
// its own nor delete one it got from GroupAt().
class BParameterGroup {
public:
			BParameterWeb*		Web() const;
			const char*			Name() const;

			BParameterGroup*	MakeGroup(const char* name);
			BNullParameter*		MakeNullParameter(int32 id, media_type type,
									const char* name, const char* kind);
			BContinuousParameter* MakeContinuousParameter(int32 id,
									media_type type, const char* name,
									const char* kind, const char* unit,
									float minimum, float maximum,
									float stepping);
			BDiscreteParameter*	MakeDiscreteParameter(int32 id,
									media_type type, const char* name,
									const char* kind);

			int32				CountParameters();
			BParameter*			ParameterAt(int32 index);
			int32				CountGroups();
			BParameterGroup*	GroupAt(int32 index);

private:
	friend class BParameterWeb;
	friend class BPrivate::media::NodeAccess;

								BParameterGroup(BParameterWeb* web,
									const char* name);
								~BParameterGroup();
								BParameterGroup(const BParameterGroup&)
									= delete;
			BParameterGroup&	operator=(const BParameterGroup&) = delete;

			BParameterWeb*		fWeb;
			char*				fName;
			void*				fGroups;
			void*				fParameters;
};

// What the kinds of parameter share. ValueType() and _Clone() are pure virtual, so a parameter is
// always of a derived class; Type() tells which one before a cast.
class BParameter {
public:
	enum media_parameter_type {
		B_NULL_PARAMETER,
		B_DISCRETE_PARAMETER,
		B_CONTINUOUS_PARAMETER
	};

			media_parameter_type Type() const;
			BParameterWeb*		Web() const;
			BParameterGroup*	Group() const;
			const char*			Name() const;
			const char*			Kind() const;
			const char*			Unit() const;
			int32				ID() const;
			media_type			MediaType() const;

	// B_INT32_TYPE for discrete, B_FLOAT_TYPE for continuous parameters.
	virtual	type_code			ValueType() = 0;
			int32				CountChannels();
			void				SetChannelCount(int32 count);

	// The node's current value; size is the room in buffer, then the
	// bytes written.
			status_t			GetValue(void* buffer, size_t* ioSize,
									bigtime_t* _when);
	// Asks the node to take the value at performance time when; returns
	// once the node has been given it.
			status_t			SetValue(const void* buffer, size_t size,
									bigtime_t when);

	// Virtual because parameters are handled as BParameter pointers, and a discrete one has items
	// of its own to free.
	virtual						~BParameter();

protected:
								// There is no argument for the group, so fGroup has to be filled
								// in separately by whoever adds the parameter to one;
								// BParameterGroup is a friend and can do so.
								BParameter(int32 id, media_type mediaType,
									media_parameter_type type,
									BParameterWeb* web, const char* name,
									const char* kind, const char* unit);

private:
	friend class BParameterGroup;
	friend class BPrivate::media::NodeAccess;

	// NodeAccess is a friend of this class but not of the derived ones, whose constructors are
	// private. This virtual lets it copy a parameter into another web without knowing the kind.
	virtual	BParameter*			_Clone(BParameterWeb* web) const = 0;

								BParameter(const BParameter&) = delete;
			BParameter&			operator=(const BParameter&) = delete;

			int32				fID;
			media_type			fMediaType;
			media_parameter_type fType;
			BParameterWeb*		fWeb;
			BParameterGroup*	fGroup;
			char*				fName;
			char*				fKind;
			// Only the continuous constructor takes a unit; the discrete and null ones have no
			// argument for it.
			char*				fUnit;
			int32				fChannels;
};

class BContinuousParameter : public BParameter {
public:
	enum response {
		B_UNKNOWN = 0,
		B_LINEAR,
		B_POLYNOMIAL,
		B_EXPONENTIAL,
		B_LOGARITHMIC
	};

	virtual	type_code			ValueType();

			float				MinValue();
			float				MaxValue();
			float				ValueStep();

private:
	friend class BParameterGroup;

								BContinuousParameter(int32 id,
									media_type mediaType, BParameterWeb* web,
									const char* name, const char* kind,
									const char* unit, float minimum,
									float maximum, float stepping);

	virtual	BParameter*			_Clone(BParameterWeb* web) const;

			// The range is kept as float, the same type that ValueType() announces for the values
			// of this kind.
			float				fMinimum;
			float				fMaximum;
			float				fStepping;
};

class BDiscreteParameter : public BParameter {
public:
	// Needed because fItems is a void pointer: it must be cast to its real type before it can be
	// deleted.
	virtual						~BDiscreteParameter();
	virtual	type_code			ValueType();

			int32				CountItems();
			const char*			ItemNameAt(int32 index);
			// The index only counts through the items. The value is the number given to AddItem(),
			// and need not equal the index.
			int32				ItemValueAt(int32 index);
			status_t			AddItem(int32 value, const char* name);
			void				MakeEmpty();

private:
	friend class BParameterGroup;

								BDiscreteParameter(int32 id,
									media_type mediaType, BParameterWeb* web,
									const char* name, const char* kind);

	virtual	BParameter*			_Clone(BParameterWeb* web) const;

			void*				fItems;
};

// Has neither a range nor items, just the name and kind that a label needs.
class BNullParameter : public BParameter {
public:
	virtual	type_code			ValueType();

private:
	friend class BParameterGroup;

								BNullParameter(int32 id, media_type mediaType,
									BParameterWeb* web, const char* name,
									const char* kind);

	virtual	BParameter*			_Clone(BParameterWeb* web) const;
};

#endif
