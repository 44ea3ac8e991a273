// The system root: platform paths resolved inside one Linux folder.
//
// Resolution walks the path one component at a time, the way the platform's
// own root file system would: ".." stops at the root, a symbolic link's
// absolute target is again a platform path, and the root's aliases ("/etc",
// "/tmp", ...) behave as links to their folders on the boot volume. The
// result holds no symbolic link (except the leaf, when asked to keep it).
// It can meet one later all the same, when another program swaps a folder
// for a link: the calls made with it (RootCalls.h) are resolved by the
// kernel beneath the root, so such a link leads nowhere outside.
#include <private/RootPath.h>

#include <private/RootCalls.h>

#include <errno.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <limits.h>
#include <pwd.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <deque>
#include <mutex>
#include <string_view>
#include <vector>

namespace BPrivate {

namespace {

// The stand-in's own folder in the root (the attribute side store, ...);
// it has no platform path.
const char* const kPrivateFolder = ".vornix";

// Link hops allowed in one resolution, as Linux allows.
const int kMaxLinks = 40;

struct Alias {
	const char*	name;
	const char*	target;
};

const Alias kAliases[] = {
	{ "etc", "/boot/beos/etc" },
	{ "tmp", "/boot/var/tmp" },
	{ "bin", "/boot/beos/bin" },
	{ "system", "/boot/beos/system" },
	{ "var", "/boot/var" },
};


const char*
AliasTarget(std::string_view name)
{
	for (const Alias& alias : kAliases) {
		if (name == alias.name)
			return alias.target;
	}
	return nullptr;
}


// Splits a path into its components, in order. A trailing "/" becomes a
// final "." so that the component before it is not the leaf (as on Linux,
// "link/" names the link's target).
std::vector<std::string>
Split(std::string_view path)
{
	std::vector<std::string> parts;
	size_t start = 0;
	while (start <= path.size()) {
		size_t end = path.find('/', start);
		if (end == std::string_view::npos)
			end = path.size();
		if (end > start)
			parts.emplace_back(path.substr(start, end - start));
		start = end + 1;
	}
	if (!path.empty() && path.back() == '/')
		parts.emplace_back(".");
	return parts;
}


std::string
Join(const std::string& root, const std::vector<std::string>& parts)
{
	std::string joined = root;
	for (const std::string& part : parts) {
		joined += '/';
		joined += part;
	}
	return joined;
}


std::string
CurrentFolder()
{
	std::vector<char> buffer(PATH_MAX);
	while (getcwd(buffer.data(), buffer.size()) == nullptr) {
		if (errno != ERANGE)
			return std::string();
		buffer.resize(buffer.size() * 2);
	}
	return buffer.data();
}


// Removes ".", "..", and repeated or trailing slashes without looking at the
// file system. The path must be absolute.
std::string
Normalize(std::string_view path)
{
	std::vector<std::string> kept;
	for (std::string& part : Split(path)) {
		if (part == ".")
			continue;
		if (part == "..") {
			if (!kept.empty())
				kept.pop_back();
			continue;
		}
		kept.push_back(std::move(part));
	}
	std::string result = Join("", kept);
	return result.empty() ? "/" : result;
}


std::string
HomeFolder()
{
	if (const char* home = getenv("HOME"); home != nullptr && home[0] == '/')
		return home;

	struct passwd entry;
	struct passwd* found = nullptr;
	std::vector<char> buffer(16384);
	if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0
		&& found != nullptr && found->pw_dir != nullptr)
		return found->pw_dir;
	return std::string();
}


// The part of an absolute, normalised host path below the root ("" for the
// root itself), or false when the path lies outside.
bool
BelowRoot(const std::string& root, const std::string& path, std::string& rest)
{
	if (path == root) {
		rest.clear();
		return true;
	}
	if (root == "/") {
		rest = path;
		return true;
	}
	if (path.size() > root.size() && path.compare(0, root.size(), root) == 0
		&& path[root.size()] == '/') {
		rest = path.substr(root.size());
		return true;
	}
	return false;
}


// The root as the environment names it, absolute but not yet canonical.
std::string
NamedRoot()
{
	std::string root;
	if (const char* env = getenv("VORNIX_ROOT"); env != nullptr && *env != '\0') {
		root = env;
	} else if (const char* data = getenv("XDG_DATA_HOME");
			data != nullptr && data[0] == '/') {
		root = std::string(data) + "/vornix/root";
	} else {
		std::string home = HomeFolder();
		if (home.empty())
			// (Assigned as a character: gcc 12 at -O3 warns wrongly of an
			// overlapping copy for a one-letter literal.)
			home.assign(1, '/');
		root = home + "/.local/share/vornix/root";
	}

	if (root[0] != '/')
		root = CurrentFolder() + "/" + root;
	return root;
}


// The canonical path of the root and a descriptor of it, worked out once
// per root the environment names. Descriptors of earlier roots stay open:
// another thread may be resolving beneath one right now.
struct KnownRoot {
	std::string	named;
	std::string	canonical;
	int			fd = -1;
};

std::mutex sKnownRootLock;
KnownRoot sKnownRoot;


// The canonical path and descriptor of the root the environment names as
// named (-1 while its folder does not exist).
void
KnownRootOf(const std::string& named, std::string* canonical, int* fd)
{
	std::lock_guard<std::mutex> lock(sKnownRootLock);
	if (named != sKnownRoot.named) {
		// The canonical spelling, so that host paths found through the
		// file system compare with it by prefix. A root that does not
		// exist yet is looked at again next time.
		char* real = realpath(named.c_str(), nullptr);
		if (real == nullptr) {
			if (canonical != nullptr)
				*canonical = Normalize(named);
			if (fd != nullptr)
				*fd = -1;
			return;
		}
		sKnownRoot.canonical = real;
		free(real);
		sKnownRoot.fd = open(sKnownRoot.canonical.c_str(),
			O_PATH | O_DIRECTORY | O_CLOEXEC);
		sKnownRoot.named = sKnownRoot.fd >= 0 ? named : std::string();
	}
	if (canonical != nullptr)
		*canonical = sKnownRoot.canonical;
	if (fd != nullptr)
		*fd = sKnownRoot.fd;
}


void
CurrentRoot(std::string* canonical, int* fd)
{
	KnownRootOf(NamedRoot(), canonical, fd);
}


// The same for the path look-ups, which ask for it every time: what this
// thread learnt last serves while $VORNIX_ROOT names the same absolute
// folder, with no lock and no copy. The text stays valid until the thread
// asks again.
const std::string&
ThreadRoot(int& fd)
{
	thread_local KnownRoot known;
	const char* env = getenv("VORNIX_ROOT");
	const bool absolute = env != nullptr && env[0] == '/';
	if (!absolute || known.fd < 0 || known.named != env) {
		std::string named = NamedRoot();
		KnownRootOf(named, &known.canonical, &known.fd);
		known.named = absolute && known.fd >= 0 ? std::move(named)
			: std::string();
	}
	fd = known.fd;
	return known.canonical;
}

// The common case, in one call: an absolute path without ".." that meets
// no link on its way (the leaf included, unless O_NOFOLLOW is among the
// open flags) is what it says, the root's aliases aside. The kernel checks that
// beneath the root, and the text alone says where the path leads, so it
// never reaches the private folder. Any link, missing entry or other failure
// leaves the path to the walk (-1). The descriptor (O_PATH) is the caller's;
// hostPath (when asked for) is where it leads, and platformPath the same
// below the root: the path with its aliases replaced and no "." left.
int
OpenWithoutLinks(const std::string& root, int rootFd, std::string_view path,
	int flags, std::string* hostPath, std::string* platformPath)
{
	if (rootFd < 0 || path.empty() || path[0] != '/'
		|| !RootResolvedByKernel())
		return -1;
	// The path below the root, each component after a "/".
	std::string below;
	below.reserve(path.size() + 16);
	bool top = true;
	for (size_t start = 0; start < path.size();) {
		size_t end = path.find('/', start);
		if (end == std::string_view::npos)
			end = path.size();
		std::string_view part = path.substr(start, end - start);
		start = end + 1;
		if (part.empty() || part == ".")
			continue;
		if (part == ".." || part.size() > NAME_MAX)
			return -1;
		if (top) {
			top = false;
			if (part == kPrivateFolder)
				return -1;
			if (const char* target = AliasTarget(part)) {
				below = target;
				continue;
			}
		}
		below += '/';
		below += part;
	}

	const size_t length = below.size();
	// A trailing "/" asks for a folder.
	if (path.back() == '/')
		below += "/.";
	struct open_how how = {};
	how.flags = (unsigned long long)(O_CLOEXEC | flags);
	how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_SYMLINKS;
	long fd = syscall(SYS_openat2, rootFd,
		below.empty() ? "." : below.c_str() + 1, &how, sizeof(how));
	if (fd < 0)
		return -1;
	below.resize(length);
	if (hostPath != nullptr) {
		if (below.empty())
			*hostPath = root;
		else {
			hostPath->reserve(root.size() + length);
			hostPath->assign(root == "/" ? "" : root);
			*hostPath += below;
		}
	}
	if (platformPath != nullptr) {
		if (below.empty())
			platformPath->assign(1, '/');
		else
			*platformPath = std::move(below);
	}
	return (int)fd;
}

}	// namespace


std::string
RootFolder()
{
	std::string root;
	CurrentRoot(&root, nullptr);
	return root;
}


status_t
RootFolderAndDescriptor(std::string& root, int& fd)
{
	CurrentRoot(&root, &fd);
	return fd >= 0 ? B_OK : B_ENTRY_NOT_FOUND;
}


status_t
ToHostPath(const char* platformPath, std::string& hostPath, bool traverseLeaf)
{
	if (platformPath == nullptr || platformPath[0] == '\0')
		return B_BAD_VALUE;

	std::string path = platformPath;
	if (path[0] != '/') {
		// Relative paths start at the current folder, which must lie in the
		// root to have a platform path.
		std::string current;
		status_t status = ToPlatformPath(CurrentFolder().c_str(), current);
		if (status != B_OK)
			return status;
		path = current + "/" + path;
	}

	int rootFd;
	const std::string root = ThreadRoot(rootFd);
	int fd = OpenWithoutLinks(root, rootFd, path,
		O_PATH | (traverseLeaf ? 0 : O_NOFOLLOW), &hostPath, nullptr);
	if (fd >= 0) {
		close(fd);
		return B_OK;
	}
	std::vector<std::string> first = Split(path);
	std::deque<std::string> pending(first.begin(), first.end());
	std::vector<std::string> resolved;
	int links = 0;
	// Once a component is missing, nothing below it exists either: the rest
	// is taken as written.
	bool missing = false;

	while (!pending.empty()) {
		std::string name = std::move(pending.front());
		pending.pop_front();

		if (name == ".")
			continue;
		if (name == "..") {
			if (missing)
				return B_ENTRY_NOT_FOUND;
			// Everything in "resolved" is a real folder, so going up is
			// taking the last one off; at the root it stays at the root.
			if (!resolved.empty())
				resolved.pop_back();
			continue;
		}
		if (name.size() > NAME_MAX)
			return B_NAME_TOO_LONG;

		if (resolved.empty()) {
			if (name == kPrivateFolder)
				return B_NOT_ALLOWED;
			if (const char* target = AliasTarget(name)) {
				if (++links > kMaxLinks)
					return B_LINK_LIMIT;
				std::vector<std::string> parts = Split(target);
				pending.insert(pending.begin(), parts.begin(), parts.end());
				continue;
			}
		}

		if (missing) {
			resolved.push_back(std::move(name));
			continue;
		}

		const bool isLeaf = pending.empty();
		std::string candidate = Join(root, resolved) + "/" + name;
		struct stat st;
		if (RootStat(candidate, &st, false) != 0) {
			if (errno != ENOENT)
				return __vx_status_from_errno(errno);
			missing = true;
			resolved.push_back(std::move(name));
			continue;
		}

		if (S_ISLNK(st.st_mode) && (!isLeaf || traverseLeaf)) {
			if (++links > kMaxLinks)
				return B_LINK_LIMIT;
			std::string target;
			if (RootReadLink(candidate, target) != 0)
				return __vx_status_from_errno(errno);
			if (target.empty())
				return B_ENTRY_NOT_FOUND;
			std::string_view text(target);
			// An absolute target is a platform path: it starts again at the
			// root of the system, not of the host.
			if (text[0] == '/')
				resolved.clear();
			std::vector<std::string> parts = Split(text);
			pending.insert(pending.begin(), parts.begin(), parts.end());
			continue;
		}

		if (!isLeaf && !S_ISDIR(st.st_mode))
			return B_NOT_A_DIRECTORY;
		resolved.push_back(std::move(name));
	}

	hostPath = resolved.empty() ? root : Join(root == "/" ? "" : root, resolved);
	return B_OK;
}


int
OpenPlainPath(std::string_view platformPath, int flags, std::string* hostPath,
	std::string* canonicalPath)
{
	if (platformPath.empty() || platformPath[0] != '/')
		return -1;
	int rootFd;
	const std::string& root = ThreadRoot(rootFd);
	return OpenWithoutLinks(root, rootFd, platformPath, flags, hostPath,
		canonicalPath);
}


status_t
ToPlatformPath(const char* hostPath, std::string& platformPath)
{
	if (hostPath == nullptr || hostPath[0] == '\0')
		return B_BAD_VALUE;

	std::string path = hostPath;
	if (path[0] != '/')
		path = CurrentFolder() + "/" + path;
	path = Normalize(path);

	const std::string root = RootFolder();
	std::string rest;
	if (!BelowRoot(root, path, rest)) {
		// The same place may be spelled through links on the host side
		// (a root under a linked /tmp, say): compare the real paths.
		std::string parent = path;
		std::string leaf;
		char* real = realpath(path.c_str(), nullptr);
		if (real == nullptr) {
			size_t slash = path.rfind('/');
			parent = slash == 0 ? "/" : path.substr(0, slash);
			leaf = path.substr(slash + 1);
			real = realpath(parent.c_str(), nullptr);
		}
		if (real == nullptr)
			return B_BAD_VALUE;
		std::string resolved = real;
		free(real);
		if (!leaf.empty())
			resolved = (resolved == "/" ? "" : resolved) + "/" + leaf;
		if (!BelowRoot(root, resolved, rest))
			return B_BAD_VALUE;
	}

	if (rest.empty()) {
		// (Assigned as a character: gcc 12 at -O3 warns wrongly of an
		// overlapping copy for a one-letter literal.)
		platformPath.assign(1, '/');
		return B_OK;
	}
	std::string_view top = std::string_view(rest).substr(1);
	top = top.substr(0, top.find('/'));
	if (top == kPrivateFolder)
		return B_BAD_VALUE;
	platformPath = rest;
	return B_OK;
}

}	// namespace BPrivate
