#pragma once

#include "registers/applications.h"
#include "ui/widgets/register_screen.h"

class QCheckBox;
class QLineEdit;

namespace db { class Database; }

// "Cadastro de Aplicações": card applications; a picker for the application
// code (zero-filled to 3). A free pass and a transit voucher exclude each
// other: checking one unchecks and disables the other.
class Tc_aplicacao : public RegisterScreen {
    Q_OBJECT
public:
    Tc_aplicacao(db::Database& database, session::Session& session, QWidget* parent = nullptr);

protected:
    QString keyText() const override;
    bool lookUp() override;
    QString insertQuestion() const override;
    QString deleteQuestion() const override;
    void insertRow() override;
    void updateRow() override;
    void deleteRow() override;
    void clearFields() override;
    void putKey(const registers::ListRow& row) override;
    bool acceptsRow(const registers::ListRow& row) const override;

private:
    registers::Application application() const;

    registers::Applications m_applications;
    QLineEdit* m_cod = nullptr;
    QLineEdit* m_des = nullptr;
    QCheckBox* m_gra = nullptr;
    QCheckBox* m_vt = nullptr;
};
