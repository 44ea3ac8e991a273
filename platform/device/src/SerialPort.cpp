/*
 * Drives a Linux terminal device as a raw serial line through one descriptor, which is -1 while
 * the port is closed. Rate, flow control and blocking mode are kept as fields: the setters store
 * them and push them to the line only when it is open, and Open() applies them all, so they
 * survive a close and reopen. Open() and CountDevices() both refresh the device list, and
 * GetDeviceName() reads it as last taken, so a caller counts first and then asks by index.
 */
#include <SerialPort.h>

#include <Errors.h>

#include <errno.h>
#include <fcntl.h>
#include <string.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "SerialPorts.h"

struct BSerialPort::DeviceList {
	std::vector<BPrivate::SerialDevice> devices;
};


namespace {

const char* const kPortFolder = "/dev/ports/";

// Indexed by data_rate, so the order must follow that enum: B_9600_BPS is 13, and entry 13 is
// B9600.
const speed_t kSpeeds[] = {
	B0, B50, B75, B110, B134, B150, B200, B300, B600, B1200, B1800, B2400,
	B4800, B9600, B19200, B38400, B57600, B115200, B230400
};


status_t
LastError()
{
	return __vx_status_from_errno(errno);
}

}	// namespace


BSerialPort::BSerialPort()
	:
	fDescriptor(-1),
	fDataRate(B_19200_BPS),
	fFlowControl(B_HARDWARE_CONTROL),
	fBlocking(true),
	fDevices(new DeviceList)
{
}


BSerialPort::~BSerialPort()
{
	Close();
	delete fDevices;
}


status_t
BSerialPort::Open(const char* portName)
{
	// Done before any check, so a failed Open() leaves the port closed rather than on the old
	// device.
	Close();
	if (portName == NULL)
		return B_BAD_VALUE;
	if (strncmp(portName, kPortFolder, strlen(kPortFolder)) == 0)
		portName += strlen(kPortFolder);

	// Only a listed port is opened: the name never becomes a path itself
	fDevices->devices = BPrivate::ListSerialDevices();
	// Points into fDevices and holds only until the list is filled again.
	const BPrivate::SerialDevice* device = NULL;
	for (const BPrivate::SerialDevice& candidate : fDevices->devices) {
		if (candidate.name == portName)
			device = &candidate;
	}
	if (device == NULL)
		return B_ENTRY_NOT_FOUND;

	// Not blocking while opening: a modem line without carrier would wait
	int descriptor = open(device->linuxPath.c_str(),
		O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
	if (descriptor < 0)
		return LastError();
	if (!isatty(descriptor)) {
		close(descriptor);
		return B_BAD_TYPE;
	}
	fDescriptor = descriptor;
	status_t status = _ApplySettings();
	if (status == B_OK)
		status = _ApplyBlocking();
	if (status != B_OK) {
		Close();
		return status;
	}
	return fDescriptor;
}


void
BSerialPort::Close()
{
	if (fDescriptor >= 0)
		close(fDescriptor);
	fDescriptor = -1;
}


ssize_t
BSerialPort::Write(const void* data, size_t size)
{
	if (fDescriptor < 0)
		return B_FILE_ERROR;
	const char* bytes = static_cast<const char*>(data);
	size_t written = 0;
	while (written < size) {
		ssize_t result = write(fDescriptor, bytes + written, size - written);
		if (result < 0) {
			if (errno == EINTR)
				continue;
			// Bytes already taken count more than the error: if the line takes 4 of 10 and then
			// fills, the result is 4. Only a failure with nothing written is returned as an error.
			if (errno == EAGAIN && written > 0)
				break;
			return written > 0 ? (ssize_t)written : (ssize_t)LastError();
		}
		written += result;
	}
	return written;
}


void
BSerialPort::SetBlocking(bool blocking)
{
	fBlocking = blocking;
	if (fDescriptor >= 0)
		_ApplyBlocking();
}


status_t
BSerialPort::SetDataRate(data_rate bitsPerSecond)
{
	// The cast turns a negative value into a large one, so this one test keeps _ApplySettings()
	// from reading outside kSpeeds.
	if ((uint32)bitsPerSecond >= sizeof(kSpeeds) / sizeof(kSpeeds[0]))
		return B_BAD_VALUE;
	fDataRate = bitsPerSecond;
	return fDescriptor >= 0 ? _ApplySettings() : B_OK;
}


data_rate
BSerialPort::DataRate()
{
	return fDataRate;
}


void
BSerialPort::SetFlowControl(uint32 method)
{
	fFlowControl = method;
	if (fDescriptor >= 0)
		_ApplySettings();
}


uint32
BSerialPort::FlowControl()
{
	return fFlowControl;
}


int32
BSerialPort::CountDevices()
{
	fDevices->devices = BPrivate::ListSerialDevices();
	return fDevices->devices.size();
}


status_t
BSerialPort::GetDeviceName(int32 index, char* name, size_t bufferSize)
{
	if (name == NULL || index < 0
		|| (size_t)index >= fDevices->devices.size()) {
		return B_BAD_INDEX;
	}
	const std::string& deviceName = fDevices->devices[index].name;
	// A cut name would name another port, or none
	if (deviceName.size() >= bufferSize)
		return B_NAME_TOO_LONG;
	memcpy(name, deviceName.c_str(), deviceName.size() + 1);
	return B_OK;
}


status_t
BSerialPort::_ApplyBlocking()
{
	int flags = fcntl(fDescriptor, F_GETFL);
	if (flags < 0)
		return LastError();
	flags = fBlocking ? flags & ~O_NONBLOCK : flags | O_NONBLOCK;
	if (fcntl(fDescriptor, F_SETFL, flags) < 0)
		return LastError();
	return B_OK;
}


status_t
BSerialPort::_ApplySettings()
{
	struct termios settings;
	if (tcgetattr(fDescriptor, &settings) != 0)
		return LastError();
	cfmakeraw(&settings);
	// cfmakeraw() leaves stop bits and hardware flow control as the line had them, so they are
	// cleared before the chosen ones are added. CLOCAL keeps a missing carrier from holding up the
	// line.
	settings.c_cflag &= ~(CSIZE | CSTOPB | PARENB | CRTSCTS);
	settings.c_cflag |= CS8 | CREAD | CLOCAL;
	settings.c_iflag &= ~(IXON | IXOFF | IXANY);
	if (fFlowControl & B_HARDWARE_CONTROL)
		settings.c_cflag |= CRTSCTS;
	if (fFlowControl & B_SOFTWARE_CONTROL)
		settings.c_iflag |= IXON | IXOFF;
	settings.c_cc[VMIN] = 1;
	settings.c_cc[VTIME] = 0;
	speed_t speed = kSpeeds[fDataRate];
	if (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0)
		return LastError();
	if (tcsetattr(fDescriptor, TCSANOW, &settings) != 0)
		return LastError();
	return B_OK;
}
