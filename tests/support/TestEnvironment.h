#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class UserDefaults;

// A test fixture with its own temporary folder, used as the application-support folder, the
// private temp folder and the per-user defaults store for the length of one test.
class TempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString path(const QString &relative = {}) const;
    // Writes `contents` to `relative` (creating folders); returns the absolute path.
    QString writeFile(const QString &relative, const QByteArray &contents) const;
    QByteArray readFile(const QString &relative) const;

    // The per-user defaults of this test, in defaults.ini.
    UserDefaults &defaults() const { return *m_defaults; }

    QTemporaryDir m_dir;
    std::shared_ptr<UserDefaults> m_defaults;
};

// A /bin/sh command that prints the nice value of the shell running it: the nineteenth field of its
// /proc status line, which splits on spaces as long as the script's file name holds none.
inline constexpr char kShellPrintsItsNiceness[] =
    "read -r pid name state parent group session terminal foreground flags minor childMinor major childMajor"
    " user system childUser childSystem priority nice rest < /proc/$$/stat; echo \"$nice\"";

// The folder of checked-in test fixtures (tests/fixtures).
QString fixturePath(const QString &relative);
