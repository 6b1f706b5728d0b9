/*
 * Reads this process's peak resident set from the VmHWM line of /proc/self/status.
 */
#include "bench_common.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace bench {

long peakRssKb()
{
    QFile status(u"/proc/self/status"_s);
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

} // namespace bench
