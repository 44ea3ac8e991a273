// A serial port of the machine, by its platform name ("serial1", ...).
// Ports are Linux terminal devices: the machine's serial ports, and the
// terminals the root's "/dev/ports" folder links to by their Linux paths.
// The line is raw: bytes go out as they are written, 8 data bits, 1 stop
// bit, no parity.
#ifndef _SERIAL_PORT_H
#define _SERIAL_PORT_H

#include <OS.h>
#include <SupportDefs.h>

enum data_rate {
	B_0_BPS = 0,
	B_50_BPS,
	B_75_BPS,
	B_110_BPS,
	B_134_BPS,
	B_150_BPS,
	B_200_BPS,
	B_300_BPS,
	B_600_BPS,
	B_1200_BPS,
	B_1800_BPS,
	B_2400_BPS,
	B_4800_BPS,
	B_9600_BPS,
	B_19200_BPS,
	B_38400_BPS,
	B_57600_BPS,
	B_115200_BPS,
	B_230400_BPS
};

// Flow control methods
enum {
	B_NOFLOW_CONTROL = 0,
	B_HARDWARE_CONTROL = 1,
	B_SOFTWARE_CONTROL = 2
};

class BSerialPort {
public:
								BSerialPort();
	virtual						~BSerialPort();

	// Opens a listed port ("serial2" or "/dev/ports/serial2"); a positive
	// number when it is open, else an error (a name not in the list is
	// B_ENTRY_NOT_FOUND). An open port is closed first.
			status_t			Open(const char* portName);
			void				Close();

	// Writes all the bytes (waiting while the line drains); the count
	// written or an error. Not blocking, it writes what the line takes
	// now: the count, fewer than asked when the line is full, or
	// B_WOULD_BLOCK when it takes nothing.
			ssize_t				Write(const void* data, size_t size);

	// Whether writes wait for the line (the default); applied at once
	// when the port is open, else at the next Open.
			void				SetBlocking(bool blocking);
			bool				IsBlocking() const { return fBlocking; }

	// Applied at once when the port is open, else at the next Open.
			status_t			SetDataRate(data_rate bitsPerSecond);
			data_rate			DataRate();
			void				SetFlowControl(uint32 method);
			uint32				FlowControl();

	// The ports of the machine as the list stands now, sorted by name.
			int32				CountDevices();
			status_t			GetDeviceName(int32 index, char* name,
									size_t bufferSize = B_OS_NAME_LENGTH);

private:
	struct DeviceList;

								BSerialPort(const BSerialPort&) = delete;
			BSerialPort&		operator=(const BSerialPort&) = delete;

			status_t			_ApplySettings();
			status_t			_ApplyBlocking();

			int					fDescriptor;
			data_rate			fDataRate;
			uint32				fFlowControl;
			bool				fBlocking;
			DeviceList*			fDevices;
};

#endif
