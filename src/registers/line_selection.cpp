/*
 * Builds and parses the fixed-width items of the line selection list, and lists every LINHAS row
 * for the line consult. lineSelectionItem lays out the official number, the description and a
 * zero-filled id, and lineIdsOf cuts the id back out at kIdStart. lineGroups and rowsOfGroup let a
 * screen select all lines of one group. LineConsult pairs its titles with orderColumns(), whose
 * six entries cover every column but the fare.
 */
#include "registers/line_selection.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "registers/register_list.h"
#include "session/text_helpers.h"

using namespace Qt::StringLiterals;

namespace registers {
namespace {

// Index 57 is the 58th character; with kIdLength 5 the id spans indices 57 to 61.
constexpr int kIdStart = 57;   // position 58, counted from 0
constexpr int kIdLength = 5;

const QStringList& orderColumns()
{
    static const QStringList orders = {u"L_CODM"_s, u"L_DESC2"_s, u"L_DESC1"_s,
                                       u"L_TIPO"_s, u"L_GRUPO"_s, u"L_WPLEX"_s};
    return orders;
}

} // namespace

QString lineSelectionItem(const QString& officialNumber, const QString& description, qint64 code)
{
    // L_DESC1 holds at most 40 characters; the cut only keeps the id in
    // place should a longer text ever come.
    return officialNumber.leftJustified(5, u' ', true) + u' '
           + session::text::padBlank(description, 50).left(51)
           + session::text::zeroFill(QString::number(code), kIdLength);
}

QString lineSelectionItem(const ConsultLine& line)
{
    return lineSelectionItem(line.officialNumber, line.description, line.code);
}

QStringList lineIdsOf(const QStringList& items)
{
    QStringList ids;
    for (const QString& item : items) {
        // mid past the end gives an empty text, so an item of 40 characters yields no id and is
        // skipped, as is an item whose id part is all blanks.
        const QString id = item.mid(kIdStart, kIdLength);
        if (!id.trimmed().isEmpty())
            ids << id;
    }
    return ids;
}

const QStringList& lineGroups()
{
    // The first entry, an empty QString, stands for no group.
    static const QStringList groups = {QString(), u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s};
    return groups;
}

QList<int> rowsOfGroup(const QList<ConsultLine>& lines, const QString& group)
{
    QList<int> rows;
    // Both sides are trimmed, so a group " B " picks every line whose group trims to "B". The
    // returned values are indices into lines.
    const QString wanted = group.trimmed();
    if (wanted.isEmpty())
        return rows;
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).group.trimmed() == wanted)
            rows << i;
    return rows;
}

LineConsult::LineConsult(db::Database& db) : m_db(db) {}

QStringList LineConsult::titles()
{
    return {u"ID"_s, u"Nº OFICIAL"_s, u"DESCRIÇÃO"_s, u"TIPO"_s, u"GRUPO"_s, u"PROGR"_s, u"TARIFA"_s};
}

bool LineConsult::orders(int column)
{
    // Columns 0 to 5 order the list; FareColumn 6 and anything outside that range do not.
    return column >= 0 && column < orderColumns().size();
}

QStringList LineConsult::cells(const ConsultLine& line)
{
    return {QString::number(line.code), line.officialNumber, line.description, line.type,
            line.group, line.planningCode, line.fare.format(u"#,##0.00")};
}

QList<ConsultLine> LineConsult::list(int column)
{
    // Column 6 or -1 falls back to 1, which orders by L_DESC2.
    if (!orders(column))
        column = InitialColumn;
    auto q = m_db.prepare(detail::ordered(
        u"SELECT L_CODM, L_DESC2, L_DESC1, L_TIPO, L_GRUPO, L_WPLEX, L_TARIFA FROM LINHAS"_s, orderColumns(),
        column));
    q.exec();
    QList<ConsultLine> out;
    while (q.next()) {
        ConsultLine l;
        l.code = q.integer(u"L_CODM"_s);
        l.officialNumber = q.text(u"L_DESC2"_s);
        l.description = q.text(u"L_DESC1"_s);
        l.type = q.text(u"L_TIPO"_s);
        // Trimmed here as in rowsOfGroup, so a padded stored group is compared and shown without
        // blanks.
        l.group = q.text(u"L_GRUPO"_s).trimmed();
        l.planningCode = q.text(u"L_WPLEX"_s);
        l.fare = q.money(u"L_TARIFA"_s);
        out.append(l);
    }
    return out;
}

} // namespace registers
