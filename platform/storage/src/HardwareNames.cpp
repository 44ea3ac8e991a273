#include <private/HardwareNames.h>

#include <Errors.h>
#include <private/RootCalls.h>
#include <private/RootPath.h>

#include <errno.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

namespace BPrivate {

namespace {

const char* const kHardwareNameFile = "/etc/hwabstract";


bool
Usable(const std::string& text)
{
	return !text.empty()
		&& text.find_first_of(" \t\"\n\r'&") == std::string::npos;
}


// The file's text with its blanks and tabs taken out, as the lookup reads
// it; "" when there is no file.
std::string
LookupText(const std::string& path)
{
	std::string text;
	int fd = RootOpen(path, O_RDONLY);
	if (fd < 0)
		return text;
	char buffer[4096];
	ssize_t length;
	while ((length = read(fd, buffer, sizeof(buffer))) > 0
			|| (length < 0 && errno == EINTR)) {
		if (length > 0)
			text.append(buffer, length);
	}
	close(fd);
	text.erase(std::remove_if(text.begin(), text.end(),
		[](char c) { return c == ' ' || c == '\t'; }), text.end());
	return text;
}

}	// namespace


status_t
AddHardwareNames(std::vector<std::pair<std::string, std::string>> names)
{
	std::string path;
	status_t status = ToHostPath(kHardwareNameFile, path);
	if (status != B_OK)
		return status;
	std::string text = LookupText(path);

	// A key that is the beginning of another comes first, where the
	// lookup finds it before the longer one.
	std::sort(names.begin(), names.end());
	std::string added;
	for (const auto& [key, name] : names) {
		if (!Usable(key) || !Usable(name))
			continue;
		std::string entry = key + "\"";
		if (text.find(entry) != std::string::npos
			|| added.find(entry) != std::string::npos) {
			continue;
		}
		added += key + " \"" + name + "\"?\n";
	}
	if (added.empty())
		return B_OK;

	int fd = RootOpen(path, O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW, 0644);
	if (fd < 0)
		return __vx_status_from_errno(errno);
	// An entry must start on a line of its own.
	if (!text.empty() && text.back() != '\n')
		added.insert(0, 1, '\n');
	size_t written = 0;
	while (written < added.size()) {
		ssize_t length = write(fd, added.data() + written,
			added.size() - written);
		if (length < 0 && errno == EINTR)
			continue;
		if (length <= 0) {
			status = __vx_status_from_errno(errno);
			close(fd);
			return status;
		}
		written += length;
	}
	close(fd);
	return B_OK;
}

}	// namespace BPrivate
