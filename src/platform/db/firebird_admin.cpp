/*
 * Creates and drops Firebird database files through the Firebird C client, with no connection
 * opened beforehand. target builds the connection string from host, port and path. sqlText doubles
 * single quotes so a value can sit inside a quoted SQL literal. statusText turns a failed call's
 * status vector into the text of the thrown Error. Creation runs CREATE DATABASE as immediate SQL
 * and then detaches the handle that call leaves attached; dropping attaches with a user and
 * password parameter block and drops through that attachment.
 */
#include "platform/db/firebird_admin.h"

#include "platform/db/database.h"

#include <ibase.h>

namespace db {
namespace {

QString statusText(const ISC_STATUS* status)
{
    QString text;
    char buf[512];
    const ISC_STATUS* p = status;
    // fb_interpret moves p forward one message per call and returns zero when none remain; the
    // messages are joined with single spaces.
    while (fb_interpret(buf, sizeof buf, &p)) {
        if (!text.isEmpty()) text += u' ';
        text += QString::fromUtf8(buf);
    }
    return text;
}

QByteArray target(const ConnectionSettings& s)
{
    QString t = s.database;
    // With a host and a port this gives "host/port:path", e.g. "db1/3050:/data/x.fdb"; with a host
    // only, "host:path"; with no host, the path alone.
    if (!s.host.isEmpty())
        t = s.port > 0 ? QStringLiteral("%1/%2:%3").arg(s.host).arg(s.port).arg(s.database)
                       : QStringLiteral("%1:%2").arg(s.host, s.database);
    return t.toUtf8();
}

QByteArray sqlText(const QString& s) { QString e = s; e.replace(u'\'', QStringLiteral("''")); return e.toUtf8(); }

} // namespace

void createFirebirdDatabase(const ConnectionSettings& s)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    const QByteArray sql = "CREATE DATABASE '" + sqlText(QString::fromUtf8(target(s))) + "' USER '" + sqlText(s.user) +
                           "' PASSWORD '" + sqlText(s.password) + "' PAGE_SIZE 8192 DEFAULT CHARACTER SET UTF8";
    if (isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), 3, nullptr))
        throw Error(statusText(status));
    isc_detach_database(status, &db);
}

void dropFirebirdDatabase(const ConnectionSettings& s)
{
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    const QByteArray path = target(s);
    const QByteArray user = s.user.toUtf8();
    const QByteArray password = s.password.toUtf8();
    QByteArray dpb;
    // Each parameter block entry is a tag byte, a one-byte length, then the bytes.
    dpb.append(char(isc_dpb_version1));
    dpb.append(char(isc_dpb_user_name)).append(char(user.size())).append(user);
    dpb.append(char(isc_dpb_password)).append(char(password.size())).append(password);
    if (isc_attach_database(status, 0, path.constData(), &db, short(dpb.size()), dpb.constData()))
        throw Error(statusText(status));
    if (isc_drop_database(status, &db))
        throw Error(statusText(status));
}

} // namespace db
