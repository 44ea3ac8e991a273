// Loading drivers and using the devices they publish, as the kernel and
// the programs calling it do.
#ifndef _VX_KERNEL_DRIVER_HOST_H
#define _VX_KERNEL_DRIVER_HOST_H

#include <Drivers.h>

#include <memory>
#include <string>
#include <vector>

namespace vxkernel {

struct OpenFile;

class Driver {
public:
	~Driver();	// unloads when still loaded (reported when devices are open)

	// Loads the driver add-on at path on the current machine, checks
	// api_version, runs init_hardware and init_driver (a failure of either
	// is returned and the add-on unloaded), registers the modules it
	// exports ("modules"), and publishes its devices under the root's
	// "/dev". Each name there is a socket through which the other programs
	// of the same user open the device and call its hooks in this program,
	// under the same rules (<private/DeviceFiles.h> is their end).
	static status_t Load(const char* path, std::unique_ptr<Driver>* driver);

	// Takes the devices away (B_BUSY while one is open or not yet freed),
	// runs uninit_driver and unloads the add-on. What the driver left
	// behind (areas, semaphores, interrupt handlers, modules, locked
	// memory, settings) is reported as violations.
	status_t Unload();

	// Runs publish_devices again and publishes what it gives now.
	void Republish();

	const std::vector<std::string>& Devices() const { return fDevices; }
	const std::string& Path() const { return fPath; }
	void* Symbol(const char* name) const;

	struct Data;

private:
	friend class Device;

	Driver();

	std::string fPath;
	std::vector<std::string> fDevices;
	std::unique_ptr<Data> fData;
};

// One open of a device (a file descriptor of the program that opened it).
class Device {
public:
	~Device();	// closes when still open

	// path: "/dev/<published name>". The device's find_device hooks, then
	// its open hook.
	static status_t Open(const char* path, uint32 flags,
		std::unique_ptr<Device>* device);

	status_t Read(off_t position, void* buffer, size_t* length);
	status_t Write(off_t position, const void* buffer, size_t* length);
	status_t Control(uint32 op, void* argument, size_t length);
	// The close hook; the free hook follows once every call still running
	// on the cookie has returned.
	status_t Close();

	bool Closed() const;
	bool Freed() const;

private:
	Device(std::shared_ptr<OpenFile> file);

	std::shared_ptr<OpenFile> fFile;
};

}

#endif
