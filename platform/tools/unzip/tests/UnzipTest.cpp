// unzip run as a program in a root of its own, on archives made by Linux's
// zip: platform paths on its command line, files written only inside the
// root, options that would write elsewhere refused.
#include <TempRoot.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;
namespace fs = std::filesystem;

namespace {

struct ToolRun {
	int			status = -1;
	std::string	output;
	std::string	errors;
};


std::string
ReadAll(int fd)
{
	std::string text;
	char buffer[4096];
	ssize_t length;
	while ((length = read(fd, buffer, sizeof(buffer))) > 0)
		text.append(buffer, length);
	close(fd);
	return text;
}


// Runs a program (a path, or a name looked up in PATH) with each argument
// on its own, in a working folder when one is given.
ToolRun
RunProgram(const std::vector<std::string>& arguments,
	const std::string& workingFolder = std::string())
{
	ToolRun run;
	std::vector<char*> argv;
	for (const std::string& argument : arguments)
		argv.push_back(const_cast<char*>(argument.c_str()));
	argv.push_back(NULL);

	int out[2], err[2];
	if (pipe2(out, O_CLOEXEC) != 0)
		return run;
	if (pipe2(err, O_CLOEXEC) != 0) {
		close(out[0]);
		close(out[1]);
		return run;
	}
	posix_spawn_file_actions_t actions;
	posix_spawn_file_actions_init(&actions);
	posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
	posix_spawn_file_actions_adddup2(&actions, out[1], 1);
	posix_spawn_file_actions_adddup2(&actions, err[1], 2);
	if (!workingFolder.empty())
		posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
	pid_t pid;
	int spawned = posix_spawnp(&pid, argv[0], &actions, NULL, argv.data(),
		environ);
	posix_spawn_file_actions_destroy(&actions);
	close(out[1]);
	close(err[1]);
	// The outputs are small; one after the other cannot fill a pipe.
	run.output = ReadAll(out[0]);
	run.errors = ReadAll(err[0]);
	int status;
	if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
		run.status = WEXITSTATUS(status);
	return run;
}


ToolRun
Unzip(const std::vector<std::string>& arguments,
	const std::string& workingFolder = std::string())
{
	std::vector<std::string> argv = { vxtest::BuildBinDir() + "/unzip" };
	argv.insert(argv.end(), arguments.begin(), arguments.end());
	return RunProgram(argv, workingFolder);
}


std::string
ReadText(const std::string& path)
{
	std::ifstream in(path, std::ios::binary);
	std::stringstream text;
	text << in.rdbuf();
	return text.str();
}


void
WriteText(const std::string& path, const std::string& text)
{
	fs::create_directories(fs::path(path).parent_path());
	std::ofstream(path, std::ios::binary) << text;
}


// Every file and link under a folder, relative to it, with what it holds.
std::map<std::string, std::string>
Tree(const std::string& folder)
{
	std::map<std::string, std::string> tree;
	if (!fs::exists(folder))
		return tree;
	for (const auto& item : fs::recursive_directory_iterator(folder)) {
		std::string name = item.path().string().substr(folder.size() + 1);
		if (item.is_symlink())
			tree[name] = "-> " + fs::read_symlink(item.path()).string();
		else if (item.is_regular_file())
			tree[name] = ReadText(item.path().string());
	}
	return tree;
}


class UnzipTool : public ::testing::Test {
protected:
	void SetUp() override
	{
		if (RunProgram({ "zip", "-v" }).status != 0)
			GTEST_SKIP() << "Linux's zip is not installed";
		char pattern[] = "/tmp/vornix-unzip-outside-XXXXXX";
		ASSERT_NE(nullptr, mkdtemp(pattern));
		fOutside = pattern;
		fSource = Host("/boot/var/tmp/source");
		fs::create_directories(fSource);
	}

	void TearDown() override
	{
		if (!fOutside.empty())
			fs::remove_all(fOutside);
	}

	std::string Host(const std::string& platformPath) const
	{
		return fRoot.HostPath(platformPath);
	}

	// Makes the archive at the platform path from the files below the
	// source folder, with zip's own options.
	void Zip(const std::string& archive, const std::vector<std::string>& names,
		const std::vector<std::string>& options = {})
	{
		std::vector<std::string> argv = { "zip", "-q" };
		argv.insert(argv.end(), options.begin(), options.end());
		argv.push_back(Host(archive));
		argv.insert(argv.end(), names.begin(), names.end());
		ToolRun made = RunProgram(argv, fSource);
		ASSERT_EQ(0, made.status) << made.errors;
	}

	vxtest::TempRoot	fRoot;
	std::string			fOutside;
	std::string			fSource;
};


TEST_F(UnzipTool, ExtractsIntoTheFolderByPlatformPathsAndOverwrites)
{
	WriteText(fSource + "/config/settings/Tracker", "tracker");
	WriteText(fSource + "/config/be/Startup/note", "start");
	WriteText(fSource + "/Desktop/readme", "hello");
	Zip("/etc/new_user_config.zip", { "config", "Desktop" }, { "-r" });

	std::string home = Host("/boot/beos/system/users/ann/home");
	fs::create_directories(home);
	WriteText(home + "/Desktop/readme", "old text");
	WriteText(home + "/mine", "kept");

	ToolRun run = Unzip({ "-o", "-qq", "/etc/new_user_config.zip", "-d",
		"/boot/beos/system/users/ann/home/" });
	EXPECT_EQ(0, run.status) << run.errors;
	EXPECT_EQ("", run.output);
	std::map<std::string, std::string> expected = {
		{ "config/settings/Tracker", "tracker" },
		{ "config/be/Startup/note", "start" },
		{ "Desktop/readme", "hello" },
		{ "mine", "kept" },
	};
	EXPECT_EQ(expected, Tree(home));

	// -n keeps what is there; one entry named extracts only that one.
	WriteText(home + "/Desktop/readme", "mine now");
	fs::remove_all(home + "/config");
	run = Unzip({ "-n", "-qq", "/etc/new_user_config.zip", "-d",
		"/boot/beos/system/users/ann/home", "config/settings/Tracker",
		"Desktop/readme" });
	EXPECT_EQ(0, run.status) << run.errors;
	expected = {
		{ "config/settings/Tracker", "tracker" },
		{ "Desktop/readme", "mine now" },
		{ "mine", "kept" },
	};
	EXPECT_EQ(expected, Tree(home));

	// Neither: what is there is kept, and said.
	run = Unzip({ "-qq", "/etc/new_user_config.zip", "-d",
		"/boot/beos/system/users/ann/home", "Desktop/readme" });
	EXPECT_EQ(1, run.status);
	EXPECT_EQ("unzip: Desktop/readme exists; kept (-o replaces it)\n",
		run.errors);
	EXPECT_EQ(expected, Tree(home));
}


TEST_F(UnzipTool, RelativePathsStartAtTheWorkingFolder)
{
	WriteText(fSource + "/a.txt", "a");
	Zip("/boot/home/pack.zip", { "a.txt" });
	fs::create_directories(Host("/boot/home/unpacked"));

	ToolRun run = Unzip({ "-qq", "pack.zip" }, Host("/boot/home/unpacked")
		+ "/..");
	EXPECT_EQ(0, run.status) << run.errors;
	EXPECT_EQ("a", ReadText(Host("/boot/home/a.txt")));

	run = Unzip({ "-qq", "../pack.zip", "-d", "." },
		Host("/boot/home/unpacked"));
	EXPECT_EQ(0, run.status) << run.errors;
	EXPECT_EQ("a", ReadText(Host("/boot/home/unpacked/a.txt")));
}


// Names that climb out or start at "/" land inside the folder.
TEST_F(UnzipTool, NamesNeverLeaveTheFolder)
{
	WriteText(fSource + "/inner/x", "x");
	WriteText(fSource + "/top", "top");
	Zip("/boot/var/tmp/dots.zip", { "../source/top" }, {});
	std::string absolute = fSource + "/inner/x";
	Zip("/boot/var/tmp/dots.zip", { absolute });

	std::string target = Host("/boot/home/target");
	ToolRun run = Unzip({ "-o", "-qq", "/boot/var/tmp/dots.zip", "-d",
		"/boot/home/target" });
	EXPECT_LE(run.status, 1) << run.errors;
	std::map<std::string, std::string> tree = Tree(target);
	ASSERT_EQ(2u, tree.size());
	EXPECT_EQ("top", tree["source/top"]);
	EXPECT_EQ("x", tree[absolute.substr(1)]);
	EXPECT_TRUE(Tree(Host("/boot/home")).count("source/top") == 0);
}


TEST_F(UnzipTool, AnEntryOnTheWayOfAStandingLinkExtractsNothing)
{
	WriteText(fSource + "/config/settings/x", "x");
	WriteText(fSource + "/plain", "p");
	Zip("/boot/var/tmp/home.zip", { "plain", "config/settings/x" });

	struct Case {
		const char*	link;		// in the target folder
		std::string	to;
	} cases[] = {
		{ "config", fOutside },
		{ "config", "../../../../../../../../../.." + fOutside },
		{ "config/settings", fOutside },
		{ "plain", fOutside + "/plain" },
	};
	for (const Case& test : cases) {
		SCOPED_TRACE(std::string(test.link) + " -> " + test.to);
		std::string target = Host("/boot/home/target");
		fs::remove_all(target);
		fs::create_directories(fs::path(target + "/" + test.link)
			.parent_path());
		fs::create_symlink(test.to, target + "/" + test.link);

		ToolRun run = Unzip({ "-o", "-qq", "/boot/var/tmp/home.zip", "-d",
			"/boot/home/target" });
		EXPECT_EQ(9, run.status);
		EXPECT_NE(std::string::npos, run.errors.find(
			"would be written through a link; nothing was extracted"))
			<< run.errors;
		EXPECT_TRUE(fs::is_empty(fOutside));
		// The standing link alone.
		std::map<std::string, std::string> tree = Tree(target);
		EXPECT_EQ(1u, tree.size());
		EXPECT_EQ("-> " + test.to, tree[test.link]);
	}
}


// Entries taken one by one out of an archive that holds a link: the link,
// once extracted, stands in the way of none of the others, and only an
// entry that would go through it is refused.
TEST_F(UnzipTool, NamedEntriesAreCheckedAgainstStandingLinksAlone)
{
	fs::create_directories(fSource + "/home/be");
	fs::create_symlink("/boot/beos/apps/Launcher", fSource + "/home/be/Start");
	WriteText(fSource + "/home/notes", "notes");
	WriteText(fSource + "/home/be/settings", "settings");
	Zip("/boot/var/tmp/home.zip", { "home" }, { "-r", "-y" });

	std::string user = Host("/boot/beos/system/users/ann");
	fs::create_directories(user);
	for (const char* entry : { "home/be/Start", "home/notes",
			"home/be/settings" }) {
		ToolRun run = Unzip({ "-o", "-qq", "/boot/var/tmp/home.zip", "-d",
			"/boot/beos/system/users/ann", entry });
		EXPECT_EQ(0, run.status) << entry << ": " << run.errors;
	}
	std::map<std::string, std::string> expected = {
		{ "home/be/Start", "-> /boot/beos/apps/Launcher" },
		{ "home/notes", "notes" },
		{ "home/be/settings", "settings" },
	};
	EXPECT_EQ(expected, Tree(user));

	// The link's own entry again would be written where it stands.
	ToolRun run = Unzip({ "-o", "-qq", "/boot/var/tmp/home.zip", "-d",
		"/boot/beos/system/users/ann", "home/be/Start" });
	EXPECT_EQ(9, run.status);
	EXPECT_EQ(expected, Tree(user));
}


// A link that the archive brings stays a link; it is made after the
// files, so an entry below it is never written through it.
TEST_F(UnzipTool, LinksFromTheArchiveAreNotFollowed)
{
	fs::create_directories(fSource + "/lnk");
	WriteText(fSource + "/lnk/pwn", "pwn");
	Zip("/boot/var/tmp/a.zip", { "lnk/pwn" });
	fs::remove_all(fSource + "/lnk");
	fs::create_symlink(fOutside, fSource + "/lnk");
	Zip("/boot/var/tmp/a.zip", { "lnk" }, { "-y" });

	ToolRun run = Unzip({ "-o", "-qq", "/boot/var/tmp/a.zip", "-d",
		"/boot/home/target" });
	EXPECT_TRUE(fs::is_empty(fOutside));
	EXPECT_EQ("pwn", ReadText(Host("/boot/home/target/lnk/pwn")));
	(void)run;
}


// Marks the archive's entries as made on a DOS-like system, whose names
// Linux's unzip reads with "\\" as a separator.
void
MarkMadeOnDos(const std::string& archive)
{
	std::string bytes = ReadText(archive);
	const std::string central("PK\x01\x02", 4);
	for (size_t at = bytes.find(central); at != std::string::npos;
			at = bytes.find(central, at + 4))
		bytes[at + 5] = 0;
	std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
}


// One archive brings a link to a host folder, a second one an entry that
// would be written through it, its name spelled with either separator.
TEST_F(UnzipTool, ALinkFromOneArchiveLeadsNoEntryOfTheNextOutside)
{
	fs::create_symlink(fOutside, fSource + "/l2");
	Zip("/boot/var/tmp/link.zip", { "l2" }, { "-y" });
	fs::remove(fSource + "/l2");

	const char* const names[] = { "l2\\x", "l2/x", "..\\l2\\x",
		"\\l2\\x", ".\\l2\\x", "l2\\sub\\x" };
	int index = 0;
	for (const char* name : names) {
		SCOPED_TRACE(name);
		std::string target = Host("/boot/home/target");
		fs::remove_all(target);
		ToolRun run = Unzip({ "-o", "-qq", "/boot/var/tmp/link.zip", "-d",
			"/boot/home/target" });
		ASSERT_EQ(0, run.status) << run.errors;
		ASSERT_EQ("-> " + fOutside, Tree(target)["l2"]);

		std::string archive = "/boot/var/tmp/second"
			+ std::to_string(index++) + ".zip";
		WriteText(fSource + "/" + name, "pwn");
		Zip(archive, { name });
		fs::remove_all(fSource + "/l2");
		fs::remove(fSource + "/" + name);
		MarkMadeOnDos(Host(archive));

		run = Unzip({ "-o", "-qq", archive, "-d", "/boot/home/target" });
		EXPECT_EQ(9, run.status);
		EXPECT_NE(std::string::npos, run.errors.find(
			"would be written through a link; nothing was extracted"))
			<< run.errors;
		EXPECT_TRUE(fs::is_empty(fOutside));
		std::map<std::string, std::string> expected = {
			{ "l2", "-> " + fOutside } };
		EXPECT_EQ(expected, Tree(target));
	}
	// The private folders it extracted into are gone.
	EXPECT_TRUE(Tree(fRoot.Path() + "/.vornix/unzip").empty());
}


// Linux's unzip takes options from its environment too; none reach it.
TEST_F(UnzipTool, OptionsInTheEnvironmentAreNotTaken)
{
	WriteText(fSource + "/top", "top");
	Zip("/boot/var/tmp/dots.zip", { "../source/top" });

	const std::string outsideFolder = "-d " + fOutside;
	const struct {
		const char*	name;
		std::string	value;
	} cases[] = {
		{ "UNZIP", "-:" },
		{ "UNZIPOPT", "-:" },
		{ "UNZIP", "-: " + outsideFolder },
		{ "UNZIPOPT", "-:o " + outsideFolder },
	};
	for (const auto& test : cases) {
		SCOPED_TRACE(std::string(test.name) + "=" + test.value);
		std::string target = Host("/boot/home/target");
		fs::remove_all(target);
		fs::remove_all(Host("/boot/home/source"));
		setenv(test.name, test.value.c_str(), 1);
		ToolRun run = Unzip({ "-o", "-qq", "/boot/var/tmp/dots.zip", "-d",
			"/boot/home/target" });
		unsetenv(test.name);
		EXPECT_LE(run.status, 1) << run.errors;
		std::map<std::string, std::string> expected = {
			{ "source/top", "top" } };
		EXPECT_EQ(expected, Tree(target));
		EXPECT_FALSE(fs::exists(Host("/boot/home/source")));
		EXPECT_TRUE(fs::is_empty(fOutside));
	}
}


TEST_F(UnzipTool, CommandLinesItDoesNotTakeAndMissingArchives)
{
	WriteText(fSource + "/a.txt", "a");
	Zip("/boot/home/pack.zip", { "a.txt" });
	const std::vector<std::vector<std::string>> refused = {
		{},
		{ "-o" },
		{ "-:", "/boot/home/pack.zip" },
		{ "-p", "/boot/home/pack.zip" },
		{ "-c", "/boot/home/pack.zip" },
		{ "-o", "/boot/home/pack.zip", "-x", "a.txt" },
		{ "/boot/home/pack.zip", "-d" },
		{ "/boot/home/pack.zip", "-d", "/boot/home", "-d", "/boot" },
		{ "-", "/boot/home/pack.zip" },
	};
	for (const auto& arguments : refused) {
		ToolRun run = Unzip(arguments);
		EXPECT_EQ(10, run.status) << ::testing::PrintToString(arguments);
		EXPECT_NE(std::string::npos, run.errors.find("usage: unzip"));
	}
	EXPECT_FALSE(fs::exists(Host("/boot/home/a.txt")));

	ToolRun run = Unzip({ "-qq", "/etc/none.zip", "-d", "/boot/home" });
	EXPECT_EQ(9, run.status);
	EXPECT_EQ("unzip: /etc/none.zip: No such file or directory\n", run.errors);

	WriteText(Host("/boot/home/bad.zip"), "not an archive");
	run = Unzip({ "-qq", "/boot/home/bad.zip", "-d", "/boot/home/x" });
	EXPECT_NE(0, run.status);
	EXPECT_FALSE(fs::exists(Host("/boot/home/x")));
}


// Short of descriptors, entries it could not place make the run fail: a
// run that reports success has placed every entry. The target holds the
// archive's folders already, so that each level is merged (a descriptor
// or more each), and the descriptor limit is stepped through.
TEST_F(UnzipTool, ShortOfDescriptorsNoEntryIsLeftOutInSilence)
{
	if (RunProgram({ "prlimit", "--version" }).status != 0)
		GTEST_SKIP() << "no prlimit to limit the descriptors";
	std::string path;
	std::vector<std::string> files;
	for (int level = 0; level < 4; level++) {
		path += "d" + std::to_string(level) + "/";
		WriteText(fSource + "/" + path + "f", path);
		files.push_back(path + "f");
	}
	Zip("/boot/var/tmp/deep.zip", { "d0" }, { "-r" });

	const std::string target = Host("/boot/home/target");
	int succeeded = 0;
	int failed = 0;
	// From too few to place anything to enough for every level.
	for (int limit = 11; limit <= 20; limit++) {
		SCOPED_TRACE("descriptors: " + std::to_string(limit));
		fs::remove_all(target);
		fs::create_directories(target + "/" + path);
		ToolRun run = RunProgram({ "prlimit",
			"--nofile=" + std::to_string(limit), vxtest::BuildBinDir()
				+ "/unzip", "-o", "-qq", "/boot/var/tmp/deep.zip", "-d",
			"/boot/home/target" });
		if (run.status != 0) {
			failed++;
			continue;
		}
		succeeded++;
		std::map<std::string, std::string> tree = Tree(target);
		for (const std::string& file : files)
			EXPECT_EQ(1u, tree.count(file)) << file;
	}
	// Both kinds of run happened, or the limits showed nothing.
	EXPECT_GT(succeeded, 0);
	EXPECT_GT(failed, 0);
}


// The work folders of an unzip that was killed go at the next run: only
// folders by the names it makes, whose program runs no more.
TEST_F(UnzipTool, WorkFoldersOfAKilledRunGoAtTheNext)
{
	WriteText(fSource + "/a.txt", "a");
	Zip("/boot/var/tmp/pack.zip", { "a.txt" });
	// A program that ended, and this one, which runs.
	pid_t ended = fork();
	ASSERT_GE(ended, 0);
	if (ended == 0)
		_exit(0);
	ASSERT_EQ(ended, waitpid(ended, nullptr, 0));

	const std::string store = fRoot.Path() + "/.vornix/unzip";
	const std::string gone = store + "/.unzip-" + std::to_string(ended)
		+ "-0123456789abcdef";
	const std::string running = store + "/.unzip-" + std::to_string(getpid())
		+ "-0123456789abcdef";
	const std::string other = store + "/.unzip-notes";
	WriteText(gone + "/sub/copy.txt", "left by a kill");
	WriteText(running + "/copy.txt", "still being written");
	WriteText(other + "/notes.txt", "not a work folder");
	ASSERT_EQ(0, chmod((gone + "/sub").c_str(), 0500));

	ToolRun run = Unzip({ "-o", "-qq", "/boot/var/tmp/pack.zip", "-d",
		"/boot/home/target" });
	ASSERT_EQ(0, run.status) << run.errors;
	EXPECT_EQ("a", ReadText(Host("/boot/home/target/a.txt")));
	EXPECT_FALSE(fs::exists(gone));
	EXPECT_TRUE(fs::exists(running + "/copy.txt"));
	EXPECT_TRUE(fs::exists(other + "/notes.txt"));
}

}
