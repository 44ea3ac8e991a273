// alert <text>: shows the text in an alert with an OK button and ends once
// it is dismissed (0), or with 1 when the alert closed without an answer.
#include <Alert.h>

#include <stdio.h>


int
main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s <text>\n", argc > 0 ? argv[0] : "alert");
		return 64;
	}

	BAlert* alert = new BAlert("alert", argv[1], "OK");
	// The alert deletes itself once it closes.
	return alert->Go() == 0 ? 0 : 1;
}
