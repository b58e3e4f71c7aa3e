/*
 * Builds template and date values from short literals for the reminder tests and the restart
 * helper. A calendar that fails to parse is reported as a non-fatal failure and leaves the
 * template without one.
 */
#include "RemindersTestSupport.h"

#include "records/templates/TemplateCalendar.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

MatterTemplate templateWithCalendar(const QByteArray &calendarJson, const QString &name)
{
    MatterTemplate matterTemplate;
    matterTemplate.name = name;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(calendarJson, &parseError);
    EXPECT_EQ(parseError.error, QJsonParseError::NoError) << parseError.errorString().toStdString();
    auto calendar = TemplateCalendar::fromJson(document.object());
    EXPECT_TRUE(calendar.has_value());
    if (calendar)
        matterTemplate.calendar = *calendar;
    return matterTemplate;
}

PlainDate isoDate(const char *text)
{
    // The text must be a valid date; the result is dereferenced unchecked.
    return *PlainDate::fromIsoText(QString::fromLatin1(text));
}
