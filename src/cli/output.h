#pragma once

#include <QString>

namespace cli {

// Every line the commands print goes through here, so a byte read from a
// file (a vehicle field holding ESC ] 0;…) reaches the terminal as text and
// never as a control sequence.
void out(const QString& text);   // a line on stdout
void err(const QString& text);   // a line on stderr
// Text that carries its own line ends and page breaks (a report's text).
void outText(const QString& text);

// Control characters other than the line end and the tab as \xNN (C1 and
// DEL included); the rest unchanged.
QString escapeControls(const QString& text);

// A value as an error message quotes it: at most `limit` characters, the
// rest replaced by "…" (a 5 MB --set value is not echoed back whole).
QString shown(const QString& value, int limit = 60);

} // namespace cli
