/*
 * Imports a ListaLog text file for the screen and, when asked, into PROLISTALOG. Only lines
 * holding ".BIN" are read, at fixed columns, by readListaLog. Each readable record is added to the
 * total and listed. If `write` is set it is also inserted. Unreadable records and failed inserts
 * are listed with the mark "r" and counted as rejected. All inserts share one transaction, which
 * is committed only after the whole file has been read without a reader error.
 */
#include "vouchers/listalog.h"

#include "garage_import/garage_file.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/io/line_reader.h"
#include "vouchers/messages.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace vouchers {
namespace {

// Fixed-column field as Latin-1 text with surrounding spaces removed.
QString text(QByteArrayView line, int pos, int len)
{
    return QString::fromLatin1(garage::field(line, pos, len)).trimmed();
}

// Builds the screen line in the list's column order. A quantity that did not parse is shown as its
// raw text, and the value is shown formatted.
ListaLogLine listed(const ListaLogRecord& r, const QString& mark)
{
    return {mark,
            {r.dateText, r.shift, r.time, r.vehicle, r.quantity ? QString::number(*r.quantity) : r.quantityText,
             r.value.format(u"#,##0.00"), r.dataFile}};
}

} // namespace

bool isListaLogRecord(QByteArrayView line)
{
    return line.contains(".BIN");
}

// Keeps only the digits and reads them as cents, so separators drop out. For example, "1.234,5"
// gives 12345 cents, which is 123.45. Digits after the fifteenth are ignored, which keeps the
// count within qint64.
db::Money listaLogValue(QStringView field)
{
    qint64 cents = 0;
    int digits = 0;
    for (QChar c : field) {
        if (c >= u'0' && c <= u'9' && digits < 15) {
            cents = cents * 10 + (c.unicode() - u'0');
            ++digits;
        }
    }
    return db::Money::fromCents(cents);
}

ListaLogRecord readListaLog(QByteArrayView line)
{
    // The line end is removed first so that it cannot end up in the last field, the data file
    // name.
    line = garage::withoutLineEnd(line);
    ListaLogRecord r;
    r.vehicle = text(line, 17, 8);
    // Shift and time are not trimmed, unlike the other fields.
    r.shift = QString::fromLatin1(garage::field(line, 27, 1));
    r.dateText = text(line, 32, 10);
    r.date = QDate::fromString(r.dateText, u"dd/MM/yyyy"_s);
    r.time = QString::fromLatin1(garage::field(line, 44, 5));
    r.quantityText = text(line, 60, 3);
    bool ok = false;
    const int quantity = r.quantityText.toInt(&ok);
    if (ok)
        r.quantity = quantity;
    r.value = listaLogValue(text(line, 75, 6));
    r.dataFile = text(line, 82, 66);
    return r;
}

// Every exit before the end leaves `finished` false. The lines, total and counts gathered so far
// are still returned.
ListaLogImport::Result ListaLogImport::run(const QString& fileName, bool write, core::Feedback& feedback)
{
    Result result;
    if (fileName.trimmed().isEmpty()) {
        feedback.message(msg::noTextFile.toString());
        return result;
    }
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        feedback.message(msg::cannotOpen.toString() + fileName);
        return result;
    }
    try {
        // The transaction exists only when writing, so a preview run opens none.
        std::optional<db::Transaction> t;
        if (write)
            t.emplace(m_db);
        io::LineReader lines(file);
        const qint64 size = file.size();
        while (lines.next()) {
            const QByteArrayView line = lines.line();
            // Percent of the file consumed so far. The size is clamped to at least 1 so that an
            // empty file does not divide by zero.
            feedback.progress(int(file.pos() * 100 / std::max<qint64>(size, 1)), 100);
            if (!isListaLogRecord(line))
                continue;
            const ListaLogRecord r = readListaLog(line);
            // readable() has checked `quantity`, which is why the insert below can dereference it.
            if (!r.readable()) {
                // Nothing to total or write: shown once, marked.
                result.lines.push_back(listed(r, u"r"_s));
                ++result.rejected;
                continue;
            }
            // The value is totalled before the insert is tried, so a record whose insert fails
            // still counts in the total.
            result.total += r.value;
            result.lines.push_back(listed(r, QString()));
            if (!write)
                continue;
            auto q = m_db.prepare(u"INSERT INTO PROLISTALOG (LL_EMP, LL_DAT, LL_HOR, LL_TUR, LL_CAR, LL_QTD, LL_VLR, "
                                  u"LL_ARQ) VALUES (:emp, :dat, :hor, :tur, :car, :qtd, :vlr, :arq)"_s);
            q.bind(u":emp"_s, m_company)
                .bind(u":dat"_s, r.date)
                .bind(u":hor"_s, r.time)
                .bind(u":tur"_s, r.shift)
                .bind(u":car"_s, r.vehicle)
                .bind(u":qtd"_s, *r.quantity)
                .bind(u":vlr"_s, r.value)
                .bind(u":arq"_s, r.dataFile);
            if (q.tryExec()) {
                ++result.written;
            } else {
                result.lines.push_back(listed(r, u"r"_s));
                ++result.rejected;
            }
        }
        // A read error returns before the commit, so none of this run's inserts are committed and
        // `finished` stays false.
        if (lines.error() != io::LineReader::Error::None) {
            feedback.message(msg::cannotOpen.toString() + fileName + u" ("_s + lines.errorText() + u')');
            return result;
        }
        if (t)
            t->commit();
    } catch (const db::Error& e) {
        feedback.message(e.text());
        return result;
    }
    result.finished = true;
    feedback.progress(100, 100);
    feedback.message(msg::listaLogDone.toString());
    return result;
}

} // namespace vouchers
