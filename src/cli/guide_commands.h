#pragma once

#include "guides/guide_import.h"
#include "guides/ticket_guides.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace db { class Database; }
namespace session { class Session; }

namespace cli {

struct Arguments;

// import-guides --company N --date DD/MM/YYYY --file F [--layout bgm|news]
struct ImportGuidesOptions {
    int company = 0;
    QDate date;
    QString dateText;
    QString file;
    guides::GuideLayout layout = guides::GuideLayout::Bgm;
};
std::optional<ImportGuidesOptions> parseImportGuides(const Arguments& args, QString* error);
int importGuides(const ImportGuidesOptions& options, session::Session& session, db::Database& connection,
                 const QStringList& companies);

// generate-guides: the same options, the report written from the day's trips.
int generateGuides(const ImportGuidesOptions& options, session::Session& session, db::Database& connection,
                   const QStringList& companies);

// guide-list --company N --from D --to D [--car1 V] [--car2 V] [--line CODE]
struct GuideListOptions {
    int company = 0;
    guides::GuideFilter filter;
};
std::optional<GuideListOptions> parseGuideList(const Arguments& args, QString* error);
int guideList(const GuideListOptions& options, session::Session& session, db::Database& connection,
              const QStringList& companies);

// The key every other guide command takes:
// --company N --vehicle V --date DD/MM/YYYY --hour HH:MM:SS.
struct GuideCommandOptions {
    enum class Action { Show, Edit, Divide, Delete };
    Action action = Action::Show;
    int company = 0;
    QString vehicle;
    QDate date;
    QString hour;
    QString user;        // edit
    QString panelFile;   // edit
    int at = 0;          // divide
};
std::optional<GuideCommandOptions> parseGuideCommand(GuideCommandOptions::Action action, const Arguments& args,
                                                     QString* error);
int guideCommand(const GuideCommandOptions& options, session::Session& session, db::Database& connection,
                 const QStringList& companies);

} // namespace cli
