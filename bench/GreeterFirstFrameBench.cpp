// How long the login window takes from its program's start to its first
// frame on the screen, for one or more builds of the login window taken in
// turn (so that a change in the machine's load falls on each alike).
//
//	VORNIX_BUILD_DIR=<a whole build tree> greeter_first_frame_bench
//		[--runs N] [--server <login server>]
//		<label>=<login window> [--running] ...
//
// The root is made from VORNIX_BUILD_DIR with one user; --server puts
// another build's login server in it. Before each run the login window under
// test is put in the root in place of the installed one and no login server
// runs, so that the window finds none and starts it as it would at boot;
// with --running after it, the server is started first and the window
// finds it running (what a window that waits for nothing takes).
// The program is started on a private Xvfb display and the screen is read
// every 200 us until the login panel shows its colour at three points far
// apart: the time from the spawn to then is the run's. The window and the
// server it started are ended before the next run.
// Each round of runs starts with the floors, small X programs of ours that
// cover the screen in the panel's colour and do nothing else: the floor
// (greeter_first_frame_floor) has the server fill its window; the drawn
// floor (greeter_first_frame_drawn_floor) writes the pixels of its window
// itself and puts them, as every window of the system does. Every build's
// median is also given as a multiple of each floor's.
#include <Messenger.h>
#include <OS.h>
#include <Roster.h>

#include <Command.h>
#include <TempRoot.h>
#include <XSession.h>
#include <XvfbServer.h>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const char* const kGreeterSignature = "application/x-vnd.Vorn-greeter";
const char* const kServerSignature = "application/x-vnd.Vorn-Server";
const char* const kInstalledGreeter = "/boot/beos/system/servers/greeter";
const char* const kInstalledServer = "/boot/beos/system/servers/Vorn-Server";
// The login panel's colour, and points of it far apart on a 1024x768 screen
const unsigned long kPanelColor = 0xa19687;
const int kPanelPoints[][2] = {{211, 264}, {811, 264}, {300, 612}};
const bigtime_t kFrameTimeout = 20000000;

struct Build {
	std::string label;
	std::string greeter;
	// The login server runs before the start, as when the window is shown
	// again after a session
	bool serverRunning = false;
	std::vector<double> times;	// ms
};


// Asks the login server to quit, then kills it; true once it is gone.
bool
EndServer()
{
	team_id team = be_roster->TeamFor(kServerSignature);
	if (team < 0)
		return true;
	BMessenger(kServerSignature, team).SendMessage(B_QUIT_REQUESTED);
	if (vxtest::WaitFor([&] { return kill(team, 0) != 0; }, 10000))
		return true;
	kill(team, SIGKILL);
	return vxtest::WaitFor([&] { return kill(team, 0) != 0; }, 5000);
}


// The password is the first line of the tool's input, from a file
bool
AddUser(const vxtest::TempRoot& root, const std::string& name)
{
	std::string passwordFile = root.HostPath("/boot/var/tmp/bench-password");
	FILE* file = fopen(passwordFile.c_str(), "w");
	if (file == NULL)
		return false;
	fputs("bench-pass\n", file);
	fclose(file);
	std::string program = vxtest::BuildBinDir() + "/vornix-adduser";
	char* argv[] = {program.data(), const_cast<char*>(name.c_str()), NULL};
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, passwordFile.c_str(),
		O_RDONLY, 0);
	pid_t pid;
	int spawned = posix_spawn(&pid, program.c_str(), &actions, NULL, argv,
		environ);
	posix_spawn_file_actions_destroy(&actions);
	int status;
	return spawned == 0 && waitpid(pid, &status, 0) == pid
		&& WIFEXITED(status) && WEXITSTATUS(status) == 0;
}


bool
PanelShows(vxtest::XSession& screen)
{
	for (const auto& point : kPanelPoints) {
		if (screen.Pixel(point[0], point[1]) != kPanelColor)
			return false;
	}
	return true;
}


// Starts the program on the display; the time from the spawn until the
// panel's colour shows, in ms, or -1 (the program ended first, or the time
// ran out). *pid is the program's, -1 once it has ended.
double
Spawn(const std::string& program, const std::vector<std::string>& arguments,
	const std::string& display, vxtest::XSession& screen, pid_t* pid)
{
	vxtest::Environment environment({"DISPLAY=" + display,
		"VORNIX_HEADLESS="});
	std::vector<char*> argv;
	argv.push_back(const_cast<char*>(program.c_str()));
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
	posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
	bigtime_t start = system_time();
	int spawned = posix_spawn(pid, program.c_str(), &actions, NULL,
		argv.data(), environment.Variables());
	posix_spawn_file_actions_destroy(&actions);
	if (spawned != 0) {
		*pid = -1;
		return -1;
	}

	while (system_time() - start < kFrameTimeout) {
		if (PanelShows(screen))
			return (system_time() - start) / 1000.0;
		if (waitpid(*pid, NULL, WNOHANG) == *pid) {
			*pid = -1;
			break;
		}
		snooze(200);
	}
	return -1;
}


// One start of a floor: an X program of ours that only covers the screen
// in the panel's colour.
double
FloorFrame(const char* program, const std::string& display,
	vxtest::XSession& screen)
{
	char color[16];
	snprintf(color, sizeof(color), "%06lx", kPanelColor);
	pid_t pid;
	double result = Spawn(vxtest::BuildBinDir() + "/" + program, {color},
		display, screen, &pid);
	if (pid > 0) {
		kill(pid, SIGTERM);
		waitpid(pid, NULL, 0);
	}
	vxtest::WaitFor([&] { return !PanelShows(screen); }, 5000);
	return result;
}


// One start of the login window; the time to its first frame in ms, or
// -1.
double
FirstFrame(const vxtest::TempRoot& root, const std::string& display,
	vxtest::XSession& screen, const Build& build)
{
	if (!EndServer()) {
		fprintf(stderr, "the login server does not end\n");
		return -1;
	}
	// Copied beside the installed one and moved over it: the program of
	// the last run may still be on its way out
	std::error_code error;
	std::string installed = root.HostPath(kInstalledGreeter);
	fs::copy_file(build.greeter, installed + ".new",
		fs::copy_options::overwrite_existing, error);
	if (!error)
		fs::rename(installed + ".new", installed, error);
	if (error) {
		fprintf(stderr, "cannot install %s: %s\n", build.greeter.c_str(),
			error.message().c_str());
		return -1;
	}
	if (build.serverRunning) {
		status_t status = be_roster->Launch(kServerSignature);
		if ((status != B_OK && status != B_ALREADY_RUNNING)
			|| !vxtest::WaitFor([] {
				return be_roster->IsRunning(kServerSignature); })) {
			fprintf(stderr, "the login server did not start: %s\n",
				strerror(status));
			return -1;
		}
	}
	if (PanelShows(screen)) {
		fprintf(stderr, "the screen shows the panel before the start\n");
		return -1;
	}

	pid_t pid;
	double result = Spawn(root.HostPath(kInstalledGreeter), {}, display,
		screen, &pid);
	// The window, then the server it started (it may still be starting)
	if (pid > 0) {
		BMessenger(kGreeterSignature, pid).SendMessage(B_QUIT_REQUESTED);
		if (!vxtest::WaitFor([&] { return waitpid(pid, NULL, WNOHANG) == pid; },
				10000)) {
			kill(pid, SIGKILL);
			waitpid(pid, NULL, 0);
		}
	}
	vxtest::WaitFor([&] { return be_roster->IsRunning(kServerSignature); },
		1000);
	EndServer();
	vxtest::WaitFor([&] { return !PanelShows(screen); }, 5000);
	return result;
}


double
Median(std::vector<double> values)
{
	std::sort(values.begin(), values.end());
	size_t middle = values.size() / 2;
	return values.size() % 2 == 1 ? values[middle]
		: (values[middle - 1] + values[middle]) / 2;
}

}	// namespace


int
main(int argc, char** argv)
{
	int runs = 11;
	std::string server;
	std::vector<Build> builds;
	for (int i = 1; i < argc; i++) {
		std::string argument = argv[i];
		if (argument == "--runs" && i + 1 < argc)
			runs = atoi(argv[++i]);
		else if (argument == "--server" && i + 1 < argc)
			server = argv[++i];
		else if (argument.find('=') != std::string::npos) {
			size_t equals = argument.find('=');
			Build build;
			build.label = argument.substr(0, equals);
			build.greeter = fs::absolute(argument.substr(equals + 1)).string();
			builds.push_back(build);
		} else if (argument == "--running" && !builds.empty())
			builds.back().serverRunning = true;
		else {
			fprintf(stderr, "usage: %s [--runs N] [--server PATH]"
				" LABEL=GREETER [--running]...\n", argv[0]);
			return 2;
		}
	}
	if (builds.empty() || runs < 1) {
		fprintf(stderr, "usage: %s [--runs N] [--server PATH]"
			" LABEL=GREETER...\n", argv[0]);
		return 2;
	}
	if (!vxtest::XvfbServer::IsInstalled()) {
		fprintf(stderr, "Xvfb is needed: scripts/install-deps\n");
		return 1;
	}

	vxtest::TempRoot root;
	std::string output;
	if (!vxtest::MakeRoot(root.Path(), &output)) {
		fprintf(stderr, "the root was not made:\n%s\n", output.c_str());
		return 1;
	}
	if (!AddUser(root, "bench")) {
		fprintf(stderr, "the user was not added\n");
		return 1;
	}
	if (!server.empty()) {
		std::error_code error;
		fs::copy_file(server, root.HostPath(kInstalledServer),
			fs::copy_options::overwrite_existing, error);
		if (error) {
			fprintf(stderr, "cannot install %s\n", server.c_str());
			return 1;
		}
	}
	vxtest::XvfbServer display("1024x768x24");
	if (display.InitCheck() != B_OK) {
		fprintf(stderr, "Xvfb did not start\n");
		return 1;
	}
	vxtest::XSession screen(display.Name());
	if (screen.Get() == nullptr) {
		fprintf(stderr, "cannot connect to %s\n", display.Name().c_str());
		return 1;
	}

	// One run of each before the measured ones: the files are in the cache
	struct Floor {
		const char* label;
		const char* program;
		std::vector<double> times;
	} floors[] = {
		{"floor", "greeter_first_frame_floor", {}},
		{"drawn", "greeter_first_frame_drawn_floor", {}},
	};
	for (Floor& floor : floors)
		FloorFrame(floor.program, display.Name(), screen);
	for (Build& build : builds)
		FirstFrame(root, display.Name(), screen, build);
	for (int run = 0; run < runs; run++) {
		for (Floor& floor : floors) {
			double time = FloorFrame(floor.program, display.Name(), screen);
			if (time < 0) {
				fprintf(stderr, "%s: no first frame\n", floor.label);
				return 1;
			}
			floor.times.push_back(time);
			printf("%-10s run %2d: %7.2f ms\n", floor.label, run + 1, time);
		}
		for (Build& build : builds) {
			double time = FirstFrame(root, display.Name(), screen, build);
			if (time < 0) {
				fprintf(stderr, "%s: no first frame\n", build.label.c_str());
				return 1;
			}
			build.times.push_back(time);
			printf("%-10s run %2d: %7.2f ms\n", build.label.c_str(), run + 1,
				time);
			fflush(stdout);
		}
	}

	printf("\nFrom the program's start to its first frame, %d runs each:\n",
		runs);
	double floor = Median(floors[0].times);
	double drawn = Median(floors[1].times);
	printf("%-10s median %7.2f ms (%.2f-%.2f)\n", "floor", floor,
		*std::min_element(floors[0].times.begin(), floors[0].times.end()),
		*std::max_element(floors[0].times.begin(), floors[0].times.end()));
	printf("%-10s median %7.2f ms (%.2f-%.2f), %.2fx the floor\n", "drawn",
		drawn,
		*std::min_element(floors[1].times.begin(), floors[1].times.end()),
		*std::max_element(floors[1].times.begin(), floors[1].times.end()),
		drawn / floor);
	for (const Build& build : builds) {
		printf("%-10s median %7.2f ms (%.2f-%.2f), %.2fx the floor, %.2fx"
			" the drawn floor\n", build.label.c_str(), Median(build.times),
			*std::min_element(build.times.begin(), build.times.end()),
			*std::max_element(build.times.begin(), build.times.end()),
			Median(build.times) / floor, Median(build.times) / drawn);
	}
	for (size_t i = 1; i < builds.size(); i++) {
		printf("%s/%s: %.2fx\n", builds[i].label.c_str(),
			builds[0].label.c_str(),
			Median(builds[i].times) / Median(builds[0].times));
	}
	return 0;
}
