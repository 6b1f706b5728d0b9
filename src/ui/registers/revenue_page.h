#pragma once

#include <QStringList>

class QLabel;
class QTabWidget;
class QTableWidget;

// The "Receita" page both guide consoles show: the revenue grid (DBGrid2)
// with its TOTAL of passengers (t_pas) and value (t_vlr).
struct RevenuePage {
    QTableWidget* grid = nullptr;
    QLabel* passengers = nullptr;
    QLabel* value = nullptr;
};
RevenuePage addRevenuePage(QTabWidget* pages, const QStringList& titles);
