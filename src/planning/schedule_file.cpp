/*
 * Reads fixed-column schedule records and groups them into planned guides. Both readers go through
 * readAll, which decodes each line as Latin-1 and drops blank lines. splitGuides then cuts the
 * record list into runs of adjacent records that share a guideKey.
 */
#include "planning/schedule_file.h"

#include "platform/io/line_reader.h"

#include <QBuffer>
#include <QFile>

using namespace Qt::StringLiterals;

namespace planning {

QString ScheduleRecord::columns(int from, int to) const
{
    // A start past the end gives an empty field. mid clips at the end, so columns(66, 70) on a
    // 68-character line returns 3 characters.
    if (from > line.size())
        return {};
    return line.mid(from - 1, to - from + 1);
}

QChar ScheduleRecord::column(int at) const
{
    // A position past the end reads as a blank, so direction() and dayType() on a short line
    // compare as no match.
    return at <= line.size() ? line.at(at - 1) : QChar(u' ');
}

QString ScheduleRecord::tripText() const
{
    // 13 characters, a blank, then the line code from offset 14; countPlannedTrips relies on that
    // offset.
    return columns(64, 76) + u' ' + lineCode();
}

QString ScheduleRecord::guideKey(bool withoutLineCode) const
{
    // Each piece padded, so a short line never lets two pieces run together.
    auto piece = [this](int from, int to) { return columns(from, to).leftJustified(to - from + 1, u' '); };
    // Only columns 58-60 of the line code take part in the key.
    QString key = piece(47, 50);
    if (!withoutLineCode)
        key += piece(58, 60);
    return key + piece(80, 80) + piece(82, 82);
}

bool isNorvaCompany(const QString& companyName)
{
    return companyName.contains(u"NORVA"_s);
}

QList<PlannedGuide> splitGuides(const QList<ScheduleRecord>& records, bool withoutLineCode)
{
    QList<PlannedGuide> guides;
    QString previous;
    for (const ScheduleRecord& r : records) {
        const QString key = r.guideKey(withoutLineCode);
        // Only adjacent records are compared, so equal keys separated by another key give separate
        // guides; no records gives no guides.
        if (guides.isEmpty() || key != previous)
            guides.append(PlannedGuide{});
        guides.last().records.append(r);
        previous = key;
    }
    return guides;
}

namespace {

QList<ScheduleRecord> readAll(io::LineReader& reader)
{
    QList<ScheduleRecord> records;
    while (reader.next()) {
        // Latin-1 maps each byte to one character, so column positions count bytes.
        const QString text = QString::fromLatin1(reader.line());
        if (text.trimmed().isEmpty())
            continue;
        records.append(ScheduleRecord{text});
    }
    return records;
}

} // namespace

std::optional<QList<ScheduleRecord>> readScheduleFile(const QString& path, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return std::nullopt;
    }
    io::LineReader reader(file);
    QList<ScheduleRecord> records = readAll(reader);
    // A read error discards every record already read.
    if (reader.error() != io::LineReader::Error::None) {
        if (error)
            *error = reader.errorText();
        return std::nullopt;
    }
    return records;
}

QList<ScheduleRecord> scheduleRecords(const QByteArray& bytes)
{
    // QBuffer needs a modifiable array. Read errors are not checked here.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    io::LineReader reader(buffer);
    return readAll(reader);
}

} // namespace planning
