// Where the network code finds and keeps its files, and the platform
// commands it runs.
#ifndef _P_NETWORK_PATHS_H
#define _P_NETWORK_PATHS_H

static const char* const kNetworkConf = "/etc/network.conf";
// The same file, by the name the configuration writer reads it with.
static const char* const kNetworkConfToRewrite = "/boot/beos/etc/network.conf";
static const char* const kNetworkDriverFolder = "/dev/net";
static const char* const kCounterLog = "/tmp/vorn_network_info_log_short";
static const char* const kDHCPTool = "dhconfig";
static const char* const kNetworkRestart = "/boot/beos/system/boot/Netscript";

#endif
