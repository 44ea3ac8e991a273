// BNetEndpoint against real sockets of the C library on the loopback
// interface.
#include <NetEndpoint.h>

#include <Errors.h>
#include <OS.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace {

// A plain client socket connected to 127.0.0.1:port, or -1.
int
ConnectTo(unsigned short port)
{
	int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
	if (fd < 0)
		return -1;
	struct sockaddr_in address = {};
	address.sin_family = AF_INET;
	address.sin_port = htons(port);
	address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
	if (connect(fd, (struct sockaddr*)&address, sizeof(address)) != 0) {
		close(fd);
		return -1;
	}
	return fd;
}


unsigned short
LocalPort(int fd)
{
	struct sockaddr_in address = {};
	socklen_t length = sizeof(address);
	getsockname(fd, (struct sockaddr*)&address, &length);
	return ntohs(address.sin_port);
}


// A listening endpoint on a port the system chose.
struct Server {
	Server()
	{
		EXPECT_EQ(B_OK, endpoint.InitCheck());
		EXPECT_EQ(B_OK, endpoint.Bind(0));
		EXPECT_EQ(B_OK, endpoint.Listen(5));
		endpoint.LocalAddr().GetAddr(NULL, &port);
	}

	BNetEndpoint endpoint;
	unsigned short port = 0;
};


// A connected pair: the accepted endpoint and the client's socket.
struct Connection {
	Connection()
	{
		client = ConnectTo(server.port);
		EXPECT_GE(client, 0);
		accepted.reset(server.endpoint.Accept(5000));
		EXPECT_NE(nullptr, accepted);
	}

	~Connection()
	{
		if (client >= 0)
			close(client);
	}

	Server server;
	int client = -1;
	std::unique_ptr<BNetEndpoint> accepted;
};


TEST(NetEndpoint, AcceptedConnectionCarriesBytesBothWaysAndKnowsItsPeer)
{
	Connection connection;
	ASSERT_NE(nullptr, connection.accepted);

	char host[16];
	unsigned short port = 0;
	ASSERT_EQ(B_OK, connection.accepted->RemoteAddr().GetAddr(host, &port));
	EXPECT_STREQ("127.0.0.1", host);
	EXPECT_EQ(LocalPort(connection.client), port);

	ASSERT_EQ(5, write(connection.client, "hello", 5));
	char buffer[16] = {};
	EXPECT_EQ(5, connection.accepted->Receive(buffer, sizeof(buffer)));
	EXPECT_STREQ("hello", buffer);

	EXPECT_EQ(6, connection.accepted->Send("world!", 6));
	memset(buffer, 0, sizeof(buffer));
	EXPECT_EQ(6, read(connection.client, buffer, sizeof(buffer)));
	EXPECT_STREQ("world!", buffer);

	// The peer's close reads as the end of the connection
	close(connection.client);
	connection.client = -1;
	EXPECT_EQ(0, connection.accepted->Receive(buffer, sizeof(buffer)));
}


TEST(NetEndpoint, WaitsEndOnTimeOut)
{
	Connection connection;
	ASSERT_NE(nullptr, connection.accepted);

	// Accept: milliseconds
	bigtime_t start = system_time();
	EXPECT_EQ(nullptr, connection.server.endpoint.Accept(60));
	EXPECT_GE(system_time() - start, 60000);
	EXPECT_EQ(B_TIMED_OUT, connection.server.endpoint.Error());

	// Receive: microseconds
	ASSERT_EQ(B_OK, connection.accepted->SetTimeout(80000));
	char buffer[4];
	start = system_time();
	EXPECT_EQ(-1, connection.accepted->Receive(buffer, sizeof(buffer)));
	EXPECT_GE(system_time() - start, 80000);
	EXPECT_EQ(B_TIMED_OUT, connection.accepted->Error());

	// Data that comes within the time is received
	ASSERT_EQ(1, write(connection.client, "x", 1));
	EXPECT_EQ(1, connection.accepted->Receive(buffer, sizeof(buffer)));
}


TEST(NetEndpoint, NonBlockingCallsFailWithWouldBlock)
{
	Connection connection;
	ASSERT_NE(nullptr, connection.accepted);
	BNetEndpoint& endpoint = *connection.accepted;
	ASSERT_EQ(B_OK, endpoint.SetNonBlocking(true));
	EXPECT_TRUE(endpoint.IsNonBlocking());
	EXPECT_NE(0, fcntl(endpoint.Socket(), F_GETFL) & O_NONBLOCK);

	char buffer[4];
	EXPECT_EQ(-1, endpoint.Receive(buffer, sizeof(buffer)));
	EXPECT_EQ(B_WOULD_BLOCK, endpoint.Error());

	// A peer that never reads: sends take what fits, then would block
	std::string block(65536, 'a');
	int64 total = 0;
	int32 result;
	while ((result = endpoint.Send(block.data(), block.size())) > 0)
		total += result;
	EXPECT_EQ(-1, result);
	EXPECT_EQ(B_WOULD_BLOCK, endpoint.Error());
	EXPECT_GT(total, 0);

	// Everything that was taken reaches the peer
	int64 received = 0;
	std::string in(65536, 0);
	ASSERT_EQ(B_OK, endpoint.SetNonBlocking(false));
	endpoint.Close();
	ssize_t count;
	while ((count = read(connection.client, in.data(), in.size())) > 0)
		received += count;
	EXPECT_EQ(total, received);

	// Server side: no connection waiting
	ASSERT_EQ(B_OK, connection.server.endpoint.SetNonBlocking(true));
	EXPECT_EQ(nullptr, connection.server.endpoint.Accept());
	EXPECT_EQ(B_WOULD_BLOCK, connection.server.endpoint.Error());
}


TEST(NetEndpoint, SendToAVanishedPeerFailsWithoutASignal)
{
	Connection connection;
	ASSERT_NE(nullptr, connection.accepted);
	// Unread data makes the peer's close a reset
	ASSERT_EQ(1, connection.accepted->Send("x", 1));
	snooze(20000);
	close(connection.client);
	connection.client = -1;
	snooze(20000);

	std::string block(4096, 'b');
	int32 result = 0;
	for (int i = 0; i < 100 && result >= 0; i++) {
		result = connection.accepted->Send(block.data(), block.size());
		snooze(1000);
	}
	// Still here: no SIGPIPE ended the test
	EXPECT_EQ(-1, result);
	status_t error = connection.accepted->Error();
	EXPECT_TRUE(error == B_BUSTED_PIPE || error == B_POSIX_ECONNRESET)
		<< strerror(error);
}


// Waits (with a bound) until the thread is blocked in a system call that
// waits for a socket, so that what the test does next finds it waiting.
bool
WaitUntilBlockedOnSocket(std::atomic<pid_t>& thread)
{
	static const long kWaitingCalls[] = {
		0 /* read */, 7 /* poll */, 23 /* select */, 43 /* accept */,
		45 /* recvfrom */, 47 /* recvmsg */, 232 /* epoll_wait */,
		270 /* pselect6 */, 271 /* ppoll */, 281 /* epoll_pwait */,
		288 /* accept4 */};
	bigtime_t deadline = system_time() + 20000000;
	while (system_time() < deadline) {
		pid_t id = thread.load();
		if (id > 0) {
			std::string path = "/proc/self/task/" + std::to_string(id)
				+ "/syscall";
			FILE* file = fopen(path.c_str(), "r");
			long call = -1;
			if (file != NULL) {
				if (fscanf(file, "%ld", &call) != 1)
					call = -1;
				fclose(file);
			}
			for (long waiting : kWaitingCalls) {
				if (call == waiting)
					return true;
			}
		}
		snooze(2000);
	}
	return false;
}


TEST(NetEndpoint, CloseFromAnotherThreadEndsWaitingCalls)
{
	Connection connection;
	ASSERT_NE(nullptr, connection.accepted);

	std::atomic<bool> acceptDone(false);
	std::atomic<pid_t> acceptorId(0), receiverId(0);
	BNetEndpoint* acceptResult = (BNetEndpoint*)1;
	std::thread acceptor([&] {
		acceptorId = gettid();
		acceptResult = connection.server.endpoint.Accept(-1);
		acceptDone = true;
	});
	std::atomic<bool> receiveDone(false);
	int32 receiveResult = -2;
	std::thread receiver([&] {
		receiverId = gettid();
		char buffer[8];
		receiveResult = connection.accepted->Receive(buffer, sizeof(buffer));
		receiveDone = true;
	});

	EXPECT_TRUE(WaitUntilBlockedOnSocket(acceptorId));
	EXPECT_TRUE(WaitUntilBlockedOnSocket(receiverId));
	EXPECT_FALSE(acceptDone);
	EXPECT_FALSE(receiveDone);

	bigtime_t start = system_time();
	connection.server.endpoint.Close();
	connection.accepted->Close();
	acceptor.join();
	receiver.join();
	EXPECT_LT(system_time() - start, 1000000);
	EXPECT_EQ(nullptr, acceptResult);
	EXPECT_EQ(0, receiveResult);
	EXPECT_EQ(-1, connection.server.endpoint.Socket());

	// Calls on a closed endpoint fail; a second Close is harmless
	char buffer[4];
	EXPECT_EQ(-1, connection.accepted->Receive(buffer, sizeof(buffer)));
	EXPECT_EQ(-1, connection.accepted->Send("x", 1));
	EXPECT_EQ(B_FILE_ERROR, connection.accepted->Error());
	connection.accepted->Close();

	// The peer sees the connection end
	EXPECT_EQ(0, read(connection.client, buffer, sizeof(buffer)));
}


// Descriptors open in this process.
int
CountDescriptors()
{
	int count = 0;
	for (int fd = 0; fd < 65536; fd++) {
		if (fcntl(fd, F_GETFD) != -1)
			count++;
	}
	return count;
}


// A server holds many endpoints: each costs one descriptor, and closing
// one still ends every kind of wait on it (a datagram socket and a send
// held up by a full buffer too).
TEST(NetEndpoint, OneDescriptorEachAndCloseStillEndsEveryWait)
{
	int before = CountDescriptors();
	{
		Connection connection;
		BNetEndpoint datagram(SOCK_DGRAM);
		ASSERT_EQ(B_OK, datagram.InitCheck());
		ASSERT_EQ(B_OK, datagram.Bind(0));
		// The listener, the accepted end, the client's socket, the
		// datagram socket.
		EXPECT_EQ(before + 4, CountDescriptors());

		std::atomic<bool> datagramDone(false);
		int32 datagramResult = -2;
		std::thread datagramReader([&] {
			char buffer[8];
			datagramResult = datagram.Receive(buffer, sizeof(buffer));
			datagramDone = true;
		});
		// The client never reads: the accepted end's send fills its
		// buffers and waits.
		std::atomic<bool> sendDone(false);
		int32 sendResult = -2;
		std::thread sender([&] {
			std::string block(1 << 20, 'x');
			sendResult = 0;
			while (true) {
				int32 sent = connection.accepted->Send(block.data(),
					block.size());
				if (sent < (int32)block.size()) {
					if (sent > 0)
						sendResult += sent;
					break;
				}
				sendResult += sent;
			}
			sendDone = true;
		});

		// The sender is under way once its bytes reach the client; on a
		// busy machine its thread may take a while to start.
		int queued = 0;
		for (int waited = 0; waited < 30000 && queued == 0; waited += 10) {
			if (ioctl(connection.client, FIONREAD, &queued) != 0)
				queued = 0;
			if (queued == 0)
				snooze(10000);
		}
		EXPECT_GT(queued, 0);
		snooze(100000);
		EXPECT_FALSE(datagramDone);
		EXPECT_FALSE(sendDone);
		bigtime_t start = system_time();
		datagram.Close();
		connection.accepted->Close();
		datagramReader.join();
		sender.join();
		EXPECT_LT(system_time() - start, 1000000);
		EXPECT_EQ(0, datagramResult);
		EXPECT_GT(sendResult, 0);
		EXPECT_EQ(B_FILE_ERROR, connection.accepted->Error());
	}
	EXPECT_EQ(before, CountDescriptors());
}


TEST(NetEndpoint, BindReportsATakenPortAndReuseTakesAWaitingOne)
{
	Server taken;
	BNetEndpoint second;
	EXPECT_EQ(B_POSIX_EADDRINUSE, second.Bind(taken.port));
	EXPECT_EQ(B_POSIX_EADDRINUSE, second.Error());
	EXPECT_EQ(B_BAD_VALUE, second.Bind(70000));

	// A connection closed first by a server that reuses its address
	// leaves the port waiting; only a socket that reuses it too gets it.
	BNetEndpoint first;
	ASSERT_EQ(B_OK, first.SetReuseAddr(true));
	ASSERT_EQ(B_OK, first.Bind(0));
	ASSERT_EQ(B_OK, first.Listen(5));
	unsigned short port = 0;
	first.LocalAddr().GetAddr(NULL, &port);
	{
		int client = ConnectTo(port);
		ASSERT_GE(client, 0);
		std::unique_ptr<BNetEndpoint> accepted(first.Accept(5000));
		ASSERT_NE(nullptr, accepted);
		accepted->Close();
		char byte;
		EXPECT_EQ(0, read(client, &byte, 1));
		close(client);
		first.Close();
	}
	BNetEndpoint plain;
	EXPECT_EQ(B_POSIX_EADDRINUSE, plain.Bind(port));
	BNetEndpoint reusing;
	ASSERT_EQ(B_OK, reusing.SetReuseAddr(true));
	EXPECT_EQ(B_OK, reusing.Bind(port));
	EXPECT_EQ(B_OK, reusing.Listen(5));
}


TEST(NetEndpoint, SocketsAreNotInheritedByPrograms)
{
	Connection connection;
	ASSERT_NE(nullptr, connection.accepted);
	EXPECT_NE(0, fcntl(connection.server.endpoint.Socket(), F_GETFD)
		& FD_CLOEXEC);
	EXPECT_NE(0, fcntl(connection.accepted->Socket(), F_GETFD) & FD_CLOEXEC);
}

}	// namespace
