// Reading a program's output while other threads start programs of their
// own.
#include "MUSTestSupport.h"

#include "ProgramOutput.h"

#include <OS.h>
#include <image.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace mustest;


TEST(ProgramOutput, OtherThreadsProgramsNeverShareThePipe)
{
	MUSRoot root;
	// Prints a line and then stays a while: a program that got the reader's
	// pipe as its standard output would put its line in the output read and
	// hold the read open until it ends.
	WriteText(root.Host("/boot/beos/bin/intruder"),
		"#!/bin/sh\necho intruder\nexec sleep 3\n");
	chmod(root.Host("/boot/beos/bin/intruder").c_str(), 0755);

	std::atomic<bool> reading(true);
	std::vector<thread_id> started;
	std::thread other([&]() {
		// Back to back, so that some start while a read starts its tool.
		while (reading && started.size() < 300) {
			const char* argv[] = { "intruder", NULL };
			thread_id program = load_image(1, argv, NULL);
			if (program < 0)
				continue;
			started.push_back(program);
			resume_thread(program);
		}
	});

	for (int i = 0; i < 20; i++) {
		std::string output;
		const char* argv[] = { "echo", "the tool's line", NULL };
		bigtime_t start = system_time();
		status_t exitStatus = -1;
		EXPECT_EQ(B_OK, RunAndReadOutput(2, argv,
			[&output](const char* data, size_t length) {
				output.append(data, length);
			}, &exitStatus));
		bigtime_t took = system_time() - start;
		EXPECT_EQ("the tool's line\n", output) << "run " << i;
		EXPECT_EQ(0, exitStatus);
		// The intruders stay 3 seconds; a read that waited for one of them
		// took at least that long.
		EXPECT_LT(took, 2500000) << "run " << i;
	}
	reading = false;
	other.join();

	for (thread_id program : started) {
		kill_thread(program);
		status_t ignored;
		wait_for_thread(program, &ignored);
	}
}
