#include "garage_import/fare_list.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "session/text_helpers.h"

using namespace Qt::StringLiterals;

namespace garage {

FareList FareList::load(db::Database& database)
{
    QList<FareEntry> entries;
    // A transaction of its own: on Firebird a statement outside one keeps the
    // snapshot of its first run, and fares change between imports.
    db::Transaction t(database, db::Database::Intent::Read);
    {
        auto q = database.prepare(u"SELECT L_CODM, L_TARIFA, L_EMP FROM LINHAS"_s);
        q.exec();
        while (q.next()) {
            entries.append({session::text::zeroFill(QString::number(q.integer(u"L_CODM"_s)), 5),
                            q.money(u"L_TARIFA"_s).rounded(2), q.text(u"L_EMP"_s).trimmed()});
        }
    }
    t.commit();
    return FareList(std::move(entries));
}

const FareEntry* FareList::find(QStringView lineCode) const
{
    for (const FareEntry& e : m_entries) {
        if (e.line == lineCode)
            return &e;
    }
    return nullptr;
}

} // namespace garage
