/*
 * Defines the strings the program shares. Including the header first matters: its extern
 * declarations give these constants external linkage, which a const at namespace scope would
 * otherwise lack.
 */
#include "constants.h"

const char kSignature[] = "application/x-vnd.olvenmark-htv";
const char* const kAppName = "HTV";
const char* const kVersion = "1.0d3";
const char* const kLegalNotice = "Copyright (c) 2001 Olvenmark Software.\n"
	"All rights reserved.";
const char* const kAuthorCredit
	= "Written by Tarvo Olvenmark <tarvo@olvenmark.example>";

const char* const kDesktopSignature = "application/x-vnd.Be-TRAK";
const char* const kTVAppSignature = "application/x-vnd.be.mk-tv-app";
const char* const kBackgroundAttribute = "be:bgndimginfo";

const char* const kDormantNodeInfoField = "dormant_node_info";
