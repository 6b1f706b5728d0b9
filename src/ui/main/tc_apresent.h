#pragma once

#include <QPixmap>
#include <QWidget>

// The splash screen shown while the main window and the resident screens
// are being created: a borderless picture centred on the screen.
class Tc_apresent : public QWidget {
    Q_OBJECT
public:
    explicit Tc_apresent(QWidget* parent = nullptr);

    // Shows the picture and paints it before returning: start-up goes on
    // creating screens without running the event loop.
    void showNow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_picture;
};
