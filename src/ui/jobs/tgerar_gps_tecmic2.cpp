/*
 * Shows a day's Tecmic trips one at a time. processarClick reads all the trips of the chosen day
 * for the session's integration company at once. step then puts one trip in the eight cells and
 * counts it in tot_via, and restarts a single-shot timer whose timeout calls step again. m_next is
 * the index of the next trip to show, and m_shown is how many have been shown. Once m_next passes
 * the end, finish clears the list, recomputes the buttons, emits done and shows the success
 * message. stepping() is true from the first trip until finish. closeEvent stops the timer and
 * drops the list, so no tick runs after the dialog closes.
 */
#include "ui/jobs/tgerar_gps_tecmic2.h"

#include "gps_import/messages.h"
#include "platform/db/database.h"
#include "session/session.h"
#include "ui/widgets/enter_navigation.h"
#include "ui/widgets/masked_field.h"
#include "ui/widgets/message_titles.h"

#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

Tgerar_gps_Tecmic2::Tgerar_gps_Tecmic2(db::Database& database, session::Session& session, QWidget* parent)
    : QDialog(parent), m_db(database), m_session(session)
{
    setObjectName(u"Tgerar_gps_Tecmic2"_s);
    setWindowTitle(u"Importação Viagens Realizadas (GPS x Bilhetagem)"_s);
    auto* v = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(u"Data:"_s, this));
    m_dat1 = ui::dateField(this, u"dat1"_s);
    top->addWidget(m_dat1);
    top->addStretch();
    v->addLayout(top);
    m_edit1 = new QLineEdit(this);
    m_edit1->setObjectName(u"Edit1"_s);
    m_edit1->setReadOnly(true);
    v->addWidget(m_edit1);

    auto* panels = new QHBoxLayout;
    auto* trip = new QGroupBox(this);
    auto* grid = new QGridLayout(trip);
    // The captions line up with the order step fills the cells: departure, arrival, duration,
    // direction, line, service, vehicle and driver.
    const char16_t* labels[] = {u"PARTIDA:  ", u"CHEGADA:  ", u"TEMPO:  ", u"SENTIDO:  ",
                                u"LINHA:  ",   u"SERVIÇO:  ", u"CARRO:  ", u"MOTORISTA:  "};
    for (int i = 0; i < 8; ++i) {
        grid->addWidget(new QLabel(QString::fromUtf16(labels[i]), trip), i, 0, Qt::AlignRight);
        m_cells[size_t(i)] = new QLabel(trip);
        m_cells[size_t(i)]->setObjectName(u"celula%1"_s.arg(i + 1));
        m_cells[size_t(i)]->setFrameShape(QFrame::Panel);
        m_cells[size_t(i)]->setMinimumWidth(90);
        grid->addWidget(m_cells[size_t(i)], i, 1);
    }
    // The running count of trips shown, next to the first cell; processarClick resets it to 0.
    m_totVia = new QLabel(u"0"_s, trip);
    m_totVia->setObjectName(u"tot_via"_s);
    grid->addWidget(m_totVia, 0, 2);
    panels->addWidget(trip);
    auto* ticketing = new QGroupBox(u"BILHETAGEM"_s, this);
    auto* tg = new QGridLayout(ticketing);
    const char16_t* captions[] = {u"PAGANTES:  ", u"GRATUIDADE:  ", u"TOTAL DE PASSAGEIROS:  "};
    for (int i = 0; i < 3; ++i)
        tg->addWidget(new QLabel(QString::fromUtf16(captions[i]), ticketing), i, 0, Qt::AlignRight);
    for (int i = 0; i < 2; ++i) {
        auto* empty = new QLabel(ticketing);
        empty->setFrameShape(QFrame::Panel);
        tg->addWidget(empty, i, 1);
    }
    panels->addWidget(ticketing);
    v->addLayout(panels);

    m_status0 = new QLabel(u"Andamento"_s, this);
    m_status0->setObjectName(u"status0"_s);
    m_status1 = new QProgressBar(this);
    m_status1->setObjectName(u"status1"_s);
    // A 0..1 range at value 0 shows an empty bar; processarClick sets the real maximum.
    m_status1->setRange(0, 1);
    m_status1->setValue(0);
    v->addWidget(m_status0);
    v->addWidget(m_status1);

    auto* buttons = new QHBoxLayout;
    m_processar = new QPushButton(u"&Processar"_s, this);
    m_processar->setObjectName(u"Processar"_s);
    m_imprimir = new QPushButton(u"&Imprimir..."_s, this);
    m_imprimir->setObjectName(u"Imprimir"_s);
    for (QPushButton* b : {m_processar, m_imprimir}) {
        b->setAutoDefault(false);
        // Both buttons stay off until dat1Exit sees a valid date.
        b->setEnabled(false);
        buttons->addWidget(b);
    }
    v->addLayout(buttons);
    connect(m_processar, &QPushButton::clicked, this, &Tgerar_gps_Tecmic2::processarClick);
    connect(m_imprimir, &QPushButton::clicked, this, &Tgerar_gps_Tecmic2::imprimirClick);
    // Checked on every keystroke, not only on leaving the field, so the buttons follow the text at
    // once.
    connect(m_dat1, &QLineEdit::textChanged, this, &Tgerar_gps_Tecmic2::dat1Exit);

    m_timer = new QTimer(this);
    // Single-shot: each step starts it again, so at most one tick is ever pending.
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &Tgerar_gps_Tecmic2::step);
    ui::installEnterNavigation(this);
}

Tgerar_gps_Tecmic2::~Tgerar_gps_Tecmic2() = default;

void Tgerar_gps_Tecmic2::dat1Exit()
{
    // The text must satisfy the field's mask and parse as a date. Imprimir follows only the date,
    // while Processar also stays off while trips are being shown.
    const bool filled = m_dat1->hasAcceptableInput() && m_session.displayPattern().parseDate(m_dat1->text());
    m_processar->setEnabled(filled && !stepping());
    m_imprimir->setEnabled(filled);
}

bool Tgerar_gps_Tecmic2::stepping() const
{
    // Checking the timer covers the last trip. After the third of three trips m_next is 3, but the
    // timer still runs its five seconds, so stepping stays true until that timeout calls finish.
    return m_timer->isActive() || m_next < m_trips.size();
}

QStringList Tgerar_gps_Tecmic2::cells() const
{
    QStringList out;
    for (const QLabel* c : m_cells)
        out << c->text();
    return out;
}

void Tgerar_gps_Tecmic2::processarClick()
{
    const std::optional<QDate> day = m_session.displayPattern().parseDate(m_dat1->text());
    // Refuses to start again while trips are still being shown.
    if (!day || stepping())
        return;
    for (QLabel* c : m_cells)
        c->clear();
    m_shown = 0;
    m_totVia->setText(u"0"_s);
    m_status1->setRange(0, 1);
    m_status1->setValue(0);
    // On a read error the cells and counter are already cleared, and the error text is shown
    // without starting a run.
    try {
        m_trips = gps::readTecmicTrips(m_db, m_session.integrationCompanyCode, *day);
    } catch (const db::Error& e) {
        QMessageBox::critical(this, ui::kTitle, e.text());
        return;
    }
    m_edit1->setText(gps::tecmicStatementText(m_session.integrationCompanyCode, *day));
    m_next = 0;
    // The maximum is at least 1, so an empty day gives 0..1 rather than the busy range 0..0. With
    // 12 trips the bar runs from 0 to 12.
    m_status1->setRange(0, std::max<int>(1, int(m_trips.size())));
    // A day with no trips goes straight to finish, which still reports success.
    if (m_trips.empty()) {
        finish();
        return;
    }
    // The first trip is shown at once; the timer paces the rest.
    m_processar->setEnabled(false);
    step();
}

void Tgerar_gps_Tecmic2::step()
{
    // Reached on the tick after the last trip, so the last one also stays on screen for a full
    // interval.
    if (m_next >= m_trips.size()) {
        finish();
        return;
    }
    // Post-increment: the trip at the old index is shown and m_next moves past it.
    const gps::TecmicTrip& t = m_trips[m_next++];
    // The bar shows how many trips are done. For example, the third of three sets it to 3 of 3.
    m_status1->setValue(int(m_next));
    const QString values[] = {t.departure, t.arrival, t.duration, t.direction, t.line, t.service, t.vehicle, t.driver};
    for (int i = 0; i < 8; ++i)
        m_cells[size_t(i)]->setText(values[i]);
    ++m_shown;
    m_totVia->setText(QString::number(m_shown));
    // The trip stays on screen for its five seconds; the timer keeps the screen answering.
    m_timer->start(m_stepMs);
}

void Tgerar_gps_Tecmic2::finish()
{
    // Emptying the list makes stepping() false once the timer has fired, so dat1Exit can re-enable
    // Processar.
    m_trips.clear();
    m_next = 0;
    m_status0->setText(gps::msg::done.toString());
    dat1Exit();
    emit done();
    // The message box is modal, so the done signal is emitted before it blocks.
    QMessageBox::information(this, ui::kTitle, gps::msg::success.toString());
}

void Tgerar_gps_Tecmic2::closeEvent(QCloseEvent* event)
{
    // Stops the pending tick. Otherwise step would go on after the dialog closed, because the
    // dialog itself is not destroyed here.
    m_timer->stop();
    m_trips.clear();
    m_next = 0;
    QDialog::closeEvent(event);
}
