// Helpers of the Ethernet driver tests.
#ifndef ETHER_TESTING_H
#define ETHER_TESTING_H

#include <OS.h>

#include <harness/DriverHost.h>
#include <harness/Machine.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Waits up to timeout µs for condition, looking every millisecond.
inline bool
WaitUntil(const std::function<bool()>& condition, bigtime_t timeout = 10000000)
{
	bigtime_t end = system_time() + timeout;
	while (!condition()) {
		if (system_time() > end)
			return false;
		snooze(1000);
	}
	return true;
}


// Closes the device, unloads the driver (which reports what it left
// behind) and expects no breach of the kernel's rules.
inline void
UnloadCleanly(vxkernel::Machine& machine,
	std::unique_ptr<vxkernel::Device>& device,
	std::unique_ptr<vxkernel::Driver>& driver)
{
	device.reset();
	if (driver) {
		EXPECT_EQ(B_OK, driver->Unload());
	}
	driver.reset();
	std::vector<std::string> violations = machine.Violations();
	EXPECT_TRUE(violations.empty()) << violations.front();
}

#endif
