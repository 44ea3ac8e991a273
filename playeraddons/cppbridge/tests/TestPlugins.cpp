// Plug-in classes for the adapter's tests. Calls the adapter should make
// are written to a log that the tests read through TestPluginsLog().
#include <List.h>
#include <Message.h>

#include <TunevarPluginClasses.h>
#include <TunevarPlugins.h>

#include <string>

namespace {

std::string sLog;


// Halves the level of the 16-bit audio; offers no float filter, and
// withdraws its settings view
class HalfGainFilter : public FilterPlugin {
public:
	HalfGainFilter() : FilterPlugin(FILTER_WITHDRAWS_CONFIGURE) {}

	int32 Filter(int16* buffer, int32 frames, filter_info* /*info*/) override
	{
		for (int32 i = 0; i < 2 * frames; i++)
			buffer[i] /= 2;
		return 0;
	}

	void FileChange(const char* name, const char* /*path*/) override
	{
		sLog += std::string("file ") + name + ";";
	}

	BView* Configure() override
	{
		sLog += "configure;";
		return NULL;
	}

	void SetConfig(BMessage* settings) override
	{
		if (settings->FindInt32("value", &fValue) != B_OK)
			fValue = 0;
	}

	void GetConfig(BMessage* settings) override
	{
		settings->AddInt32("value", fValue + 1);
	}

private:
	int32 fValue = 0;
};


// Turns the float audio upside down; offers nothing else
class InvertFilter : public FilterPlugin {
public:
	int32 FilterFloat(float** input, float** output, int32 frames,
		filter_info* /*info*/) override
	{
		for (int32 channel = 0; channel < 2; channel++) {
			for (int32 i = 0; i < frames; i++)
				output[channel][i] = -input[channel][i];
		}
		return 0;
	}
};


class NotAFilter : public Plugin {
};


class HalfGainFactory : public PluginFactory {
public:
	const char* ID() override { return "test-halfgain"; }
	const char* Name() override { return "Half gain"; }
	const char* AboutText() override { return "Halves the level."; }
	void About() override { sLog += "about halfgain;"; }

	BView* ConfigureView(BMessage* settings) override
	{
		sLog += "configureview;";
		settings->AddBool("seen", true);
		return NULL;
	}

	Plugin* Create(const char* /*path*/, const char* /*header*/,
		uint32 /*size*/, plugin_info* /*info*/) override
	{
		return new HalfGainFilter;
	}
};


// Leaves About and ConfigureView to the base class
class InvertFactory : public PluginFactory {
public:
	const char* ID() override { return "test-invert"; }
	const char* Name() override { return "Invert"; }

	Plugin* Create(const char*, const char*, uint32, plugin_info*) override
	{
		return new InvertFilter;
	}
};


// Has About and ConfigureView but withdraws both; its filter is the base
// class's, offering nothing
class WithdrawnFactory : public PluginFactory {
public:
	WithdrawnFactory()
		: PluginFactory(FACTORY_WITHDRAWS_ABOUT
			| FACTORY_WITHDRAWS_CONFIGURE_VIEW) {}

	const char* ID() override { return "test-withdrawn"; }
	const char* Name() override { return "Withdrawn"; }
	void About() override { sLog += "about withdrawn;"; }
	BView* ConfigureView(BMessage*) override { return NULL; }

	Plugin* Create(const char*, const char*, uint32, plugin_info*) override
	{
		return new FilterPlugin;
	}
};


class WrongTypeFactory : public PluginFactory {
public:
	const char* ID() override { return "test-wrongtype"; }
	const char* Name() override { return "Wrong type"; }

	Plugin* Create(const char*, const char*, uint32, plugin_info*) override
	{
		return new NotAFilter;
	}
};

}	// namespace


extern "C" __attribute__((visibility("default"))) int32
GetPluginFactories(BList* factories)
{
	static HalfGainFactory halfGain;
	static InvertFactory invert;
	static WithdrawnFactory withdrawn;
	static WrongTypeFactory wrongType;
	factories->AddItem(&halfGain);
	factories->AddItem(&invert);
	factories->AddItem(&withdrawn);
	factories->AddItem(&wrongType);
	return 0;
}


extern "C" __attribute__((visibility("default"))) const char*
TestPluginsLog()
{
	return sLog.c_str();
}
