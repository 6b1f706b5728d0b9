#pragma once

#include "platform/db/connection_settings.h"

#include <QString>

// The statements of the investigative criteria, one text per dialect. Every
// statement binds :emp (company), :d1 and :d2 (the period); the ones that
// store findings also bind :i1 and :i2 (the period as stored) and the ones
// that compare bind :n (the threshold; seconds for the spacing criterion).
namespace investigation::sql {

// Applications of card uses that count for nothing in criteria 1 to 4.
inline constexpr int ExcludedApplication = 100;

// Crew column a "same person" criterion groups by.
enum class Crew { Driver, Conductor };

// Period groups (day, card, application) above :n. `applications` empty:
// every application but 100 (criterion 1); otherwise only those (a card
// category, "700, 701, 703, 705").
QString dayGroupCount(db::Dialect d, const QString& applications);
// Every use of each card-day holding such a group, stored under `seq`.
QString dayGroupFindings(db::Dialect d, const QString& applications, int seq);

// Two consecutive uses of a card (application 100 left out) less than :n
// seconds apart: both stored under criterion 2.
QString spacingFindings(db::Dialect d);

// Groups (crew member, card, application) above :n, crew "0000000000" and
// blank left out; and every use of the period with that member and card.
QString crewGroupCount(db::Dialect d, Crew crew);
QString crewGroupFindings(db::Dialect d, Crew crew, int seq);

// Time-outs of each card with more than :n in the period, numbered per card.
QString timeOutFindings(db::Dialect d, int seq);
// Rejections with one of `codes` ("12, 34, 126"), the same way.
QString rejectionFindings(db::Dialect d, const QString& codes, int seq);

// Cards stored under one criterion of the run (binds :emp, :d1, :d2, :seq).
QString cardsFound();
// Stored (criterion, card) pairs per criterion (binds :emp, :d1, :d2).
QString countsByCriterion();
// The run's findings, all criteria (binds :emp, :d1, :d2).
QString deleteFindings();

} // namespace investigation::sql
