#pragma once

#include "reports/tqr_pontualidade.h"

#include <QPicture>
#include <QSize>

QT_BEGIN_NAMESPACE
class QChart;
class QChartView;
QT_END_NAMESPACE

namespace charts {

// The Qt chart of the compliance data: one bar set per series over the
// bands, the axis title below, the "%" views from 0 to 100.
QChart* buildComplianceChart(const reports::ComplianceChart& data);

// The chart recorded as vectors, `pixels` the size it is laid out at.
// Needs a QApplication (the command-line program starts an offscreen one).
QPicture complianceChartPicture(const reports::ComplianceChart& data, QSize pixels = {1400, 760});

// Lets the report layouts draw the chart page as a picture element.
void installChartPainter();

} // namespace charts
