#pragma once

#include "reports/catalog.h"
#include "reports/request.h"
#include "ui/widgets/company_chooser.h"
#include "ui/widgets/screen_registry.h"

#include <QChar>
#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class QBoxLayout;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace db { class Database; }
namespace report { struct Report; }
namespace session { class LineCache; class Session; }

// What every request screen is made with; the main window hands it over.
// Its screen registry opens the registers a lookup button picks from.
using RequestSetup = ui::ScreenContext;

// The common part of every report request (`Trec_…`): the company chooser
// `todas_empresas`, the " Filtro " group with dates, ranges and lookups, the
// line list `lins`, option groups, and "&Visualizar" / "&Imprimir". A member
// lays out its own controls with the add… calls and names the function that
// turns the controls' values into a report; the same function serves the
// command-line program (reports/catalog.h), so a screen holds no query.
// A screen of the catalogue gets its row from ui/requests/registry.cpp.
//
// Per use and modal; nothing is kept between openings.
class RequestScreen : public QDialog {
    Q_OBJECT
public:
    using Build = std::function<report::Report(const reports::ReportContext&, const reports::RequestValues&)>;

    // Which register a lookup button opens as a picker.
    enum class Lookup { None, Vehicles, Employees, Applications, Messages };

    // A request of the report catalogue: its name, caption and build function.
    RequestScreen(const RequestSetup& setup, const reports::ReportDefinition& report, QWidget* parent = nullptr);
    RequestScreen(const RequestSetup& setup, const QString& name, const QString& caption, Build build,
                  QWidget* parent = nullptr);
    ~RequestScreen() override;

    // Every named control's value (reports/request.h): what a run reads.
    reports::RequestValues values() const;

    QPushButton* visualizar() const { return m_visualizar; }
    QPushButton* imprimir() const { return m_imprimir; }
    CompanyChooser* todas_empresas() const { return m_company; }

    // What the buttons run: preview (true) or printer.
    void visualizarClick();
    void ImprimirClick();

    // The report the current criteria give; throws like the layouts do
    // (reports::RequestError, db::Error). Tests and the buttons use it.
    report::Report buildReport() const;

    // The lookup button that serves `field`, if any.
    QPushButton* lookupButton(const QString& field) const;
    // Runs a lookup as its button does (the register opens modally).
    void openLookup(const QString& field);

protected:
    // What the screen was made with: the shared connection, the session, the line cache.
    const RequestSetup& setup() const { return m_setup; }
    // The " Filtro " group's grid: one row per field or range, the first
    // field in columns 0–2 (caption, entry, button) and the second in 3–5.
    QGroupBox* filterGroup() const { return m_filter; }
    QBoxLayout* body() const { return m_body; }

    // A date entry "99/99/9999" on a row of its own, or beside the one before.
    QLineEdit* addDate(const QString& name, const QString& caption, bool sameRow = false);
    // A range pair with its lookup buttons; codes are the picker target codes
    // of the two fields. The first field's pick moves the focus to the
    // second, the second's to the next range's first field (or, for the
    // last range, back to its own first field) unless setPickNext says
    // otherwise.
    QPair<QLineEdit*, QLineEdit*> addRange(const QString& first, const QString& firstCaption,
                                          const QString& last, const QString& lastCaption,
                                          int maxLength, Lookup lookup = Lookup::None,
                                          QChar firstCode = {}, QChar lastCode = {});
    // A card range with the mask "99.99.99999999-9" (no lookup).
    QPair<QLineEdit*, QLineEdit*> addCardRange(const QString& first, const QString& firstCaption,
                                              const QString& last, const QString& lastCaption);
    // "Linhas:" `lins` with "Consulta Linhas" (the line consult, multiple pick).
    QListWidget* addLines(QChar code);
    // An exclusive group of option buttons (name, caption), the first ticked.
    QGroupBox* addOptions(const QString& title, const QList<QPair<QString, QString>>& options,
                          QBoxLayout* into = nullptr);
    QCheckBox* addCheck(const QString& name, const QString& caption, QBoxLayout* into = nullptr);
    // A titled group of check boxes (name, caption), all ticked or not.
    QGroupBox* addChecks(const QString& title, const QList<QPair<QString, QString>>& boxes, bool ticked,
                         QBoxLayout* into = nullptr);
    // A fixed list on a row of the filter ("Swith:"), `current` chosen.
    QComboBox* addChoice(const QString& name, const QString& caption, const QStringList& items,
                         const QString& current);
    // Where a picked value moves the focus after `code`'s field is filled.
    void setPickNext(QChar code, QWidget* next);
    // Call last: the buttons row, the first date's focus, the enabling rule.
    void finish();

private:
    struct Range;
    void updateButtons();
    void run(bool preview);
    void registerRangeTargets(Range& range);
    void openRegister(const QString& screen);
    QPushButton* lookupButtonFor(QLineEdit* field, Lookup lookup, QChar code);
    bool eventFilter(QObject* watched, QEvent* event) override;

    RequestSetup m_setup;
    db::Database& m_db;
    session::Session& m_session;
    const session::LineCache& m_lineCache;
    Build m_build;
    QBoxLayout* m_body = nullptr;
    CompanyChooser* m_company = nullptr;
    QGroupBox* m_filter = nullptr;
    QGridLayout* m_filterGrid = nullptr;
    QList<QLineEdit*> m_dates;
    QList<Range*> m_ranges;
    QListWidget* m_lins = nullptr;
    QChar m_linesCode;
    QPushButton* m_visualizar = nullptr;
    QPushButton* m_imprimir = nullptr;
};
