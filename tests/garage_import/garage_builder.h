#pragma once

// Garage-file lines for tests, built field by field at the positions the
// validators write them, and a feedback that keeps what it is told.

#include "garage_import/file_collector.h"
#include "garage_import/garage_file.h"
#include "platform/core/feedback.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace garage_test {

// A garage-file line: blanks, with each field written at its 1-based byte
// position.
class Line {
public:
    explicit Line(QByteArrayView type) { at(1, type); }

    Line& at(int pos, QByteArrayView text)
    {
        const qsizetype end = pos - 1 + text.size();
        if (m_bytes.size() < end)
            m_bytes.resize(end, ' ');
        m_bytes.replace(pos - 1, text.size(), text);
        return *this;
    }

    // Pads with blanks or cuts.
    Line& length(int n)
    {
        m_bytes.resize(n, ' ');
        return *this;
    }

    QByteArray bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Card 12.34.00012345-7 as its four adjacent fields.
inline constexpr QByteArrayView cardFields = "1234000123457";

// Days after 31/12/2002, five digits.
inline QByteArray dayField(QDate date)
{
    return QByteArray::number(QDate(2002, 12, 31).daysTo(date)).rightJustified(5, '0');
}

// "HH:MM:SS" as seconds after midnight, five digits (hours may pass 23).
inline QByteArray secondsField(QStringView hms)
{
    const int seconds = hms.mid(0, 2).toInt() * 3600 + hms.mid(3, 2).toInt() * 60 + hms.mid(6, 2).toInt();
    return QByteArray::number(seconds).rightJustified(5, '0');
}

inline QByteArray header(QByteArrayView company = "001", QByteArrayView vehicle = "0000001234")
{
    return Line("100").at(7, company).at(10, vehicle).bytes();
}

// "001": "004" Placa, "005" Comercial.
struct State {
    QByteArray code;
    QDate date;
    QString time;
    QByteArray driver = "0000000111";
    QByteArray conductor = "0000000222";
    QByteArray line = "00321";
    QByteArray direction = "000";
    QByteArray group = "1";
    QByteArray vehicle = "0000001234";

    QByteArray bytes() const
    {
        return Line("001")
            .at(10, vehicle)
            .at(20, code)
            .at(23, dayField(date))
            .at(28, secondsField(time))
            .at(46, driver)
            .at(69, conductor)
            .at(79, line)
            .at(92, direction)
            .at(95, group)
            .bytes();
    }
};

// "002": a passage. Status and crew lie where the length puts them.
struct Txn {
    QByteArray application = "0400";
    QDate date;
    QString time;
    QByteArray value = "000450";
    QByteArray status = "0";
    int length = 184;
    QByteArray subCode = "000";
    QByteArray sequence = "00001";
    QByteArray split = "0";
    QByteArray card = cardFields.toByteArray();
    QByteArray firstCrew = "0000000333";
    QByteArray driver = "0000000440";   // ends in the split flag at 130
    QByteArray conductor = "0000000555";

    QByteArray bytes() const
    {
        Line l("002");
        l.at(7, dayField(date))
            .at(12, secondsField(time))
            .at(18, card)
            .at(51, application)
            .at(55, subCode)
            .at(58, sequence)
            .at(75, value);
        int statusAt = 0;
        switch (length) {
        case 167: case 174: case 182:
            statusAt = 81;
            break;
        case 184: case 190: case 204: case 206: case 214: case 216: case 222: case 228:
            statusAt = 97;
            break;
        case 200: case 244: case 246: case 262:
            statusAt = 109;
            break;
        default:
            break;
        }
        if (statusAt > 0)
            l.at(statusAt, status).at(statusAt + 1, firstCrew).at(statusAt + 24, driver).at(statusAt + 47, conductor);
        // The split flag shares byte 130 with a crew field in the shorter
        // layouts; the flag is written last and wins.
        return l.at(130, split).length(length).bytes();
    }
};

// "004": turnstile time-out.
inline QByteArray timeOut(QDate date, QStringView time, QByteArrayView card = cardFields)
{
    // The time's last byte and the card's first share position 18.
    return Line("004").at(9, dayField(date)).at(14, secondsField(time)).at(18, card).bytes();
}

// "005": rejected card.
inline QByteArray rejected(QDate date, QStringView time, QByteArrayView application = "0400",
                           QByteArrayView code = "00017", QByteArrayView card = cardFields)
{
    return Line("005")
        .at(7, dayField(date))
        .at(12, secondsField(time))
        .at(18, card)
        .at(51, application)
        .at(55, "000")
        .at(58, code)
        .bytes();
}

// "010": crew clock event.
inline QByteArray crewClock(QByteArrayView code, QDate date, QStringView time, QByteArrayView event)
{
    return Line("010").at(23, code).at(43, dayField(date)).at(48, secondsField(time)).at(53, event).bytes();
}

// "011": checkpoint.
inline QByteArray checkpoint(QByteArrayView person, QDate date, QStringView time, QByteArrayView driver = "0000000111",
                             QByteArrayView conductor = "0000000222")
{
    return Line("011")
        .at(20, person)
        .at(30, dayField(date))
        .at(35, secondsField(time))
        .at(41, cardFields)
        .at(75, "0000000999")
        .at(97, driver)
        .at(120, conductor)
        .bytes();
}

// "030": inspector pickup or release.
inline QByteArray pickup(QByteArrayView inspector, QByteArrayView vehicle, QDate date, QStringView time,
                         QByteArrayView operation = "1", QByteArrayView function = "002")
{
    return Line("030")
        .at(7, function)
        .at(23, inspector)
        .at(33, vehicle)
        .at(43, dayField(date))
        .at(48, secondsField(time))
        .at(55, operation)
        .bytes();
}

class RecordingFeedback : public core::SilentFeedback {
public:
    void errorLine(const QString& text) override { errorLines << text; }
    void log(const QString& line) override { logLines << line; }
    void message(const QString& text) override { messages << text; }

    QStringList errorLines;
    QStringList logLines;
    QStringList messages;
};

// The lines after a file's header, decoded and collected in order.
inline void collect(garage::FileCollector& collector, const QList<QByteArray>& lines, core::Feedback& feedback)
{
    for (const QByteArray& line : lines)
        collector.add(garage::decodeLine(line), feedback);
}

} // namespace garage_test
