#pragma once

#include "platform/db/database.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>
#include <QDate>

class QEvent;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
namespace core { class Feedback; class JobThread; }
namespace session { class Session; }
namespace ui { class JobBoxes; }

// What the export screens share: a run on a worker thread with a
// connection of its own, message boxes one after another, and the start
// button held until the thread has ended.
class ExportJob : public QObject {
    Q_OBJECT
public:
    using Work = std::function<void(db::Database& own, core::Feedback& feedback)>;

    explicit ExportJob(QDialog* owner);
    ~ExportJob() override;

    bool running() const;
    // Starts `work` on the recipe's own connection; `status` and `bar` follow
    // the job, `done` runs on the owner's thread once it has ended.
    void start(const db::ConnectionRecipe& recipe, Work work, std::function<void(const QString&)> status, QProgressBar* bar,
               std::function<void()> done);

private:
    QDialog* m_owner;
    std::unique_ptr<core::JobThread> m_job;
    ui::JobBoxes* m_boxes;
};

// The date typed in a masked field, read with the session's display pattern.
std::optional<QDate> typedDate(const session::Session& session, const QLineEdit* field);

// "Data Inicial:" and "Data Final:" side by side, masked, named `first` and
// `second`.
struct DateRow {
    QHBoxLayout* row;
    QLineEdit* from;
    QLineEdit* to;
    QLabel* toLabel;
};
DateRow dateRow(QWidget* owner, const QString& first, const QString& second);

// A focus-out by the person leaving the field, not a box or popup taking it.
bool leftByPerson(const QEvent* event);
