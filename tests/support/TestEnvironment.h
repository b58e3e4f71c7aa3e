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

// The folder of checked-in test fixtures (tests/fixtures).
QString fixturePath(const QString &relative);
