/*
 * Holds the process-wide session values and tells listeners when they change. setTables,
 * setCompany and selectCompany first assign all their fields and only then emit tablesChanged or
 * companyChanged, so a connected screen reads a complete set. Database dates and configuration
 * keys are computed on each call from the stored format and ini path; none of them is cached.
 */
#include "session/session.h"

#include "platform/db/database.h"
#include "platform/db/query.h"
#include "session/company_list.h"
#include "session/ini_file.h"
#include "session/text_helpers.h"

namespace session {

Session::Session(QObject* parent) : QObject(parent) {}

void Session::setTables(bool gpsTrips, bool gpsRevenue)
{
    m_gpsTrips = gpsTrips;
    m_gpsRevenue = gpsRevenue;
    emit tablesChanged();
}

QString Session::windowTitle() const
{
    QString t = QStringLiteral("ZARCOVIA - Sistema de Apoio a Bilhetagem Eletrônica");
    if (m_gpsTrips)
        t += QStringLiteral(" (GPS)");
    return t;
}

void Session::setCompany(qint64 code, const QString& name, const QString& integrationCode, qint64 permit,
                         const QString& cardName)
{
    companyCode = text::zeroFill(QString::number(code), 3);
    companyName = name.trimmed();
    integrationCompanyCode = integrationCode.trimmed();
    companyPermit = text::zeroFill(QString::number(permit), 3);
    companyCardName = cardName.trimmed();
    emit companyChanged();
}

void Session::selectCompany(db::Database& database, const QString& entry)
{
    // An entry whose code cannot be read becomes company "000"; a code of 12 gives "012", and the
    // query binds it back as the number 12.
    const QString code = text::zeroFill(QString::number(CompanyList::codeOf(entry).value_or(0)), 3);
    auto q = database.prepare(QStringLiteral(
        "SELECT ET_COD, ET_PERM, ET_DESC1, ET_DESC2, ET_INT FROM EMPRESAS_TRANSPORTE WHERE ET_COD = :cod"));
    q.bind(QStringLiteral(":cod"), code.toLongLong()).exec();
    companyCode = code;
    companyName = CompanyList::nameOf(entry);
    if (q.next()) {
        integrationCompanyCode = q.text(QStringLiteral("ET_INT"));
        companyPermit = text::zeroFill(QString::number(q.integer(QStringLiteral("ET_PERM"))), 3);
        companyCardName = q.text(QStringLiteral("ET_DESC2"));
    } else {
        integrationCompanyCode.clear();
    }
    emit companyChanged();
}

QString Session::databaseDateText(const QDate& date) const
{
    return text::monthNameConversion(DatePattern(databaseDateFormat).format(date));
}

QString Session::configValue(const QString& section, const QString& key) const
{
    return IniFile::value(iniPath, section, key);
}

} // namespace session
