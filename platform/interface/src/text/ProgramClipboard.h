// The clipboard the text views of one program share for cut, copy and
// paste; it lives as long as the program and is seen by no other.
#ifndef _VX_PROGRAM_CLIPBOARD_H
#define _VX_PROGRAM_CLIPBOARD_H

#include <string>

namespace BPrivate {

void SetProgramClipboard(const std::string& text);
std::string ProgramClipboard();

}

#endif
