#pragma once

#include "session/date_pattern.h"

#include <QChar>
#include <QDate>
#include <QObject>
#include <QString>

namespace db { class Database; }

namespace session {

// The process-wide values every screen reads: the company being worked on,
// the date formats, the trip and revenue tables in use, who is logged in.
// One instance per process, used from the user-interface thread only; a
// worker takes a copy of what it needs when it starts.
class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QObject* parent = nullptr);

    // Formats
    QString databaseDateFormat = QStringLiteral("dd/mm/yyyy");
    QString displayDateFormat = QStringLiteral("dd/mm/yyyy");
    const QChar decimalSeparator = u'.';
    const QChar thousandsSeparator = u',';

    // Company
    QString companyCode;               // "012"
    QString companyName;
    QString integrationCompanyCode;    // ET_INT
    QString companyPermit;             // ET_PERM, three characters
    QString companyCardName;           // ET_DESC2
    QString configuredCompanyCode = QStringLiteral("000");
    QChar companyMode = u'A';          // "L": a trip's company comes from its line

    // Statistics and files
    int targetMode = 1;                // 1 quantities, 2 percentages
    QString scheduleFolder;
    int daysKept = 0;                  // 0 keeps every card use
    bool skin = false;
    QString helpFile;
    QString iniPath;

    // Login
    QString userCode;                  // padded to 10
    QString userGroup;
    QString accessString;
    QString storedPassword;            // never logged or shown
    QChar pickerTarget;                // "0": register opened for maintenance

    // Trip and revenue tables. Names come from this fixed set only.
    static constexpr const char16_t* PlainTrips = u"PROVIAGE";
    static constexpr const char16_t* GpsTrips = u"PROVIAGE_GPS";
    static constexpr const char16_t* PlainRevenue = u"PRORECEI";
    static constexpr const char16_t* GpsRevenue = u"PRORECEI_GPS";

    QString tripTable() const { return QString::fromUtf16(m_gpsTrips ? GpsTrips : PlainTrips); }
    QString revenueTable() const { return QString::fromUtf16(m_gpsRevenue ? GpsRevenue : PlainRevenue); }
    bool usesGpsTrips() const { return m_gpsTrips; }
    // Start-up may name each table on its own; everything after switches both.
    void setTables(bool gpsTrips, bool gpsRevenue);
    void switchToGpsTables() { setTables(true, true); }
    void switchToPlainTables() { setTables(false, false); }

    // "ZARCOVIA - Sistema de Apoio a Bilhetagem Eletrônica", with " (GPS)"
    // while the trip table is not the plain one.
    QString windowTitle() const;

    // Company selection from a company-list entry ("  1 NAME"): reads the
    // company's row and makes it the session's company. Throws db::Error.
    void selectCompany(db::Database& database, const QString& entry);
    // The same from the row's values (start-up reads them while listing).
    void setCompany(qint64 code, const QString& name, const QString& integrationCode,
                    qint64 permit, const QString& cardName);

    // A date in the database date format, through the month-name conversion.
    QString databaseDateText(const QDate& date) const;
    DatePattern displayPattern() const { return DatePattern(displayDateFormat); }

    // A key of the configuration file, read afresh.
    QString configValue(const QString& section, const QString& key) const;

    void logOff() { userCode.clear(); }

signals:
    void companyChanged();
    void tablesChanged();

private:
    bool m_gpsTrips = false;
    bool m_gpsRevenue = false;
};

} // namespace session
