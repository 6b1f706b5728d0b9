/*
 * Declares the employee register screen. It keeps a registers::Employees store and three line
 * edits, for the registry, name and card, and overrides the RegisterScreen hooks.
 */
#pragma once

#include "registers/employees.h"
#include "ui/widgets/register_screen.h"

class QLineEdit;

namespace db { class Database; }

// "Cadastro de Funcionários": the integration company's employees; a picker
// for the crew code (FP_DET, zero-filled to 10).
class Tc_func : public RegisterScreen {
    Q_OBJECT
public:
    Tc_func(db::Database& database, session::Session& session, QWidget* parent = nullptr);

protected:
    QString keyText() const override;
    bool lookUp() override;
    QString insertQuestion() const override;
    QString deleteQuestion() const override;
    void insertRow() override;
    void updateRow() override;
    void deleteRow() override;
    void clearFields() override;
    // Answers false to the base's question of whether clearing the fields disables the buttons.
    bool clearDisablesButtons() const override { return false; }
    void putKey(const registers::ListRow& row) override;

private:
    registers::Employee employee() const;

    registers::Employees m_employees;
    QLineEdit* m_cod = nullptr;
    QLineEdit* m_nom = nullptr;
    QLineEdit* m_car = nullptr;
};
