// The kind of machine the add-on runs on, from the machine id.
#include "ttaccel.h"

#include <string.h>


uint32
get_current_box()
{
	system_info info;
	memset(&info, 0, sizeof(info));
	get_system_info(&info);
	if (info.id[0] == (int32)'BeOS' && info.id[1] == (int32)'BeOS')
		return 'Mac ';
	return 'Joe ';
}
