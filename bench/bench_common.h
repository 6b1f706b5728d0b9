#pragma once

#include <QString>
#include <QStringList>

#include <sys/resource.h>

#include <array>

// Small helpers shared by the benchmark's parts.
namespace bench {

// A movement table the garage import writes, with the columns that tell
// which file wrote a row: the vehicle it is filed under and the collection
// date (the "LOG" column). PROTXT, the registry, has neither: its file name
// says it.
struct MovementTable {
    const char16_t* name;
    const char16_t* vehicleColumn;
    const char16_t* logColumn;
};

// In the order the import writes a file's rows: kinds 1 to 9, then the registry.
inline constexpr std::array<MovementTable, 9> kMovementTables = {{
    {u"PROUTILI", u"PU_VEI", u"PU_LOG"},
    {u"PROVIAGE", u"PV_CAR", u"PV_LOG"},
    {u"PRORECEI", u"PR_CAR", u"PR_LOG"},
    {u"PROPONTO", u"PP_CAR", u"PP_LOG"},
    {u"PROCHECAGEM", u"C_CAR", u"C_LOG"},
    {u"PROTIMEO", u"T_CAR", u"T_LOG"},
    {u"PROREJEI", u"R_CAR", u"R_LOG"},
    {u"PRO_PEGADA_LARGADA", u"PL_CAR", u"PL_LOG"},
    {u"PROTXT", nullptr, nullptr},
}};

inline QString tableName(const MovementTable& t) { return QString::fromUtf16(t.name); }

// Peak resident set of this process so far, in KiB.
inline long maxRssKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// Peak resident set of this process image (VmHWM), in KiB. Unlike
// ru_maxrss it starts afresh at exec: on Linux a child's ru_maxrss keeps the
// size of the parent it was forked from.
long peakRssKb();

// User plus system CPU time of waited-for children so far, in milliseconds.
inline double childrenCpuMs()
{
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// Bytes this process (or its waited-for children) sent to storage, in KiB:
// Linux counts ru_oublock in 512-byte units of the task's write_bytes.
inline qint64 writtenKb(int who = RUSAGE_SELF)
{
    rusage u{};
    getrusage(who, &u);
    return qint64(u.ru_oublock) / 2;
}

// User plus system CPU time of another process on this machine (a
// PostgreSQL backend), in milliseconds; 0 when it cannot be read.
double processCpuMs(qint64 pid);

// "0.52 0.61 0.70" from /proc/loadavg: how busy the machine was.
QString loadAverage();

// User plus system CPU time of this process so far, in milliseconds.
inline double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// "1,234,567"
inline QString thousands(qint64 n)
{
    QString digits = QString::number(n < 0 ? -n : n);
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u',');
    return n < 0 ? u'-' + digits : digits;
}

inline QString seconds(double ms, int decimals = 1)
{
    return QString::number(ms / 1000.0, 'f', decimals);
}

// nproc, memory, CPU model and kernel, one line each.
QStringList machineDescription();

} // namespace bench
