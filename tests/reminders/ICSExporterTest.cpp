#include "reminders/ICSExporter.h"

#include "FakeClock.h"
#include "FakeDialogService.h"
#include "LogCapture.h"
#include "RemindersTestSupport.h"
#include "TestEnvironment.h"
#include "foundation/files/BuildTree.h"
#include "foundation/process/SystemProcessRunner.h"
#include "reminders/UrlOpener.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

class RecordingUrlOpener final : public UrlOpener
{
public:
    bool openUrl(const QUrl &url) override
    {
        opened.append(url);
        return true;
    }
    QList<QUrl> opened;
};

CalendarEntry makeEntry(const char *id, const QString &title, const char *date, std::optional<QString> time = {},
                        CalendarEntry::Status status = CalendarEntry::Status::active)
{
    CalendarEntry entry;
    entry.id = QString::fromLatin1(id);
    entry.title = title;
    if (*date)
        entry.date = isoDate(date);
    entry.localTime = std::move(time);
    entry.status = status;
    return entry;
}

MatterMetadata sampleMatter()
{
    MatterMetadata matter;
    matter.matterNumber = QStringLiteral("2026-00042");
    matter.matterTitle = QStringLiteral("Unit 5, Harbour Rd; Stage 2");
    matter.matterType = QStringLiteral("Conveyancing Purchase");
    Client client;
    client.surname = QStringLiteral("Nguyễn");
    matter.clients = QList<Client>{client};
    matter.customData.insert(QStringLiteral("property.address"), QStringLiteral(" 5/12 Harbour Rd, Sydney NSW 2000\t"));
    return matter;
}

MatterCalendar sampleCalendar()
{
    using S = CalendarEntry::Status;
    MatterCalendar calendar;
    CalendarEntry settlement =
        makeEntry("settlement_date", QStringLiteral("Settlement"), "2026-03-02", QStringLiteral("23:45"));
    settlement.stage = QStringLiteral("Pre-settlement");
    calendar.entries = {
        settlement,
        makeEntry("year_end", QStringLiteral("Year end"), "2026-12-31"),
        makeEntry("done", QStringLiteral("Done"), "2026-03-01", {}, S::completed),
        makeEntry("skipped", QStringLiteral("Skipped"), "2026-03-01", {}, S::skipped),
        makeEntry("hidden", QStringLiteral("Hidden"), "2026-03-01", {}, S::hidden),
        makeEntry("undated", QStringLiteral("Undated"), ""),
        makeEntry("late_notice",
                  QStringLiteral("Cooling-off ends – notice to vendor’s solicitor – “by hand” – strictly"),
                  "2026-10-03", QStringLiteral("11:45 pm")),
        makeEntry("finance", QStringLiteral("Finance"), "2026-04-05", QStringLiteral("16:40")),
        makeEntry("noon", QStringLiteral("Noon"), "2026-05-01", QStringLiteral("noon")),
    };
    return calendar;
}

// What python3-icalendar reads from the file.
QJsonObject readWithIcalendar(const QString &path)
{
    SystemProcessRunner runner{Clock::shared()};
    ProcessSpec request;
    request.executable = QStringLiteral("/usr/bin/python3");
    request.arguments = {BuildTree::sourcePath(u"tests/reminders/read_ics.py"), path};
    request.environment = QMap<QString, QString>{{QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1")}};
    request.timeout = std::chrono::seconds(60);
    const ProcessRunResult result = runner.runBlocking(request);
    EXPECT_TRUE(result && result->exitStatus == 0)
        << (result ? result->stderrData.toStdString() : result.error().description().toStdString());
    return result ? QJsonDocument::fromJson(result->stdoutData).object() : QJsonObject();
}

class ICSExporterTest : public TempFolderTest
{
protected:
    FakeDialogService m_dialogs;
    std::optional<QString> m_answer; // the save panel's answer; none cancels
    RecordingUrlOpener m_opener;
    FakeClock m_clock{QDateTime(QDate(2026, 2, 20), QTime(1, 2, 3), Qt::UTC)};
    ICSExporter m_exporter{m_dialogs, m_opener, m_clock};

    ICSExporter::Result runExport(const MatterCalendar &calendar, const MatterMetadata &matter)
    {
        std::optional<ICSExporter::Result> outcome;
        m_exporter.exportWithSavePanel(calendar, matter, [&](const ICSExporter::Result &r) { outcome = r; });
        if (m_dialogs.openFilePanelCount() > 0)
            m_dialogs.answerFilePanel(m_answer ? QStringList{*m_answer} : QStringList());
        EXPECT_TRUE(outcome.has_value());
        return outcome.value_or(ICSExporter::Result{});
    }
};

} // namespace

TEST(ICSExporterPiecesTest, TimesSlugsAndEscaping)
{
    using HM = std::pair<int, int>;
    const QList<std::pair<const char *, std::optional<HM>>> times = {
        {"9:05", HM(9, 5)},      {"09:05 am", HM(9, 5)},    {"9:05AM", HM(9, 5)},     {"12:30 PM", HM(12, 30)},
        {"12:15 AM", HM(0, 15)}, {"1:00 pm", HM(13, 0)},    {" 23:45\t", HM(23, 45)}, {"24:00", std::nullopt},
        {"9", std::nullopt},     {"9:00:00", std::nullopt}, {"noon", std::nullopt},   {"9:60", std::nullopt},
    };
    for (const auto &[text, expected] : times)
        EXPECT_EQ(ICSExporter::parseTime(QString::fromLatin1(text)), expected) << text;

    MatterMetadata matter;
    matter.matterNumber = QStringLiteral("2026-00042");
    EXPECT_EQ(ICSExporter::defaultFileName(matter), QStringLiteral("2026-00042-calendar.ics"));
    EXPECT_TRUE(ICSExporter::uid(makeEntry("settlement_date", {}, ""), matter)
                    .startsWith(QStringLiteral("vellox-2026-00042-settlement_date@")));
    matter.matterNumber = QStringLiteral(" ./ - ");
    EXPECT_EQ(ICSExporter::defaultFileName(matter), QStringLiteral("matter-calendar.ics"));
    EXPECT_EQ(ICSExporter::slug(QStringLiteral("--A b//c_d--")), QStringLiteral("A-b-c_d"));

    EXPECT_EQ(ICSExporter::escapeText(QStringLiteral("a\\b\r\nc;d,e")), QStringLiteral("a\\\\b\\nc\\;d\\,e"));
    EXPECT_EQ(ICSExporter::localStamp(isoDate("2026-12-31"), 24, 15), QStringLiteral("20270101T001500"));
    EXPECT_EQ(ICSExporter::localStamp(isoDate("2026-10-04"), 2, 30), QStringLiteral("20261004T033000"));
}

TEST(ICSExporterPiecesTest, ATimedEntryEndsHalfAnHourAfterItsStartAsTheClockShowsIt)
{
    const struct
    {
        const char *date;
        const char *time;
        const char *start;
        const char *end;
    } cases[] = {
        {"2026-03-02", "23:45", "20260302T234500", "20260303T001500"},
        {"2026-12-31", "11:30 pm", "20261231T233000", "20270101T000000"},
        // Daylight saving starts: 2:00 to 2:59 do not exist and move forward by the hour.
        {"2026-10-04", "2:30", "20261004T033000", "20261004T040000"},
        {"2026-10-04", "2:45", "20261004T034500", "20261004T041500"},
        {"2026-10-04", "2:00", "20261004T030000", "20261004T033000"},
        {"2026-10-04", "1:45", "20261004T014500", "20261004T031500"},
        // Daylight saving ends: 2:00 to 2:59 happen twice.
        {"2026-04-05", "2:45", "20260405T024500", "20260405T031500"},
    };
    for (const auto &[date, time, start, end] : cases) {
        QStringList lines;
        ICSExporter::event(makeEntry("e", QStringLiteral("Entry"), date, QString::fromLatin1(time)), MatterMetadata{},
                           QStringLiteral("20260101T000000Z"), lines);
        EXPECT_TRUE(lines.contains(QStringLiteral("DTSTART;TZID=Australia/Sydney:") + QLatin1StringView(start)))
            << date << ' ' << time << ": " << lines.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(lines.contains(QStringLiteral("DTEND;TZID=Australia/Sydney:") + QLatin1StringView(end)))
            << date << ' ' << time << ": " << lines.join(QLatin1Char('|')).toStdString();
    }
}

TEST(ICSExporterPiecesTest, TextValuesKeepNoControlCharacterButTheTab)
{
    const auto text = [](std::initializer_list<char16_t> units) {
        return QString::fromUtf16(units.begin(), qsizetype(units.size()));
    };
    const std::pair<QString, QString> cases[] = {
        {text({u'a', u'\t', u'b'}), text({u'a', u'\t', u'b'})},
        {text({u'a', 0x00, u'b', 0x01, u'c', 0x08, u'd'}), QStringLiteral("abcd")},
        {text({u'a', 0x0B, u'b', 0x0C, u'c', 0x1B, u'd', 0x1F, u'e', 0x7F, u'f'}), QStringLiteral("abcdef")},
        {text({u'a', u'\r', u'b', u'\r', u'\n', u'c'}), QStringLiteral("ab\\nc")},
        {QStringLiteral("Nguyễn – “by hand”"), QStringLiteral("Nguyễn – “by hand”")},
    };
    for (const auto &[value, escaped] : cases)
        EXPECT_EQ(ICSExporter::escapeText(value), escaped) << value.toStdString();
}

TEST(ICSExporterPiecesTest, FoldingNeverSplitsACharacter)
{
    // The 75th octet falls inside an en dash, so the first piece stops before it.
    const QString line = QStringLiteral("SUMMARY:") + QString(66, QLatin1Char('a')) + QStringLiteral("–")
        + QString(200, QLatin1Char('b'));
    const QStringList pieces = ICSExporter::fold(line);
    ASSERT_GE(pieces.size(), 4);
    EXPECT_EQ(pieces[0].toUtf8().size(), 74);
    QString unfolded = pieces[0];
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        EXPECT_TRUE(pieces[i].startsWith(QLatin1Char(' ')));
        EXPECT_LE(pieces[i].toUtf8().size(), 75);
        unfolded += pieces[i].mid(1);
    }
    EXPECT_EQ(unfolded, line);
    EXPECT_EQ(ICSExporter::fold(QString(75, QLatin1Char('x'))).size(), 1);
}

TEST_F(ICSExporterTest, FileReadsBackWithAnIndependentReader)
{
    const MatterMetadata matter = sampleMatter();
    const MatterCalendar calendar = sampleCalendar();
    m_answer = path(QStringLiteral("out.ics"));
    ASSERT_EQ(runExport(calendar, matter), ICSExporter::Result::success(path(QStringLiteral("out.ics"))));

    const QByteArray bytes = readFile(QStringLiteral("out.ics"));
    EXPECT_EQ(bytes, ICSExporter::document(calendar, matter, m_clock.now()).toUtf8());
    EXPECT_TRUE(bytes.endsWith("END:VCALENDAR\r\n"));
    EXPECT_EQ(bytes.count("\n"), bytes.count("\r\n"));
    for (const QByteArray &physical : bytes.split('\n'))
        EXPECT_LE(physical.size(), 76) << physical.toStdString(); // 75 octets and the CR
    EXPECT_TRUE(bytes.contains("PRODID:-//Kestrane Solicitors//Vellox Devoz//EN\r\n"));
    EXPECT_TRUE(bytes.contains("X-WR-CALNAME:Unit 5\\, Harbour Rd\\; Stage 2\r\n"));
    EXPECT_TRUE(
        bytes.contains("BEGIN:VTIMEZONE\r\nTZID:Australia/Sydney\r\nBEGIN:STANDARD\r\nDTSTART:20080406T030000\r\n"
                       "RRULE:FREQ=YEARLY;BYMONTH=4;BYDAY=1SU\r\nTZOFFSETFROM:+1100\r\nTZOFFSETTO:+1000\r\n"
                       "TZNAME:AEST\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:20081005T020000\r\n"
                       "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=1SU\r\nTZOFFSETFROM:+1000\r\nTZOFFSETTO:+1100\r\n"
                       "TZNAME:AEDT\r\nEND:DAYLIGHT\r\nEND:VTIMEZONE\r\n"));
    EXPECT_TRUE(bytes.contains("DTSTART;TZID=Australia/Sydney:20260302T234500\r\n"
                               "DTEND;TZID=Australia/Sydney:20260303T001500\r\n"));
    EXPECT_TRUE(bytes.contains("DTSTART;VALUE=DATE:20261231\r\nDTEND;VALUE=DATE:20270101\r\n"));
    const QByteArray unfolded = QByteArray(bytes).replace("\r\n ", "");
    EXPECT_TRUE(
        unfolded.contains("DESCRIPTION:Unit 5\\, Harbour Rd\\; Stage 2\\n5/12 Harbour Rd\\, Sydney NSW 2000\\n"
                          "Stage: Pre-settlement\\n\\nOpen in Vellox Devoz: vellox://open?matter=2026-00042\r\n"));

    const QJsonObject read = readWithIcalendar(path(QStringLiteral("out.ics")));
    EXPECT_EQ(read.value(QStringLiteral("version")).toString(), QStringLiteral("2.0"));
    EXPECT_EQ(read.value(QStringLiteral("prodid")).toString(),
              QStringLiteral("-//Kestrane Solicitors//Vellox Devoz//EN"));
    EXPECT_EQ(read.value(QStringLiteral("calname")).toString(), matter.matterTitle);
    EXPECT_EQ(read.value(QStringLiteral("timezones")).toArray(), QJsonArray{QStringLiteral("Australia/Sydney")});

    struct Expected
    {
        const char *id;
        const char *start; // UTC instant, or a date for an all-day event
        const char *end;
    };
    const QList<Expected> expected = {
        {"settlement_date", "2026-03-02T12:45:00Z", "2026-03-02T13:15:00Z"},
        {"year_end", "2026-12-31", "2027-01-01"},
        {"late_notice", "2026-10-03T13:45:00Z",
         "2026-10-03T14:15:00Z"},                                    // ends the next day, before daylight saving starts
        {"finance", "2026-04-05T06:40:00Z", "2026-04-05T07:10:00Z"}, // after daylight saving ended
        {"noon", "2026-05-01", "2026-05-02"},
    };
    const QJsonArray events = read.value(QStringLiteral("events")).toArray();
    ASSERT_EQ(events.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const QJsonObject event = events[i].toObject();
        const CalendarEntry &entry =
            *std::find_if(calendar.entries.cbegin(), calendar.entries.cend(),
                          [&](const CalendarEntry &e) { return e.id == QLatin1StringView(expected[i].id); });
        SCOPED_TRACE(expected[i].id);
        EXPECT_EQ(event.value(QStringLiteral("uid")).toString(), ICSExporter::uid(entry, matter));
        EXPECT_EQ(event.value(QStringLiteral("summary")).toString(), ICSExporter::summary(entry, matter));
        EXPECT_EQ(event.value(QStringLiteral("description")).toString(), ICSExporter::eventDescription(entry, matter));
        EXPECT_EQ(event.value(QStringLiteral("location")).toString(),
                  QStringLiteral("5/12 Harbour Rd, Sydney NSW 2000"));
        EXPECT_EQ(event.value(QStringLiteral("categories")).toArray(),
                  (QJsonArray{QStringLiteral("Conveyancing"), QStringLiteral("Conveyancing Purchase")}));
        EXPECT_EQ(event.value(QStringLiteral("transp")).toString(), QStringLiteral("TRANSPARENT"));
        EXPECT_EQ(event[QStringLiteral("stamp")][QStringLiteral("utc")].toString(),
                  QStringLiteral("2026-02-20T01:02:03Z"));
        for (const auto &[key, value] : {std::pair{"start", expected[i].start}, std::pair{"end", expected[i].end}}) {
            const QJsonObject when = event.value(QLatin1StringView(key)).toObject();
            const bool allDay = QByteArray(value).size() == 10;
            EXPECT_EQ(when.value(QStringLiteral("kind")).toString(),
                      allDay ? QStringLiteral("date") : QStringLiteral("datetime"));
            EXPECT_EQ(when.value(allDay ? QStringLiteral("date") : QStringLiteral("utc")).toString(),
                      QLatin1StringView(value))
                << key;
            if (!allDay) {
                EXPECT_EQ(when.value(QStringLiteral("tzid")).toString(), QStringLiteral("Australia/Sydney"));
            }
        }
    }
    EXPECT_EQ(events[0][QStringLiteral("summary")].toString(), QStringLiteral("[2026-00042] NGUYỄN - Settlement"));
}

TEST_F(ICSExporterTest, ExportOutcomes)
{
    LogCapture log;
    const MatterMetadata matter = sampleMatter();
    MatterCalendar inactive = sampleCalendar();
    inactive.entries.erase(std::remove_if(inactive.entries.begin(), inactive.entries.end(), ICSExporter::isActive),
                           inactive.entries.end());
    EXPECT_EQ(runExport(inactive, matter),
              ICSExporter::Result::failed(
                  QStringLiteral("No active dates to export. Completed, skipped, or hidden entries are excluded.")));
    EXPECT_TRUE(m_dialogs.filePanels().isEmpty());

    m_answer = std::nullopt;
    EXPECT_EQ(runExport(sampleCalendar(), matter), ICSExporter::Result::cancelled());
    ASSERT_EQ(m_dialogs.filePanels().size(), 1);
    const FilePanelRequest &request = m_dialogs.filePanels().first();
    EXPECT_EQ(request.mode, FilePanelRequest::Mode::saveFile);
    EXPECT_EQ(request.title, QStringLiteral("Export Critical Dates"));
    EXPECT_EQ(request.prompt, QStringLiteral("Export"));
    EXPECT_EQ(request.nameFieldLabel, QStringLiteral("File name:"));
    EXPECT_EQ(request.suggestedName, QStringLiteral("2026-00042-calendar.ics"));

    m_answer = path(QStringLiteral("missing/folder/x.ics"));
    const ICSExporter::Result failed = runExport(sampleCalendar(), matter);
    EXPECT_EQ(failed.kind, ICSExporter::Result::Kind::failed);
    EXPECT_TRUE(failed.message.startsWith(QStringLiteral("Could not write file: "))) << failed.message.toStdString();
    EXPECT_TRUE(m_opener.opened.isEmpty());

    // A file already there is replaced whole.
    const QString target = writeFile(QStringLiteral("2026-00042-calendar.ics"), QByteArray(10000, 'x'));
    m_answer = target;
    EXPECT_EQ(runExport(sampleCalendar(), matter), ICSExporter::Result::success(target));
    EXPECT_TRUE(readFile(QStringLiteral("2026-00042-calendar.ics")).startsWith("BEGIN:VCALENDAR\r\n"));
    EXPECT_EQ(m_opener.opened, QList<QUrl>{QUrl::fromLocalFile(target)});
    EXPECT_EQ(
        log.count(QStringLiteral("INFO"), QStringLiteral("Exported 5 calendar entries to 2026-00042-calendar.ics")), 1);
}
