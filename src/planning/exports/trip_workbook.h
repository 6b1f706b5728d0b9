#pragma once

#include "planning/exports/trip_export.h"
#include "planning/exports/trip_rows.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace planning {

// One row of the trip workbook: an outbound and a return leg of a duty.
struct SheetRow {
    QDate date;                  // A
    QString car;                 // B
    QString driver;              // C
    QString shift;               // D
    int order = 1;               // E
    std::optional<int> layoverOut, passOut, timeOut, cycleOut;      // F H I J
    QString departureOut;                                           // G
    std::optional<int> layoverBack, passBack, timeBack, cycleBack;  // K M N O
    QString departureBack;                                          // L
    std::optional<int> payingOut, payingBack, freeOut, freeBack;    // S T V W
    int passTotal = 0, timeTotal = 0, cycleTotal = 0, payingTotal = 0, freeTotal = 0;  // P Q R U X
};

// Rows from the day's trips in vehicle, duty and sequence order: a new
// duty (vehicle or start time changed) opens a row with order 1; within a
// duty a leg opens the next row when its half, or the return half, is taken.
std::vector<SheetRow> placeTrips(const std::vector<TripRow>& trips, bool paying);

// Cycles, layovers and the totals, on clock times of one day.
void computeCycles(std::vector<SheetRow>& rows);

// The 25 titles of row 1.
extern const char16_t* const sheetTitles[25];

// "Solenta (Excel)": one .xlsx of the start date's trips of the chosen lines.
std::optional<ExportResult> writeTripWorkbook(db::Database& database, const TripExportRequest& request,
                                              core::Feedback& feedback);

} // namespace planning
