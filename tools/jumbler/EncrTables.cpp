/*
 * Fills the two lookup tables and the token list that the header declares extern; without that
 * declaration in view, const objects at namespace scope would stay private to this file. The table
 * entries hold BStrings, so constructors build both tables at program start, and static
 * initialisers in other files cannot count on them being ready. Both tables end in an entry with
 * empty keys, while the token list has only its fixed size.
 */
#include "EncrTables.h"


// The BStrings copy the characters, so the pointers need not outlive the call.
encr_a::encr_a(const char* key, const char* output)
	:
	in(key),
	out(output)
{
}


encr_a::encr_a(const encr_a& other)
	:
	in(other.in),
	out(other.out)
{
}


encr_a::~encr_a()
{
}


encr_b::encr_b(const char* key, const char* key2, int32 factor)
	:
	in(key),
	in2(key2),
	val(factor)
{
}


encr_b::encr_b(const encr_b& other)
	:
	in(other.in),
	in2(other.in2),
	val(other.val)
{
}


encr_b::~encr_b()
{
}


// Keys rise in byte order except for "jumble", which sits between "L" (44) and "M" (46). A
// position is therefore not simply the byte minus 32: that would give 45 for "M". Also, "^", "`"
// and the bytes from "{" up have no entry. Adding or removing a row means changing kEncrAEnd with
// it.
const encr_a kEncrA[] = {
	{ " ", "f=loH$m1aE" },
	{ "!", "qjvSZTFU7lR!VWNTT9aB" },
	{ "\"", "uK#S7qvys#cTm*gIvs2" },
	{ "#", "g6#HzRVX" },
	{ "$", "=jmcfs7iYyuI&" },
	{ "%", "tZI2ObNylt@nN+JWVal" },
	{ "&", "iBn=a+EPQmiTAfF" },
	{ "'", "E!IyD+vnNj4ZQ4IaW" },
	{ "(", "PfP9mq9" },
	{ ")", "EA4+YsFC!UzhM" },
	{ "*", "gxNroUv!=#kh0bRJuxm" },
	{ "+", "tcsLjR52" },
	{ ",", "p$P*qQ$&8G6" },
	{ "-", "0BL+SXxI5!m9wmz" },
	{ ".", "7bcqKd!J!6*12K" },
	{ "/", "sFUUl&PYu" },
	{ "0", "2HXKh" },
	{ "1", "GzK6zqv0ss@BY=XmK" },
	{ "2", "fF8ix!bj&kc$caE=" },
	{ "3", "Q@luCiMSH" },
	{ "4", "g#QRU" },
	{ "5", "H!1MEOdKdiYVcm8SN" },
	{ "6", "JAKg1*" },
	{ "7", "Vnd*DQ5kkQIccAvCCd" },
	{ "8", "ytcKs=3ChLlXdaN5GERa" },
	{ "9", "O4KYT6k$aHvJzr&K" },
	{ ":", "L8NQkvVeT0*G+#0h+fpti" },
	{ ";", "mlpkBfU" },
	{ "<", "No8ui4&LF5a" },
	{ "=", "d57C4E4mmnVir&O" },
	{ ">", "ygw7fCTk#" },
	{ "?", "L8*AMYl@" },
	{ "@", "5VwL" },
	{ "A", "cB+1hrwl5*L9DOPs@" },
	{ "B", "QB+nEz5VUINSIwC" },
	{ "C", "CZU&L" },
	{ "D", "Z3VQ68PMfL7HNTxMjW" },
	{ "E", "4f=h1br" },
	{ "F", "4ZLD@iVdu1t$C3$nxl44l" },
	{ "G", "Ktn3b&rDCGQ" },
	{ "H", "Q8xkit" },
	{ "I", "ZI3G$" },
	{ "J", "G+JilQyEa9bsdzME6*P" },
	{ "K", "hRUBnmZtz@E&mXDt" },
	{ "L", "q&lscB" },
	{ "jumble", "Vx7" },
	{ "M", "kzA+GhwbMq" },
	{ "N", "XcKKI=hgeNXTv" },
	{ "O", "#F&UjnS!TeDE*FsO7ia" },
	{ "P", "5s&bJWl#28" },
	{ "Q", "CbYJId9BY0#9VppTG" },
	{ "R", "QVzrF5" },
	{ "S", "h0ZXekhR3VTfmni5#" },
	{ "T", "GWUP8okzpnWWZB" },
	{ "U", "y$l&k2wKR5#F" },
	{ "V", "V1pAn$!Wb" },
	{ "W", "3hwDdaui&w" },
	{ "X", "a0czV0s+qiS52BrqTX" },
	{ "Y", "V6bb5!!" },
	{ "Z", "=GX=G@JNskE!&nT@JR" },
	{ "[", "P!GOlTKc&r" },
	{ "\\", "$80=YS*K=61WfyNP" },
	{ "]", "4g62g" },
	{ "_", "#ovA4QRiI" },
	{ "a", "Ee2x1G9YhX" },
	{ "b", "yBcl0b6l2dE6lzhDf=bt" },
	{ "c", "Jh0YO" },
	{ "d", "Nvqnue1hF&V8gf++5" },
	{ "e", "50T+ql" },
	{ "f", "2YeV35OtxD#hxzYQlP" },
	{ "g", "1l6R9&$C" },
	{ "h", "3frNg#Fx#9R+#zGB2a" },
	{ "i", "QHwARTw&H#56jPbTKcC" },
	{ "j", "$c8$drYl" },
	{ "k", "njE==wKLRx6qUy8=" },
	{ "l", "tTE0Cb" },
	{ "m", "0Y$tn0dmK0OR2+wJZYg" },
	{ "n", "6YP*XflaZ!uMTBSGz3@" },
	{ "o", "B!+7#rHKl0LFHDNCFbsq2" },
	{ "p", "6=JgqID=*slbnICVZ=" },
	{ "q", "@xTn8hzS" },
	{ "r", "PQCCiscDoolE&5ocGrsVV" },
	{ "s", "lUeP@o#MOG0RC" },
	{ "t", "M&BRxm8" },
	{ "u", "GC&0ALD" },
	{ "v", "8$l=+9wRt" },
	{ "w", "!BgtDM2" },
	{ "x", "2eN!" },
	{ "y", "h&z624Y5" },
	{ "z", "eiHyd11" },
	{ "", "" }
};


// Letters pair with their capitals, digits with the symbol on the same key of a US keyboard.
// Factors may be negative and may repeat ("r" and "3" both carry 65), so a factor does not
// identify its pair.
const encr_b kEncrB[] = {
	{ "a", "A", 48 },
	{ "b", "B", -11 },
	{ "c", "C", 26 },
	{ "d", "D", 77 },
	{ "e", "E", 64 },
	{ "f", "F", -25 },
	{ "g", "G", -26 },
	{ "h", "H", -15 },
	{ "i", "I", 57 },
	{ "j", "J", 74 },
	{ "k", "K", 36 },
	{ "l", "L", 43 },
	{ "m", "M", -39 },
	{ "n", "N", 27 },
	{ "o", "O", 90 },
	{ "p", "P", -72 },
	{ "q", "Q", -3 },
	{ "r", "R", 65 },
	{ "s", "S", -43 },
	{ "t", "T", -64 },
	{ "u", "U", 16 },
	{ "v", "V", -74 },
	{ "w", "W", 93 },
	{ "x", "X", -22 },
	{ "y", "Y", 51 },
	{ "z", "Z", -27 },
	{ "1", "!", 80 },
	{ "2", "@", -41 },
	{ "3", "#", 65 },
	{ "4", "$", -48 },
	{ "5", "%", 11 },
	{ "6", "^", -74 },
	{ "7", "&", 28 },
	{ "8", "*", 31 },
	{ "9", "(", -11 },
	{ "0", ")", 61 },
	{ "", "", 0 }
};


// The order matters: taking "Qx" out of "7Qxk" leaves "7k", which the next token still matches.
const char* const kRemovedTokens[5] = { "Qx", "7k", "Zz", "m3", "Wv" };
