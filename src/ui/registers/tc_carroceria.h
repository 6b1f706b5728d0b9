/*
 * Declares the register screen for vehicle bodies, built on RegisterScreen. It owns a
 * registers::Bodies store and five line edits, overrides the base's key, look-up, question, row
 * and field hooks, and gathers the edits into a registers::Body through body().
 */
#pragma once

#include "registers/bodies.h"
#include "ui/widgets/register_screen.h"

class QLineEdit;

namespace db { class Database; }

// "Cadastro de Carrocerias": every vehicle body, whatever the company. No
// picker.
class Tc_carroceria : public RegisterScreen {
    Q_OBJECT
public:
    Tc_carroceria(db::Database& database, session::Session& session, QWidget* parent = nullptr);

protected:
    QString keyText() const override;
    bool lookUp() override;
    // Overridden here, so a save on this screen can be refused with a registers::Refusal, told
    // apart by whether it is an update.
    std::optional<registers::Refusal> check(bool update) override;
    QString insertQuestion() const override;
    QString deleteQuestion() const override;
    void insertRow() override;
    void updateRow() override;
    void deleteRow() override;
    void clearFields() override;
    void putKey(const registers::ListRow& row) override;

private:
    registers::Body body() const;

    registers::Bodies m_bodies;
    QLineEdit* m_cod = nullptr;
    QLineEdit* m_marca = nullptr;
    QLineEdit* m_modelo = nullptr;
    QLineEdit* m_lot = nullptr;
    QLineEdit* m_are = nullptr;
};
