/*
 * Declares Tc_veiculos, a RegisterScreen over registers::Vehicles. It overrides the key, look-up,
 * check, question, row-writing, clearing and key-from-list hooks. It also overrides fieldLeft, so
 * that leaving the second-turnstile field runs bil2Exit.
 */
#pragma once

#include "registers/vehicles.h"
#include "ui/widgets/register_screen.h"

class QComboBox;
class QLineEdit;

namespace db { class Database; }

// "Cadastro de Veículos": the integration company's vehicles; a picker for
// the ticketing vehicle number (C_BIL).
class Tc_veiculos : public RegisterScreen {
    Q_OBJECT
public:
    Tc_veiculos(db::Database& database, session::Session& session, QWidget* parent = nullptr);

    void bil2Exit();   // leaving the second turnstile's number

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
    void putKey(const registers::ListRow& row) override;
    void fieldLeft(QWidget* field) override;

private:
    registers::Vehicle vehicle() const;

    // Built after the base that receives a reference to it, with the session's integration company
    // code; the base must not use it in its own constructor.
    registers::Vehicles m_vehicles;
    QLineEdit* m_num = nullptr;
    QLineEdit* m_pla = nullptr;
    QLineEdit* m_cnu = nullptr;
    QLineEdit* m_bil = nullptr;
    QLineEdit* m_bil2 = nullptr;
    QLineEdit* m_gps = nullptr;
    QLineEdit* m_cor = nullptr;
    QComboBox* m_carr = nullptr;
    QComboBox* m_tfo = nullptr;
    QComboBox* m_tfo2 = nullptr;
    QComboBox* m_con = nullptr;
};
