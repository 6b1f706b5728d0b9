#pragma once

#include <QChar>
#include <QList>
#include <QString>
#include <optional>

namespace planning {

// One record of a planning-system schedule file. Every column is cut from
// the untrimmed line: columns 1-31 are blank, so trimming first would shift
// them all. A short line gives short (or empty) fields.
struct ScheduleRecord {
    QString line;

    // Columns `from`..`to`, counted from 1, as they stand.
    QString columns(int from, int to) const;
    QChar column(int at) const;

    QString service() const { return columns(47, 50); }          // as written, for P_SER
    QString lineCode() const { return columns(58, 62); }
    QChar direction() const { return column(64); }
    QString departure() const { return columns(66, 70); }
    QString arrival() const { return columns(72, 76); }
    QChar shift() const { return column(82); }
    QChar dayType() const { return column(41); }
    // "I 05:30 06:15 00123": columns 64-76, a blank, columns 58-62.
    QString tripText() const;
    // Consecutive records with the same key form one planned guide. A
    // company whose name holds "NORVA" leaves the line code out of it.
    QString guideKey(bool withoutLineCode) const;
};

// The planned guides of a file, in file order.
struct PlannedGuide {
    QList<ScheduleRecord> records;
};

// The customer whose rules differ (guides keyed without the line code,
// the daily report adjusted by its cash totals): "NORVA" in the name.
bool isNorvaCompany(const QString& companyName);

QList<PlannedGuide> splitGuides(const QList<ScheduleRecord>& records, bool withoutLineCode);

// The records of a schedule file (Latin-1; CR, LF or CRLF). A line blank
// after trimming is no record. Nullopt when the file cannot be opened or
// read, with the reason in `error`.
std::optional<QList<ScheduleRecord>> readScheduleFile(const QString& path, QString* error = nullptr);

// The same from bytes already in memory.
QList<ScheduleRecord> scheduleRecords(const QByteArray& bytes);

} // namespace planning
