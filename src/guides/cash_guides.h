#pragma once

#include "platform/db/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

namespace db { class Database; }

namespace guides {

// The cash office's closed guides as the sibling package keeps them, with
// their crew exchanges and their revenue by fare section. Read only.
class CashGuides {
public:
    enum class Order { Shift, Number, Line, Vehicle };   // TURNO, Nº GUIA, LINHA, VEICULO
    struct Guide {
        qint64 shift = 0, number = 0;
        QString line, vehicle;
    };
    struct Exchange {
        QString line, vehicle, start, end, worked, driver, conductor;
        qint64 passengers = 0, trips = 0;
    };
    struct Section {
        qint64 section = 0, quantity = 0;
        QString description;
        db::Money value;
    };
    struct Revenue {
        std::vector<Section> sections;
        qint64 totalQuantity = 0;
        db::Money totalValue;
    };

    // `company`: the integration code; without one nothing is listed.
    CashGuides(db::Database& database, QString company);
    std::vector<Guide> list(const QDate& from, const QDate& to, Order order = Order::Shift);
    std::vector<Exchange> exchanges(qint64 guide);
    Revenue revenue(qint64 guide);

private:
    db::Database& m_db;
    QString m_company;
};

// The change log the ticketing guides console writes, for every company.
class ChangeLog {
public:
    enum class Order { User, ChangedOn, ChangedAt, Vehicle, GuideDate, GuideHour };
    struct Entry {
        QString user, time, company, vehicle, hour;
        QDate changedOn, guideDate;
        qint64 before = 0, after = 0;
    };
    explicit ChangeLog(db::Database& database) : m_db(database) {}
    // "<todos>" and every user code in code order.
    QStringList users();
    // An empty user or an invalid date sets no condition.
    std::vector<Entry> list(const QString& user, const QDate& changedOn, const QDate& guideDate,
                            Order order = Order::User);

private:
    db::Database& m_db;
};

} // namespace guides
