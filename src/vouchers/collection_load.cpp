/*
 * Loads voucher collection rows for a period. It reads the integration company's guides with
 * situation "F" in the date range, then for each guide sums that guide number's revenue (sections
 * with S_GRAT 1 or 2) per day, number, vehicle and shift. It inserts one PROVT_ARRECADACAO row per
 * sum under the company code. Everything runs in one transaction committed at the end, and a day
 * line is logged each time the guide date changes and once after the last guide.
 */
#include "vouchers/collection_load.h"

#include "platform/db/database.h"
#include "platform/db/money.h"
#include "platform/db/query.h"
#include "vouchers/load_run.h"
#include "vouchers/messages.h"

#include <vector>

using namespace Qt::StringLiterals;

namespace vouchers {
namespace {

struct Guide {
    QDate date;
    qint64 number = 0;
    QString vehicle;   // characters 2..6 of the trimmed G_CAR
    QString line;
};

struct Group {
    QDate day;
    qint64 number = 0;
    QString vehicle;
    qint64 shift = 0;
    db::Money sum;
};

// The total is padded on the left to at least 10 characters, so amounts line up in the log; a
// longer text is kept whole.
QString dayLine(const QDate& day, db::Money total)
{
    return day.toString(u"dd/MM/yyyy"_s) + msg::dayTotal.toString() + total.format(u"#,##0.00").rightJustified(10);
}

} // namespace

CollectionLoad::Result CollectionLoad::run(const QDate& from, const QDate& to, core::Feedback& feedback)
{
    Result result;
    result.finished = runLoad(feedback, [&] {
        db::Transaction t(m_db);
        // The guides are read in full, and their query object is gone before the per-guide revenue
        // queries run on the same connection.
        std::vector<Guide> guides;
        {
            auto q = m_db.prepare(u"SELECT G_DAT, G_TUR, G_NUM, G_CAR, G_LIN FROM RECGUIAS WHERE G_EMP = :emp "
                                  u"AND G_SIT = :sit AND G_DAT >= :d1 AND G_DAT <= :d2 ORDER BY G_DAT, G_TUR, G_NUM"_s);
            q.bind(u":emp"_s, m_integration).bind(u":sit"_s, u"F"_s).bind(u":d1"_s, from).bind(u":d2"_s, to);
            q.exec();
            // Example: a G_CAR of " X01234 " is trimmed to "X01234", and mid(1, 5) keeps "01234".
            while (q.next())
                guides.push_back({q.date(u"G_DAT"_s), q.integer(u"G_NUM"_s),
                                  q.text(u"G_CAR"_s).trimmed().mid(1, 5), q.text(u"G_LIN"_s)});
        }
        // Progress counts guides, from 0 up to the number read.
        feedback.progress(0, int(guides.size()));
        // The revenue of a guide number of this company only: another company
        // may use the same number.
        const QString revenue =
            u"SELECT R_DAA, R_NUM, R_CAR, R_TUA, R_VLR FROM RECRECEI, RECSECAO WHERE S_COD = R_SEC "
            u"AND R_NUM = :num AND R_EMP = :emp AND (S_GRAT = :g1 OR S_GRAT = :g2) ORDER BY R_DAA, R_NUM, R_CAR, R_TUA"_s;
        const QString insert =
            u"INSERT INTO PROVT_ARRECADACAO (VTA_EMP, VTA_DAT, VTA_TUR, VTA_NUM, VTA_CAR, VTA_LIN, VTA_VL1, VTA_QTG, "
            u"VTA_STA) VALUES (:emp, :dat, :tur, :num, :car, :lin, :vl1, :qtg, :sta)"_s;

        db::Money dayTotal;
        QDate previous;
        for (size_t i = 0; i < guides.size(); ++i) {
            const Guide& g = guides[i];
            // Guides arrive ordered by G_DAT, so a date change closes the previous day; the i > 0
            // check keeps the invalid starting date from producing a line.
            if (i > 0 && g.date != previous) {
                result.dayLines << dayLine(previous, dayTotal);
                feedback.log(result.dayLines.last());
                dayTotal = db::Money();
            }
            previous = g.date;

            std::vector<Group> groups;
            {
                auto q = m_db.prepare(revenue);
                q.bind(u":num"_s, g.number).bind(u":emp"_s, m_integration).bind(u":g1"_s, u"1"_s).bind(u":g2"_s, u"2"_s);
                q.exec();
                while (q.next()) {
                    const QDate day = q.date(u"R_DAA"_s);
                    const qint64 number = q.integer(u"R_NUM"_s);
                    const QString car = q.text(u"R_CAR"_s);
                    const qint64 shift = q.integer(u"R_TUA"_s);
                    // Equal keys are adjacent because of the ORDER BY, so a new group starts
                    // whenever any of the four keys changes. Example: rows (d,5,A,1,10.00),
                    // (d,5,A,1,2.50), (d,5,A,2,4.00) give two groups, 12.50 and 4.00.
                    if (groups.empty() || groups.back().day != day || groups.back().number != number ||
                        groups.back().vehicle != car || groups.back().shift != shift)
                        groups.push_back({day, number, car, shift, {}});
                    groups.back().sum += q.money(u"R_VLR"_s);
                }
            }
            for (size_t n = 0; n < groups.size(); ++n) {
                const Group& gr = groups[n];
                // The day total includes every group, even one whose insert fails below.
                dayTotal += gr.sum;
                auto q = m_db.prepare(insert);
                // Only the first group of a guide carries its sum in VTA_VL1; later groups get an
                // empty Money, and VTA_QTG numbers them 1, 2, 3. Vehicle and line come from the
                // guide, not from R_CAR.
                q.bind(u":emp"_s, m_company)
                    .bind(u":dat"_s, gr.day)
                    .bind(u":tur"_s, gr.shift)
                    .bind(u":num"_s, gr.number)
                    .bind(u":car"_s, g.vehicle)
                    .bind(u":lin"_s, g.line)
                    .bind(u":vl1"_s, n == 0 ? gr.sum : db::Money())
                    .bind(u":qtg"_s, qint64(n + 1))
                    .bind(u":sta"_s, u"0"_s);
                // A failed insert does not stop the load; only rows that succeed are counted.
                if (q.tryExec())
                    ++result.rowsWritten;
            }
            ++result.guides;
            feedback.progress(int(i + 1), int(guides.size()));
        }
        // The last day gets a line only when its total is above zero, and a period with no guides
        // gives none.
        if (dayTotal > db::Money()) {
            result.dayLines << dayLine(previous, dayTotal);
            feedback.log(result.dayLines.last());
        }
        // There is one commit for the whole period, after every guide has been processed.
        t.commit();
        return true;
    });
    return result;
}

} // namespace vouchers
