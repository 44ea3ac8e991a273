// A program for the load_image tests:
//   exit <n>        ends with status n
//   echo <args...>  writes each argument and a NUL to stdout
//   sleep           waits until it is killed
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int
main(int argc, char** argv)
{
	if (argc >= 3 && strcmp(argv[1], "exit") == 0)
		return atoi(argv[2]);
	if (argc >= 2 && strcmp(argv[1], "echo") == 0) {
		for (int i = 0; i < argc; i++) {
			if (write(1, argv[i], strlen(argv[i]) + 1) < 0)
				return 2;
		}
		return 0;
	}
	if (argc >= 2 && strcmp(argv[1], "sleep") == 0) {
		while (true)
			pause();
	}
	return 100;
}
