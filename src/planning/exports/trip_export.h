#pragma once

#include "platform/db/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace core { class Feedback; }
namespace db { class Database; }

namespace planning {

enum class Layout { Wplex, OferBus, Mas, Solenta, Tecmic };

// The layouts in the order the screen lists them, and their captions.
inline constexpr Layout allLayouts[] = {Layout::Wplex, Layout::OferBus, Layout::Mas, Layout::Solenta, Layout::Tecmic};
QString layoutCaption(Layout layout);

// What one run of the realized-trips export works on (the screen's inputs).
struct TripExportRequest {
    Layout layout = Layout::Tecmic;
    QString companyCode;        // session company, "001"
    QString companyName;        // session company name
    QString tripTable = QStringLiteral("PROVIAGE");
    QString internalCode = QStringLiteral("001");   // emp2
    QDate from, to;
    QString folder;
    QStringList lines;          // line codes chosen; empty = all
    bool paying = false;        // "Somente Pagantes"
    db::Money modalFare = db::Money::fromCents(665);
};

// "Tarifa Modal:" is shown only for the companies whose name says NORVA.
bool modalFareShown(const QString& companyName);
// "Somente Pagantes" is off for MAS.
bool payingAllowed(Layout layout);

// Why the run cannot start (the message the screen shows), or empty.
QString refusal(const TripExportRequest& request);

// ddmmyy-ddmmyy-<suffix>.<extension>
QString exportFileName(const QDate& from, const QDate& to, const QString& suffix,
                       const QString& extension = QStringLiteral("TXT"));

struct ExportResult {
    QStringList files;          // full paths, in the order written
    QString closingMessage;     // the layout's closing message box
};

// Runs the export; failures are shown through feedback.message and give
// nullopt, with no partial file left behind.
std::optional<ExportResult> runTripExport(db::Database& database, const TripExportRequest& request,
                                          core::Feedback& feedback);

} // namespace planning
