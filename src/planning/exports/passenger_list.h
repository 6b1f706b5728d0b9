#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "platform/ftp/upload.h"

namespace core { class Feedback; }
namespace db { class Database; }

namespace planning {

struct PassengerListRequest {
    QString companyCode;    // session company, "001"
    QString garageFolder;   // the date folders' parent
    QDate from, to;
    QString outFolder;      // [Txt] Pasta_Passageiros, else the configuration file's folder
};

struct PassengerList {
    QString path;
    qint64 lines = 0;
    int filesRead = 0;
};

// "EMPRESA_1_01032010_31032010.SQL"
QString passengerListFileName(const QString& companyCode, const QDate& from, const QDate& to);

// Reads the garage files of the period and writes the provider's insert
// statements. Nullopt after a failure that ends the run (reported through
// feedback, no file left).
std::optional<PassengerList> writePassengerList(db::Database& database, const PassengerListRequest& request,
                                                core::Feedback& feedback);

// The provider's server: [FTP] Host, Porta, Usuario, Senha, TLS of the
// configuration file.
ftp::Settings providerServer(const QString& iniPath);

// Where the list goes: [Txt] Pasta_Passageiros, else the configuration
// file's folder.
QString passengerListFolder(const QString& iniPath);

// What the person is told once the transfer is over: success only when the
// server confirmed the file.
QString passengerListOutcome(bool sent, const QString& path);

} // namespace planning
