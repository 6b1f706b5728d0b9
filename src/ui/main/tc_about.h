#pragma once

#include <QDialog>
#include <QPixmap>

// "Sobre o Sistema...": the splash picture in a modal window closed by its
// close box.
class Tc_about : public QDialog {
    Q_OBJECT
public:
    explicit Tc_about(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};
