#pragma once

#include "planning/band_targets.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace core { class Feedback; }
namespace db { class Database; }

namespace planning {

// Trips and passengers per trip of a direction pair, as the tables show them.
struct TripCounts {
    qint64 trips1 = 0, passengers1 = 0;   // "IDA"
    qint64 trips2 = 0, passengers2 = 0;   // "VOLTA"
};

// A row of the service table: "SERV", "FAIXA" (HH:00) and the counts.
struct ServiceRow {
    QString service;
    QString band;
    TripCounts counts;
};

struct DayTargets {
    std::array<TripCounts, 24> hours{};
    QList<ServiceRow> services;
};

inline constexpr std::array<char16_t, 3> kTargetDays{u'U', u'S', u'D'};

// The targets of one line spread over the planned departures of the
// schedule files, per day type ("U", "S", "D" in that order).
struct LineTargets {
    qint64 line = 0;
    QString official;      // L_DESC2
    QString description;   // L_DESC1
    std::array<DayTargets, 3> days;

    const DayTargets& day(QChar dayType) const;
};

// Every "*.TXT" of the folder, whatever the case, in name order.
QStringList scheduleFolderFiles(const QString& folder);

// Computes the tables of the line from the files. A file that cannot be
// read is told through feedback.message ("Erro Lendo Registros no arquivo "
// + its path) and skipped. Throws db::Error.
LineTargets computeLineTargets(db::Database& database, qint64 line, const QStringList& files,
                               core::Feedback& feedback);

// Refills PRO_TEMP_METAS (shared by all users) with the service rows of
// every day type: one transaction to empty it, one to fill it. Throws db::Error.
void storeTargets(db::Database& database, const LineTargets& targets);

// Shift and stored service code of a service: "14A" → 1 and "14A", "3B" →
// 2 and "03B".
int serviceShift(const QString& service);
QString storedService(const QString& service);

} // namespace planning
