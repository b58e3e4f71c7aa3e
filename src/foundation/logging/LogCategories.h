#pragma once

#include <QLoggingCategory>

// One logging category per area, for Qt's logging macros: qCDebug(lcMatters) << folder. The lines
// reach the logger through its Qt message handler with the category's name ("vellox.matters") in
// front, and each category can be switched on or off with QT_LOGGING_RULES.
Q_DECLARE_LOGGING_CATEGORY(lcFoundation)
Q_DECLARE_LOGGING_CATEGORY(lcRecords)
Q_DECLARE_LOGGING_CATEGORY(lcMatters)
Q_DECLARE_LOGGING_CATEGORY(lcTemplates)
Q_DECLARE_LOGGING_CATEGORY(lcEngine)
Q_DECLARE_LOGGING_CATEGORY(lcUi)
