// A plug-in file whose factory list fails: nothing of it is published.
#include <List.h>

#include <TunevarPluginClasses.h>

namespace {

class OrphanFactory : public PluginFactory {
public:
	const char* ID() override { return "test-orphan"; }
};

}	// namespace


extern "C" __attribute__((visibility("default"))) int32
GetPluginFactories(BList* factories)
{
	static OrphanFactory orphan;
	factories->AddItem(&orphan);
	return 1;
}
