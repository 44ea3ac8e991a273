/*
 * Forks a child that exchanges a folder with links by atomic renames, and lets the test count,
 * pause and end the swapping. Both processes talk through a counter and two flags in shared
 * memory. The constructor waits up to ten seconds for the first swap, so IsRunning() tells whether
 * the race is really on. RaceRounds() stands apart and only repeats a test's round.
 */
#include <LinkSwapper.h>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

namespace vxtest {

// The parent sets pause and the child answers with paused.
struct LinkSwapper::Shared {
	std::atomic<long>	swaps{0};
	std::atomic<bool>	pause{false};
	std::atomic<bool>	paused{false};
};


namespace {

// Waits up to ten seconds for a condition.
template<typename Condition>
bool
WaitFor(Condition condition)
{
	auto deadline = std::chrono::steady_clock::now()
		+ std::chrono::seconds(10);
	while (!condition()) {
		if (std::chrono::steady_clock::now() > deadline)
			return false;
		std::this_thread::sleep_for(std::chrono::microseconds(200));
	}
	return true;
}

}	// namespace


LinkSwapper::LinkSwapper(const std::string& folder,
	const std::vector<std::string>& links, const std::string& swapped,
	unsigned holdMicroseconds)
{
	// The mapping must be shared and filled before the fork; ordinary memory would be copied, and
	// neither side would see the other's writes.
	void* memory = mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE,
		MAP_SHARED | MAP_ANONYMOUS, -1, 0);
	if (memory == MAP_FAILED)
		return;
	fShared = new (memory) Shared;
	fChild = fork();
	if (fChild < 0)
		return;
	if (fChild == 0) {
		std::string race = folder + "/" + swapped;
		while (true) {
			// Looked at only between passes over the links, when every exchange has been undone,
			// so a pause finds the folder in its place.
			if (fShared->pause.load()) {
				fShared->paused.store(true);
				while (fShared->pause.load())
					usleep(100);
				fShared->paused.store(false);
			}
			for (const std::string& link : links) {
				std::string other = folder + "/" + link;
				// The exchange swaps both names in one step, so neither path is missing in
				// between.
				renameat2(AT_FDCWD, race.c_str(), AT_FDCWD, other.c_str(),
					RENAME_EXCHANGE);
				if (holdMicroseconds > 0)
					usleep(holdMicroseconds);
				renameat2(AT_FDCWD, race.c_str(), AT_FDCWD, other.c_str(),
					RENAME_EXCHANGE);
				if (holdMicroseconds > 0)
					usleep(holdMicroseconds);
				// Counted after the way back: a pass over two links adds 2.
				fShared->swaps.fetch_add(1);
			}
		}
	}
	WaitFor([this] { return fShared->swaps.load() > 0; });
}


LinkSwapper::~LinkSwapper()
{
	Stop();
	if (fShared != nullptr) {
		fShared->~Shared();
		munmap(fShared, sizeof(Shared));
	}
}


bool
LinkSwapper::IsRunning() const
{
	return fChild > 0 && Swaps() > 0;
}


long
LinkSwapper::Swaps() const
{
	return fShared != nullptr ? fShared->swaps.load() : 0;
}


bool
LinkSwapper::Pause()
{
	if (fChild <= 0)
		return false;
	fShared->pause.store(true);
	return WaitFor([this] { return fShared->paused.load(); });
}


void
LinkSwapper::Resume()
{
	if (fShared != nullptr)
		fShared->pause.store(false);
}


void
LinkSwapper::Stop()
{
	if (fChild > 0) {
		// The child's loop has no end of its own. The signal can fall between an exchange and its
		// undoing; after a successful Pause() the folder is in its place.
		kill(fChild, SIGKILL);
		waitpid(fChild, nullptr, 0);
		fChild = -1;
	}
}



bool
RaceRounds(const std::function<bool()>& round,
	const std::function<bool()>& progress, std::chrono::milliseconds least,
	std::chrono::milliseconds most)
{
	const auto start = std::chrono::steady_clock::now();
	while (true) {
		if (round())
			return true;
		// The time is checked after a round, so at least one is played and a started one is
		// finished.
		const auto spent = std::chrono::steady_clock::now() - start;
		if (spent >= most || (spent >= least && progress()))
			return false;
	}
}

}	// namespace vxtest
