#pragma once

#include "registers/lines.h"
#include "ui/widgets/register_screen.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class QToolButton;

namespace db { class Database; }

// "Cadastro de Linhas": a line with its 24 hourly passenger bands, entered
// as quantities or as percentages of the day totals (the session's target
// mode) while the other grid is derived. The family's flows without a list
// grid and without picker mode; the help button picks a line through the
// line consult.
class Tc_linhas : public RegisterScreen {
    Q_OBJECT
public:
    Tc_linhas(db::Database& database, session::Session& session, QWidget* parent = nullptr);
    ~Tc_linhas() override;

    registers::TargetMode targetMode() const { return m_mode; }

    // What a person's actions run.
    void cod1Exit();       // leaving the key: the bands and the group go, then the lookup
    void helpClick();      // the line consult, single pick
    void deriveBands();    // recomputes the grid the mode does not take input in

    // The grids as they stand.
    registers::BandGrids bandGrids() const;

protected:
    QString keyText() const override;
    bool lookUp() override;
    std::optional<registers::Refusal> check(bool update) override;
    QString insertQuestion() const override;
    QString deleteQuestion() const override;
    void insertRow() override;
    void updateRow() override;
    void deleteRow() override;
    void clearFields() override;
    void fieldLeft(QWidget* field) override;

private:
    // Nothing listed: the line register has no list grid.
    struct NoList final : registers::RegisterList {
        QList<registers::ListColumn> columns() const override { return {}; }
        QList<registers::ListRow> list(int) override { return {}; }
    };

    QTableWidget* bandGrid(const QString& name, bool input);
    QWidget* bandPage(QTableWidget* grid, std::array<QLineEdit*, registers::kBandColumns>& totals,
                      const QString& prefix);
    void percentageEdited(int row, int column);
    void showBands(const registers::BandGrids& grids);
    void showTotals();
    void clearBands();
    registers::Line line() const;
    registers::DayTotals dayTotals() const;

    NoList m_noList;
    registers::Lines m_lines;
    db::Database& m_database;
    registers::TargetMode m_mode;
    bool m_showing = false;   // the screen itself is filling the grids

    QLineEdit* m_cod1 = nullptr;
    QToolButton* m_help = nullptr;
    QLineEdit* m_des1 = nullptr;
    QLineEdit* m_des2 = nullptr;
    QLineEdit* m_cod2 = nullptr;
    QRadioButton* m_tipo1 = nullptr;
    QRadioButton* m_tipo2 = nullptr;
    QComboBox* m_grupo = nullptr;
    QLineEdit* m_ofe = nullptr;
    QLineEdit* m_kmi = nullptr;
    QLineEdit* m_kmv = nullptr;
    std::array<db::Money, 2> m_kmRead{};   // the line's kilometres as read (outbound, return)
    QLineEdit* m_viaMin = nullptr;
    QLineEdit* m_indRen = nullptr;
    QLineEdit* m_indGra = nullptr;
    QLineEdit* m_emp = nullptr;
    QLineEdit* m_tar = nullptr;
    std::array<QCheckBox*, 5> m_models{};
    std::array<QLineEdit*, registers::kBandColumns> m_day{};     // du1, du2, sa1, sa2, do1, do2
    QTabWidget* m_tabs = nullptr;
    QTableWidget* m_lanca1 = nullptr;
    QTableWidget* m_lanca2 = nullptr;
    std::array<QLineEdit*, registers::kBandColumns> m_qtyTotals{};   // tdu1 … tdo2
    std::array<QLineEdit*, registers::kBandColumns> m_pctTotals{};   // ttdu1 … ttdo2
};
