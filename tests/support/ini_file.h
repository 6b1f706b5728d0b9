#pragma once

#include "platform/db/connection_settings.h"

#include <QFile>
#include <QString>

namespace testing_support {

// The configuration file the programs read, for a test database and the
// company "[Empresa] Id". False when it cannot be written.
inline bool writeIni(const QString& path, const db::ConnectionSettings& s, int company = 1)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write(QStringLiteral("[DataBase]\nProtocolo=%1\nHost=%2\nPorta=%3\nBanco_de_Dados=%4\nUsuario=%5\nSenha=%6\n"
                           "[Empresa]\nId=%7\n")
                .arg(s.protocol, s.host, s.port ? QString::number(s.port) : QString(), s.database, s.user, s.password,
                     QString::number(company))
                .toUtf8());
    return true;
}

} // namespace testing_support
