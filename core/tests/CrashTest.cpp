// A process killed in the middle of a database save or a home switch, at
// every file-system call it makes in turn, leaves the database whole and
// every home in exactly one place.
#include "HomeSwitch.h"
#include "MUSTestSupport.h"

#include <PasswordHash.h>
#include <UserManager.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <set>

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


enum RunResult {
	kKilled,
	kFinished,
	kBroken
};


// Runs body in a child process that this one traces, and kills the child
// as it is about to make its file-system call number killAt (from 0).
// *calls gets the number of such calls the child began.
RunResult
RunKilledAt(int killAt, const std::function<void()>& body, int* calls)
{
	*calls = 0;
	fflush(NULL);
	pid_t child = fork();
	if (child < 0)
		return kBroken;
	if (child == 0) {
		ptrace(PTRACE_TRACEME, 0, NULL, NULL);
		raise(SIGSTOP);
		body();
		_exit(0);
	}

	int status;
	if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status)) {
		kill(child, SIGKILL);
		waitpid(child, NULL, 0);
		return kBroken;
	}
	ptrace(PTRACE_SETOPTIONS, child, NULL,
		PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);

	bool inCall = false;
	int signalToPass = 0;
	while (true) {
		ptrace(PTRACE_SYSCALL, child, NULL, (void*)(long)signalToPass);
		signalToPass = 0;
		if (waitpid(child, &status, 0) != child)
			return kBroken;
		if (WIFEXITED(status))
			return WEXITSTATUS(status) == 0 ? kFinished : kBroken;
		if (WIFSIGNALED(status))
			return kBroken;
		if (!WIFSTOPPED(status))
			continue;
		if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
			signalToPass = WSTOPSIG(status);
			continue;
		}

		inCall = !inCall;
		if (!inCall)
			continue;
		struct user_regs_struct registers;
		if (ptrace(PTRACE_GETREGS, child, NULL, &registers) != 0)
			return kBroken;
		if (kFileSystemCalls.count((long)registers.orig_rax) == 0)
			continue;
		if (*calls == killAt) {
			kill(child, SIGKILL);
			waitpid(child, &status, 0);
			return kKilled;
		}
		(*calls)++;
	}
}


// Kills body at each of its file-system calls in turn, from a fresh start
// made by setUp each time, and checks the state after each kill.
void
KillAtEveryCall(const std::function<void()>& setUp,
	const std::function<void()>& body, const std::function<void(int)>& check)
{
	int total = 0;
	for (int killAt = 0; ; killAt++) {
		setUp();
		int calls;
		RunResult result = RunKilledAt(killAt, body, &calls);
		ASSERT_NE(kBroken, result) << "at call " << killAt;
		check(killAt);
		if (::testing::Test::HasFailure())
			return;
		if (result == kFinished) {
			total = calls;
			break;
		}
	}
	// There were calls to kill at.
	EXPECT_GT(total, 2);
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
	MUSRoot root;
	// Anna's password is still kept as typed, so her login rewrites it too.
	BMessage before = root.MakeDatabase({ { "anna", "pw", true },
		{ "bert", "x" } }, "bert");

	KillAtEveryCall(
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
			EXPECT_EQ("bert", Field(after, L_MUS_USER_NAME, 1));
			EXPECT_TRUE(CheckPassword("x", Field(after, L_MUS_PASS_MD5, 1)
				.c_str()));
		});
}


TEST(Crash, HomeSwitchKeepsEveryHomeOnce)
{
	MUSRoot root;
	auto setUp = [&]() {
		std::filesystem::remove_all(root.Host("/boot/home"));
		std::filesystem::remove_all(root.Host("/boot/beos/system/users"));
		root.MakeActiveHome("anna", true);
		root.AddUserFolder("bert");
		root.AddUserFolder("carl");
	};

	KillAtEveryCall(setUp,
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
