/*
 * Runs outside programs and turns pictures into plain R, G, B, A bytes, so that a test can compare
 * what the translators make with what ImageMagick makes. Convert() and ConvertToRGBA() both go
 * through RunProgram(), which starts the child and collects its output. BitmapRGBA() gives a
 * bitmap's pixels in the same byte order, so the two vectors can be compared directly.
 */
#include "TestImages.h"

#include <Bitmap.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

extern char** environ;

namespace vxtest {

int
RunProgram(const std::vector<std::string>& arguments, std::string* output)
{
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(nullptr);

	int pipeFds[2];
	// Both ends close on exec; the copy made as descriptor 1 does not inherit that flag, so the
	// child keeps just its standard output.
	if (pipe2(pipeFds, O_CLOEXEC) != 0)
		return -1;
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
	pid_t pid;
	int result = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(),
		environ);
	posix_spawn_file_actions_destroy(&actions);
	// The parent's write end must go before reading, or read() would never report the end.
	close(pipeFds[1]);
	if (result != 0) {
		close(pipeFds[0]);
		return -1;
	}
	std::string data;
	char buffer[65536];
	ssize_t count;
	// Drained before waitpid(): a child that fills the pipe would otherwise block and never exit.
	while ((count = read(pipeFds[0], buffer, sizeof(buffer))) > 0)
		data.append(buffer, count);
	close(pipeFds[0]);
	int status = 0;
	if (waitpid(pid, &status, 0) != pid)
		return -1;
	if (output != nullptr)
		*output = data;
	// A child ended by a signal has no exit status and gives -1.
	return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}


bool
Convert(const std::vector<std::string>& arguments)
{
	std::vector<std::string> command = { "convert" };
	command.insert(command.end(), arguments.begin(), arguments.end());
	return RunProgram(command) == 0;
}


std::vector<uint8_t>
ConvertToRGBA(const std::string& hostPath)
{
	std::string output;
	if (RunProgram({ "convert", hostPath, "-depth", "8", "rgba:-" }, &output)
			!= 0)
		return {};
	return std::vector<uint8_t>(output.begin(), output.end());
}


std::vector<uint8_t>
BitmapRGBA(const BBitmap* bitmap)
{
	std::vector<uint8_t> pixels;
	BRect bounds = bitmap->Bounds();
	int width = bounds.IntegerWidth() + 1;
	int height = bounds.IntegerHeight() + 1;
	const uint8_t* bits = (const uint8_t*)bitmap->Bits();
	bool alpha = bitmap->ColorSpace() == B_RGBA32;
	for (int y = 0; y < height; y++) {
		const uint8_t* row = bits + y * bitmap->BytesPerRow();
		for (int x = 0; x < width; x++) {
			// The bitmap stores B, G, R, A: bytes 10, 20, 30 of a B_RGB32 pixel come out as 30,
			// 20, 10, 255.
			pixels.push_back(row[x * 4 + 2]);
			pixels.push_back(row[x * 4 + 1]);
			pixels.push_back(row[x * 4]);
			pixels.push_back(alpha ? row[x * 4 + 3] : 255);
		}
	}
	return pixels;
}


std::vector<uint8_t>
ReadHostFile(const std::string& path)
{
	std::ifstream file(path, std::ios::binary);
	return std::vector<uint8_t>(std::istreambuf_iterator<char>(file),
		std::istreambuf_iterator<char>());
}


void
WriteHostFile(const std::string& path, const std::vector<uint8_t>& data)
{
	std::ofstream file(path, std::ios::binary | std::ios::trunc);
	file.write((const char*)data.data(), data.size());
}

}
