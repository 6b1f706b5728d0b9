#pragma once

#include "registers/itineraries.h"

#include <QDialog>
#include <QList>

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace db { class Database; }
namespace session { class Session; }

// "Associação Linha x Pontos": which stops a line serves, in order, per
// direction. A stop double-clicked (or its code typed in `cod`) goes to the
// end of the direction being edited; an itinerary row double-clicked is
// removed, the others keeping their positions. Per-use and modal.
class Tc_linha_pontos : public QDialog {
    Q_OBJECT
public:
    Tc_linha_pontos(db::Database& database, session::Session& session, QWidget* parent = nullptr);

    QTableView* lineGrid() const { return m_lineGrid; }
    QTableView* stopGrid() const { return m_stopGrid; }
    QTableView* itineraryGrid(QChar direction) const;
    QChar direction() const { return m_direction; }
    // The current line's itinerary of a direction, as shown.
    const QList<registers::ItineraryRow>& itinerary(QChar direction) const;

    // What a person's actions run.
    void sortLines(int column);
    void sortStops(int column);
    void setDirection(QChar direction);          // "SENTIDO IDA" / "SENTIDO VOLTA"
    void reloadItineraries();                    // another line became current
    void stopDoubleClicked();                    // the current stop to the current line
    void codExit();                              // leaving `cod`
    void itineraryDoubleClicked(QChar direction, int row);

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTableView* grid(const QString& name, QStandardItemModel* model, const QStringList& titles);
    void fill(QStandardItemModel* model, const QList<QStringList>& rows, const QList<int>& numeric);
    qint64 currentLine() const;
    void append(qint64 stop);
    void reload(QChar direction);
    void showError(const QString& text);

    registers::Itineraries m_itineraries;
    QList<registers::ItineraryLine> m_lines;
    QList<registers::ItineraryStop> m_stops;
    QList<registers::ItineraryRow> m_outbound;
    QList<registers::ItineraryRow> m_return;
    QStandardItemModel* m_lineModel = nullptr;
    QStandardItemModel* m_stopModel = nullptr;
    QStandardItemModel* m_outboundModel = nullptr;
    QStandardItemModel* m_returnModel = nullptr;
    QTableView* m_lineGrid = nullptr;
    QTableView* m_stopGrid = nullptr;
    QTableView* m_assoc1 = nullptr;
    QTableView* m_assoc2 = nullptr;
    QPushButton* m_ida = nullptr;
    QPushButton* m_volta = nullptr;
    QLineEdit* m_cod = nullptr;
    QChar m_direction = registers::Itineraries::Outbound;
    bool m_closing = false;
};
