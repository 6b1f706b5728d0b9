/*
 * Declares Tc_ponto, a RegisterScreen for stops that owns its registers::Stops and overrides the
 * screen's key, look-up, check, question, row-writing, clearing and key-from-list hooks.
 */
#pragma once

#include "registers/stops.h"
#include "ui/widgets/register_screen.h"

class QComboBox;
class QLineEdit;

namespace db { class Database; }

// "Cadastro de Pontos": the GPS stops with their type. No picker.
class Tc_ponto : public RegisterScreen {
    Q_OBJECT
public:
    Tc_ponto(db::Database& database, session::Session& session, QWidget* parent = nullptr);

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

private:
    registers::Stop stop() const;

    // Built after the RegisterScreen base, which is given a reference to it, so the base must not
    // use it during its own constructor.
    registers::Stops m_stops;
    QLineEdit* m_cod = nullptr;
    QLineEdit* m_des = nullptr;
    QComboBox* m_tip = nullptr;
};
