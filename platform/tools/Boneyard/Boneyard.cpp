// Boneyard: the network preferences window. It shows the host name and,
// for each interface of "/etc/network.conf", how it is configured; the
// settings themselves are changed by the control panel, which starts it.
// Closing the window ends the program.
#include <Application.h>
#include <File.h>
#include <StringView.h>
#include <Window.h>

#include <stdio.h>
#include <string.h>

#include <map>
#include <string>
#include <vector>


static const char* const kSignature = "application/x-vnd.Be-BONE";
static const char* const kConfiguration = "/etc/network.conf";
static const off_t kMaxConfiguration = 64 * 1024;
static const float kLineHeight = 18;


// KEY="VALUE" lines of the configuration file, in their order.
static std::vector<std::pair<std::string, std::string>>
ReadSettings()
{
	std::vector<std::pair<std::string, std::string>> settings;
	BFile file(kConfiguration, B_READ_ONLY);
	off_t size = 0;
	// An unreadable or oversized file gives an empty list, which the window shows as no host name
	// and no interfaces.
	if (file.InitCheck() != B_OK || file.GetSize(&size) != B_OK
		|| size > kMaxConfiguration) {
		return settings;
	}
	std::string text((size_t)size, '\0');
	ssize_t read = file.Read(&text[0], (size_t)size);
	if (read < 0)
		return settings;
	text.resize((size_t)read);

	size_t start = 0;
	while (start < text.size()) {
		size_t end = text.find('\n', start);
		if (end == std::string::npos)
			end = text.size();
		std::string line = text.substr(start, end - start);
		start = end + 1;
		// For HOSTNAME="box" the match is at 8, the value starts at 10 and the closing quote is at
		// 13, which leaves three characters. Text after that quote is dropped, and a line without
		// one is skipped.
		size_t equals = line.find("=\"");
		if (line.empty() || line[0] == '#' || equals == std::string::npos)
			continue;
		size_t close = line.find('"', equals + 2);
		if (close == std::string::npos)
			continue;
		settings.push_back({ line.substr(0, equals),
			line.substr(equals + 2, close - equals - 2) });
	}
	return settings;
}


// One line of text for each interface: "name: type address/mask via gw".
static std::vector<std::string>
DescribeInterfaces()
{
	std::vector<std::pair<std::string, std::string>> settings = ReadSettings();
	// The map sorts by name, so this list keeps the order in which the file first mentions each
	// interface.
	std::vector<std::string> names;
	std::map<std::string, std::map<std::string, std::string>> interfaces;
	std::string host;
	static const char* const kSuffixes[] = { "_DEV", "_TYPE", "_IP_ADDR",
		"_IP_MASK", "_IP_GW" };
	for (const auto& [key, value] : settings) {
		if (key == "HOSTNAME") {
			host = value;
			continue;
		}
		if (key.compare(0, 3, "IF_") != 0)
			continue;
		for (const char* suffix : kSuffixes) {
			size_t length = strlen(suffix);
			// The size test comes first: it keeps the subtraction from wrapping below zero and
			// turns away a key with no name, such as IF__DEV.
			if (key.size() <= 3 + length
				|| key.compare(key.size() - length, length, suffix) != 0) {
				continue;
			}
			// IF_eth0_IP_ADDR has 15 characters; without 3 in front and 8 behind, the 4 of eth0
			// remain.
			std::string name = key.substr(3, key.size() - 3 - length);
			if (interfaces.find(name) == interfaces.end())
				names.push_back(name);
			// A key given twice keeps its later value.
			interfaces[name][suffix] = value;
			break;
		}
	}

	std::vector<std::string> lines;
	lines.push_back("Host name: " + (host.empty() ? "(none)" : host));
	if (names.empty())
		lines.push_back("No interfaces are configured.");
	for (const std::string& name : names) {
		// Looking up a missing key adds an empty string, so absent and empty settings read the
		// same; this needs a non-const map.
		std::map<std::string, std::string>& keys = interfaces[name];
		std::string line = name + ": " + (keys["_TYPE"].empty()
			? "(no type)" : keys["_TYPE"]);
		if (!keys["_IP_ADDR"].empty())
			line += " " + keys["_IP_ADDR"] + "/" + keys["_IP_MASK"];
		if (!keys["_IP_GW"].empty())
			line += " via " + keys["_IP_GW"];
		lines.push_back(line);
	}
	return lines;
}


class BoneyardWindow : public BWindow {
public:
	// The height grows with the text: two lines give 66, made of 10 above, 36 of text and 20
	// below.
	BoneyardWindow(const std::vector<std::string>& lines)
		:
		BWindow(BRect(100, 100, 460, 130 + kLineHeight * lines.size()),
			"Network", B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE)
	{
		BView* background = new BView(Bounds(), "background",
			B_FOLLOW_ALL_SIDES, B_WILL_DRAW);
		background->SetViewColor(ui_color(B_PANEL_BACKGROUND_COLOR));
		AddChild(background);
		BRect frame(10, 10, Bounds().right - 10, 10 + kLineHeight);
		for (const std::string& line : lines) {
			background->AddChild(new BStringView(frame, "", line.c_str()));
			frame.OffsetBy(0, kLineHeight);
		}
	}

	bool QuitRequested() override
	{
		// Closing the window would not end the application by itself, so it is told to quit;
		// returning true lets the window go too.
		be_app->PostMessage(B_QUIT_REQUESTED);
		return true;
	}
};


int
main(int argc, char** argv)
{
	if (argc > 1) {
		fprintf(stderr, "usage: %s\n", argv[0]);
		return 64;
	}
	BApplication application(kSignature);
	if (application.InitCheck() != B_OK) {
		fprintf(stderr, "Boneyard: cannot start: %s\n",
			strerror(application.InitCheck()));
		return 1;
	}
	// The application object must exist before a window is made. The settings are read once, here,
	// so later changes to the file do not appear in an open window.
	BWindow* window = new BoneyardWindow(DescribeInterfaces());
	window->Show();
	application.Run();
	return 0;
}
