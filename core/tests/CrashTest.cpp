// A process killed in the middle of a database save or a home switch, at
// every file-system call it makes in turn, leaves the database whole and
// every home in exactly one place.
#include "HomeSwitch.h"
#include "MUSTestSupport.h"

#include <PasswordHash.h>
#include <UserManager.h>

#include <gtest/gtest.h>

#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <signal.h>
#include <stddef.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>
#include <vector>

using namespace mustest;


namespace {

// Calls that change files or may (opening with create), and close, which
// ends a write.
const std::set<long> kFileSystemCalls = {
	SYS_open, SYS_openat, SYS_creat, SYS_close, SYS_write, SYS_writev,
	SYS_pwrite64, SYS_pwritev, SYS_rename, SYS_renameat, SYS_renameat2,
	SYS_unlink, SYS_unlinkat, SYS_mkdir, SYS_mkdirat, SYS_rmdir, SYS_fsync,
	SYS_fdatasync, SYS_ftruncate, SYS_truncate, SYS_chmod, SYS_fchmod,
	SYS_fchmodat, SYS_setxattr, SYS_lsetxattr, SYS_fsetxattr,
	SYS_removexattr, SYS_lremovexattr, SYS_fremovexattr, SYS_link,
	SYS_linkat, SYS_symlink, SYS_symlinkat, SYS_copy_file_range,
	SYS_sendfile,
};


// Makes the calling thread, and the threads it starts later, stop for its
// tracer at each call of kFileSystemCalls (and only there: the rest run at
// full speed).
bool
StopAtFileSystemCalls()
{
	std::vector<sock_filter> filter;
	filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
		offsetof(struct seccomp_data, arch)));
	filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64,
		1, 0));
	filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
	filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
		offsetof(struct seccomp_data, nr)));
	for (long call : kFileSystemCalls) {
		filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, (uint32)call,
			0, 1));
		filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_TRACE));
	}
	filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
	sock_fprog program = { (unsigned short)filter.size(), filter.data() };
	return prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0
		&& syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &program) == 0;
}


// Runs body in a child process that this one traces, and stops its first
// thread as it is about to make each of its file-system calls in turn; the
// calls of other threads are let through and not counted. At each such
// stop, look(n) is called with the number n (from 0) of the call about to
// be made: what the files hold then is what a kill of the child there would
// leave, since a kill makes no further call and the child's other threads
// are held at their own file-system calls while look runs. A look that
// fails a test ends the child at once. True once the child finished as it
// should; *calls gets the number of its first thread's calls.
bool
StopAtEachCall(const std::function<void()>& body,
	const std::function<void(int)>& look, int* calls)
{
	*calls = 0;
	fflush(NULL);
	pid_t child = fork();
	if (child < 0)
		return false;
	if (child == 0) {
		ptrace(PTRACE_TRACEME, 0, NULL, NULL);
		raise(SIGSTOP);
		if (!StopAtFileSystemCalls())
			_exit(2);
		body();
		_exit(0);
	}

	int status;
	if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
		kill(child, SIGKILL);
		waitpid(child, NULL, 0);
		return false;
	}
	// Threads it starts are traced too, so that their calls stop in the
	// filter (untraced, they would fail) and go on.
	ptrace(PTRACE_SETOPTIONS, child, NULL,
		PTRACE_O_TRACESECCOMP | PTRACE_O_TRACECLONE | PTRACE_O_EXITKILL);
	ptrace(PTRACE_CONT, child, NULL, NULL);

	while (true) {
		pid_t thread = waitpid(-1, &status, __WALL);
		if (thread < 0)
			return false;
		if (WIFEXITED(status) || WIFSIGNALED(status)) {
			if (thread != child)
				continue;
			return WIFEXITED(status) && WEXITSTATUS(status) == 0;
		}
		if (!WIFSTOPPED(status))
			continue;
		int event = status >> 16;
		int signal = WSTOPSIG(status);
		if (event == PTRACE_EVENT_SECCOMP && thread == child) {
			look(*calls);
			if (::testing::Test::HasFailure()) {
				kill(child, SIGKILL);
				// Every thread ends; the first is reaped last.
				while (waitpid(-1, &status, __WALL) >= 0) {
				}
				return false;
			}
			(*calls)++;
		}
		// A thread's first stop, the filter's and the clone's stops pass
		// no signal on; any other signal is delivered.
		if (event != 0 || signal == SIGSTOP)
			signal = 0;
		ptrace(PTRACE_CONT, thread, NULL, (void*)(long)signal);
	}
}


// Whether this machine lets a process install the filter above (a
// sandbox around the tests may not).
bool
FilterAvailable()
{
	static const bool available = [] {
		pid_t child = fork();
		if (child == 0)
			_exit(StopAtFileSystemCalls() ? 0 : 1);
		int status;
		return child > 0 && waitpid(child, &status, 0) == child
			&& WIFEXITED(status) && WEXITSTATUS(status) == 0;
	}();
	return available;
}


// Checks the state a kill of body would leave at each of its file-system
// calls in turn, from a fresh start made by setUp, and the state it leaves
// when it finishes (check(n) after its n calls). One run stopped at each
// call shows the same states as a run per call killed there, without
// making every call before each kill again.
void
CheckAtEveryCall(const std::function<void()>& setUp,
	const std::function<void()>& body, const std::function<void(int)>& check)
{
	setUp();
	int calls;
	bool finished = StopAtEachCall(body, check, &calls);
	if (::testing::Test::HasFailure())
		return;
	ASSERT_TRUE(finished) << "after call " << calls;
	check(calls);
	// There were calls to kill at.
	EXPECT_GT(calls, 2);
}


std::string
Field(const BMessage& message, const char* name, int32 index = 0)
{
	const char* value = NULL;
	if (message.FindString(name, index, &value) != B_OK)
		return "<none>";
	return value;
}

}


TEST(Crash, LoginSaveLeavesTheDatabaseWhole)
{
	if (!FilterAvailable())
		GTEST_SKIP() << "this machine lets no process filter its calls";
	MUSRoot root;
	// Anna's password is still kept as typed, so her login rewrites it too.
	BMessage before = root.MakeDatabase({ { "anna", "pw", true },
		{ "bert", "x" } }, "bert");

	CheckAtEveryCall(
		[&]() { root.WriteDatabase(before); },
		[&]() {
			LUserManager manager;
			login_status_type result = manager.Login("anna", "pw", true);
			// Ending here also ends the switch thread before it moves.
			_exit(result.status == 0 ? 0 : 1);
		},
		[&](int killAt) {
			BMessage after;
			ASSERT_TRUE(root.ReadDatabase(&after)) << "killed at " << killAt;
			std::string current = Field(after, L_CURRENT_USER);
			std::string password = Field(after, L_MUS_PASS_MD5, 0);
			if (current == "bert") {
				// Still the old file, byte for byte.
				EXPECT_EQ("pw", password) << "killed at " << killAt;
				EXPECT_EQ("Never Logged In", Field(after, L_LAST_LOGIN, 0));
			} else {
				EXPECT_EQ("anna", current) << "killed at " << killAt;
				EXPECT_TRUE(IsPasswordHash(password.c_str()));
				EXPECT_NE("Never Logged In", Field(after, L_LAST_LOGIN, 0));
			}
			// Bert's record is untouched (his hash as it was, which also
			// spares a hash check per run).
			EXPECT_EQ("bert", Field(after, L_MUS_USER_NAME, 1));
			EXPECT_EQ(Field(before, L_MUS_PASS_MD5, 1),
				Field(after, L_MUS_PASS_MD5, 1));
		});
}


TEST(Crash, HomeSwitchKeepsEveryHomeOnce)
{
	if (!FilterAvailable())
		GTEST_SKIP() << "this machine lets no process filter its calls";
	MUSRoot root;
	auto setUp = [&]() {
		std::filesystem::remove_all(root.Host("/boot/home"));
		std::filesystem::remove_all(root.Host("/boot/beos/system/users"));
		root.MakeActiveHome("anna", true);
		root.AddUserFolder("bert");
		root.AddUserFolder("carl");
	};

	CheckAtEveryCall(setUp,
		[]() { _exit(SwapHomes("anna", "bert") == B_OK ? 0 : 1); },
		[&](int killAt) {
			auto homes = root.HomeLocations();
			EXPECT_EQ(3u, homes.size()) << "killed at " << killAt;
			for (const char* user : { "anna", "bert", "carl" }) {
				EXPECT_EQ(1u, homes[user].size())
					<< user << " killed at " << killAt;
			}
			EXPECT_EQ(std::vector<std::string>{
				"/boot/beos/system/users/carl/home" }, homes["carl"]);
			// Each shared folder is in one place too.
			for (const char* name : { "add-ons", "bin", "etc", "lib" }) {
				int found = 0;
				for (const char* home : { "/boot/home",
						"/boot/beos/system/users/anna/home",
						"/boot/beos/system/users/bert/home" }) {
					found += std::filesystem::exists(root.Host(
						std::string(home) + "/config/" + name + "/from"));
				}
				EXPECT_EQ(1, found) << name << " killed at " << killAt;
			}
		});

	// After the last run the switch is complete.
	auto homes = root.HomeLocations();
	EXPECT_EQ(std::vector<std::string>{ "/boot/home" }, homes["bert"]);
}
