#include "CpuUsage.h"

#include <String.h>

#include <stdlib.h>
#include <string.h>


LCpuUsage::LCpuUsage(int32 cpu)
	:
	a(0),
	b(0),
	c(0),
	d(0),
	percent(0),
	THIS_CPU(cpu)
{
	if (!_Read(&a, &c))
		c = system_time();
}


LCpuUsage::~LCpuUsage()
{
}


float
LCpuUsage::FloatCpuUsage()
{
	bigtime_t active;
	bigtime_t now;
	if (!_Read(&active, &now))
		return percent;

	d = now - c;
	if (d <= 0)
		return percent;
	b = active - a;
	percent = (float)((double)b / d * 100);
	c = system_time();
	if (percent < 0)
		percent = -percent;
	if (percent > 100)
		percent = 100;
	a = active;
	return percent;
}


const char*
LCpuUsage::CharCpuUsage()
{
	BString text;
	text << FloatCpuUsage() / 10;
	int32 point = text.FindFirst(".");
	if (point >= 0)
		text.Truncate(point);
	return strdup(text.String());
}


// The processor's active time and the time it was read at; false when the
// machine's counters cannot be had or have no such processor.
bool
LCpuUsage::_Read(bigtime_t* active, bigtime_t* now)
{
	system_info info;
	if (get_system_info(&info) != B_OK)
		return false;
	*now = system_time();
	if (THIS_CPU < 0 || THIS_CPU >= info.cpu_count
		|| THIS_CPU >= B_MAX_CPU_COUNT)
		return false;
	*active = info.cpu_infos[THIS_CPU].active_time;
	return true;
}
