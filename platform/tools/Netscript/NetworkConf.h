// The network configuration file: KEY="VALUE" lines, one setting a line.
#ifndef _NETSCRIPT_NETWORK_CONF_H
#define _NETSCRIPT_NETWORK_CONF_H

#include <SupportDefs.h>

#include <string>
#include <utility>
#include <vector>

class NetworkConf {
public:
			// Reads the file at the platform path; B_OK when it was read.
			status_t			Read(const char* path);
			void				SetText(const std::string& text);

			// The first value of key; false when the key has no line.
			bool				Find(const std::string& key,
									std::string* value) const;

			// The configuration names of the interfaces that have a
			// device line ("IF_<name>_DEV"), in the order of the file.
			std::vector<std::string> InterfaceNames() const;

private:
			std::vector<std::pair<std::string, std::string> > fSettings;
};

#endif
