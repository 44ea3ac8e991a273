// The names of the platform's status constants, and reports of a failed
// status with its name and the source position that reports it: as a modal
// alert or as two lines on standard error. One table per program, made on
// first use and kept to the end; make the first call before a second
// thread can reach the class.
#ifndef _K_ERRORS_H
#define _K_ERRORS_H

#include <String.h>
#include <SupportDefs.h>

#include <map>

class KErrors {
public:
	static	KErrors*			Instance();

	// The constant's name ("B_BAD_VALUE"); where several constants share a
	// value, the name that sorts first. Else the platform's error text.
			const char*			Code(status_t code) const;

	// "<error text>\n(0x<code>: <name>)\nin <file> at line <line>" in an
	// alert "Error" with one button "OK"; returns once it is closed.
	static	void				Alert(status_t code, const char* file,
									int line);
	// "***ERROR*** <error text> (0x<code>: <name>)" and
	// "            in <file> at line <line>" on standard error.
	static	void				Print(status_t code, const char* file,
									int line);

private:
								KErrors();

	static	KErrors*			sInstance;

			std::map<status_t, BString> fNames;
};

#endif
