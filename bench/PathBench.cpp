// Paths in the root against the same work done by Linux calls:
//   - an entry of a six-component path and its stat, against stat() of the
//     same file; a node opened by that path, against open() and close();
//     the least the kernel is asked for each when nothing may lead out of
//     the root is given beside them: openat2() of the path beneath the root
//     for the node, and for the entry openat2() of its folder, fstatat() of
//     the leaf in it and close();
//   - reading and writing a 1 KB attribute through an open BNode, against
//     fgetxattr and fsetxattr of the same extended attribute on an open
//     descriptor (the node keeps one too);
//   - finding the applications of a signature with a query over a home of
//     10,000 files, against a C walk (nftw and lgetxattr) doing the same.
// Everything happens in a root of its own under $TMPDIR (or /tmp). After the
// runs the ratios are printed.
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <Entry.h>
#include <Node.h>
#include <Query.h>
#include <TypeConstants.h>
#include <Volume.h>
#include <VolumeRoster.h>
#include <fs_attr.h>

#include <fcntl.h>
#include <ftw.h>
#include <linux/openat2.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

const char kSignature[] = "application/x-vnd.bench-finder";
const int kFolders = 100;
const int kFilesPerFolder = 100;
const size_t kAttributeSize = 1024;
// Six components, the leaf included.
const char kDeepFile[] = "/boot/home/deep/er/still/file";


int
RemoveOne(const char* path, const struct stat*, int, struct FTW*)
{
	return remove(path);
}


// A root of its own, with a home of 10,000 files each carrying a type, and
// one application carrying the signature.
class BenchRoot {
public:
	BenchRoot()
	{
		const char* base = getenv("TMPDIR");
		std::string pattern = std::string(base != nullptr && *base != '\0'
			? base : "/tmp") + "/vornix-bench-XXXXXX";
		if (mkdtemp(pattern.data()) == nullptr)
			return;
		char* real = realpath(pattern.c_str(), nullptr);
		fRoot = real;
		free(real);
		setenv("VORNIX_ROOT", fRoot.c_str(), 1);
		for (const char* folder : { "/boot", "/boot/home", "/boot/beos",
				"/boot/beos/apps" })
			mkdir((fRoot + folder).c_str(), 0755);

		const char type[] = "text/plain";
		for (int folder = 0; folder < kFolders; folder++) {
			std::string path = fRoot + "/boot/home/folder"
				+ std::to_string(folder);
			mkdir(path.c_str(), 0755);
			for (int file = 0; file < kFilesPerFolder; file++) {
				std::string name = path + "/file" + std::to_string(file);
				std::ofstream(name) << "x";
				SetTyped(name, "BEOS:TYPE", B_MIME_STRING_TYPE, type,
					sizeof(type));
			}
		}
		std::string app = fRoot + "/boot/beos/apps/Finder";
		std::ofstream(app) << "app";
		SetTyped(app, "BEOS:APP_SIG", B_MIME_STRING_TYPE, kSignature,
			sizeof(kSignature));
		fAttributeFile = fRoot + "/boot/home/attributes";
		std::ofstream(fAttributeFile) << "x";
		std::string deep = fRoot + "/boot/home";
		for (const char* folder : { "deep", "er", "still" }) {
			deep += std::string("/") + folder;
			mkdir(deep.c_str(), 0755);
		}
		std::ofstream(fRoot + kDeepFile) << "x";
	}

	~BenchRoot()
	{
		if (!fRoot.empty())
			nftw(fRoot.c_str(), RemoveOne, 32, FTW_DEPTH | FTW_PHYS);
	}

	const std::string& Path() const { return fRoot; }
	const std::string& AttributeFile() const { return fAttributeFile; }

private:
	// As the storage kit stores a typed attribute: the type code, little
	// endian, then the bytes.
	static void SetTyped(const std::string& path, const char* name,
		uint32 type, const void* data, size_t size)
	{
		std::string raw(4 + size, '\0');
		for (int i = 0; i < 4; i++)
			raw[i] = (char)(type >> (8 * i));
		memcpy(&raw[4], data, size);
		setxattr(path.c_str(), (std::string("user.") + name).c_str(),
			raw.data(), raw.size(), 0);
	}

	std::string	fRoot;
	std::string	fAttributeFile;
};


BenchRoot&
Root()
{
	static BenchRoot root;
	return root;
}


void
EntryStat(benchmark::State& state)
{
	for (auto _ : state) {
		BEntry entry(kDeepFile);
		struct stat st;
		if (entry.GetStat(&st) != B_OK) {
			state.SkipWithError("no stat of the entry");
			break;
		}
		benchmark::DoNotOptimize(st);
	}
}
BENCHMARK(EntryStat);


void
StatSamePath(benchmark::State& state)
{
	std::string path = Root().Path() + kDeepFile;
	for (auto _ : state) {
		struct stat st;
		if (stat(path.c_str(), &st) != 0) {
			state.SkipWithError("stat failed");
			break;
		}
		benchmark::DoNotOptimize(st);
	}
}
BENCHMARK(StatSamePath);


void
NodeOpen(benchmark::State& state)
{
	for (auto _ : state) {
		BNode node(kDeepFile);
		if (node.InitCheck() != B_OK) {
			state.SkipWithError("the node did not open");
			break;
		}
	}
}
BENCHMARK(NodeOpen);


void
OpenCloseSamePath(benchmark::State& state)
{
	std::string path = Root().Path() + kDeepFile;
	for (auto _ : state) {
		int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
		if (fd < 0) {
			state.SkipWithError("open failed");
			break;
		}
		close(fd);
	}
}
BENCHMARK(OpenCloseSamePath);


// The kernel's walk beneath the root, as the storage kit asks for it.
void
Openat2InRoot(benchmark::State& state)
{
	int root = open(Root().Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
	struct open_how how = {};
	how.flags = O_PATH | O_CLOEXEC;
	how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_SYMLINKS;
	for (auto _ : state) {
		long fd = syscall(SYS_openat2, root, kDeepFile + 1, &how, sizeof(how));
		if (fd < 0) {
			state.SkipWithError("openat2 failed");
			break;
		}
		close((int)fd);
	}
	close(root);
}
BENCHMARK(Openat2InRoot);


// The same for an entry's stat: the folder opened beneath the root, the
// leaf's stat taken in it, the folder closed.
void
Openat2FolderAndStat(benchmark::State& state)
{
	int root = open(Root().Path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
	std::string folder = kDeepFile + 1;
	std::string leaf = folder.substr(folder.rfind('/') + 1);
	folder.resize(folder.rfind('/'));
	struct open_how how = {};
	how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
	how.resolve = RESOLVE_IN_ROOT | RESOLVE_NO_SYMLINKS;
	for (auto _ : state) {
		long fd = syscall(SYS_openat2, root, folder.c_str(), &how,
			sizeof(how));
		struct stat st;
		if (fd < 0 || fstatat((int)fd, leaf.c_str(), &st,
				AT_SYMLINK_NOFOLLOW) != 0) {
			state.SkipWithError("openat2 or fstatat failed");
			break;
		}
		benchmark::DoNotOptimize(st);
		close((int)fd);
	}
	close(root);
}
BENCHMARK(Openat2FolderAndStat);


void
AttributeWrite(benchmark::State& state)
{
	BNode node("/boot/home/attributes");
	std::vector<char> value(kAttributeSize, 'a');
	for (auto _ : state) {
		if (node.WriteAttr("bench", B_RAW_TYPE, 0, value.data(), value.size())
				!= (ssize_t)value.size()) {
			state.SkipWithError("the attribute was not written");
			break;
		}
	}
}
BENCHMARK(AttributeWrite);


void
SetxattrSameBytes(benchmark::State& state)
{
	int fd = open(Root().AttributeFile().c_str(), O_RDONLY | O_CLOEXEC);
	std::vector<char> raw(4 + kAttributeSize, 'a');
	for (auto _ : state) {
		if (fsetxattr(fd, "user.bench", raw.data(), raw.size(), 0) != 0) {
			state.SkipWithError("fsetxattr failed");
			break;
		}
	}
	close(fd);
}
BENCHMARK(SetxattrSameBytes);


void
AttributeRead(benchmark::State& state)
{
	BNode node("/boot/home/attributes");
	std::vector<char> value(kAttributeSize, 'a');
	node.WriteAttr("bench", B_RAW_TYPE, 0, value.data(), value.size());
	for (auto _ : state) {
		if (node.ReadAttr("bench", B_RAW_TYPE, 0, value.data(), value.size())
				!= (ssize_t)value.size()) {
			state.SkipWithError("the attribute was not read");
			break;
		}
	}
}
BENCHMARK(AttributeRead);


void
GetxattrSameBytes(benchmark::State& state)
{
	int fd = open(Root().AttributeFile().c_str(), O_RDONLY | O_CLOEXEC);
	std::vector<char> raw(4 + kAttributeSize, 'a');
	fsetxattr(fd, "user.bench", raw.data(), raw.size(), 0);
	for (auto _ : state) {
		if (fgetxattr(fd, "user.bench", raw.data(), raw.size())
				!= (ssize_t)raw.size()) {
			state.SkipWithError("fgetxattr failed");
			break;
		}
	}
	close(fd);
}
BENCHMARK(GetxattrSameBytes);


void
SignatureQuery(benchmark::State& state)
{
	BVolume boot;
	BVolumeRoster().GetBootVolume(&boot);
	for (auto _ : state) {
		BQuery query;
		query.PushAttr("BEOS:APP_SIG");
		query.PushString(kSignature);
		query.PushOp(B_EQ);
		query.SetVolume(&boot);
		if (query.Fetch() != B_OK) {
			state.SkipWithError("the query did not start");
			break;
		}
		int found = 0;
		entry_ref ref;
		while (query.GetNextRef(&ref) == B_OK)
			found++;
		if (found != 1) {
			state.SkipWithError("the application was not found once");
			break;
		}
	}
}
BENCHMARK(SignatureQuery)->Unit(benchmark::kMillisecond);


int sWalkFound;


int
MatchSignature(const char* path, const struct stat* st, int type, struct FTW*)
{
	if (type != FTW_F || !S_ISREG(st->st_mode))
		return 0;
	char raw[4 + sizeof(kSignature) + 16];
	ssize_t size = lgetxattr(path, "user.BEOS:APP_SIG", raw, sizeof(raw));
	if (size > 4 && strncmp(raw + 4, kSignature, size - 4) == 0)
		sWalkFound++;
	return 0;
}


void
SignatureCWalk(benchmark::State& state)
{
	std::string boot = Root().Path() + "/boot";
	for (auto _ : state) {
		sWalkFound = 0;
		nftw(boot.c_str(), MatchSignature, 64, FTW_PHYS | FTW_MOUNT);
		if (sWalkFound != 1) {
			state.SkipWithError("the application was not found once");
			break;
		}
	}
}
BENCHMARK(SignatureCWalk)->Unit(benchmark::kMillisecond);

}	// namespace


int
main(int argc, char** argv)
{
	benchmark::Initialize(&argc, argv);
	if (Root().Path().empty()) {
		fprintf(stderr, "no root for the benchmark\n");
		return 1;
	}
	RatioReporter reporter;
	benchmark::RunSpecifiedBenchmarks(&reporter);
	reporter.PrintRatio("entry of a six-component path and its stat",
		"EntryStat", "StatSamePath");
	reporter.PrintRatio("node opened by a six-component path", "NodeOpen",
		"OpenCloseSamePath");
	reporter.PrintRatio("the kernel's walk beneath the root",
		"Openat2InRoot", "StatSamePath");
	reporter.PrintRatio("the least an entry's stat asks of the kernel",
		"Openat2FolderAndStat", "StatSamePath");
	reporter.PrintRatio("entry and its stat against that least",
		"EntryStat", "Openat2FolderAndStat");
	reporter.PrintRatio("node opened against the kernel's walk",
		"NodeOpen", "Openat2InRoot");
	reporter.PrintRatio("1 KB attribute write", "AttributeWrite",
		"SetxattrSameBytes");
	reporter.PrintRatio("1 KB attribute read", "AttributeRead",
		"GetxattrSameBytes");
	reporter.PrintRatio("application by signature over 10,000 files",
		"SignatureQuery", "SignatureCWalk");
	benchmark::Shutdown();
	return 0;
}
