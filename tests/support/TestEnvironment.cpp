#include "TestEnvironment.h"

#include "foundation/files/AppPaths.h"
#include "foundation/settings/UserDefaults.h"

#include "foundation/files/BuildTree.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>

void TempFolderTest::SetUp()
{
    ASSERT_TRUE(m_dir.isValid());
    QDir(m_dir.path()).mkpath(QStringLiteral("AppSupport"));
    QDir(m_dir.path()).mkpath(QStringLiteral("tmp"));
    AppPaths::setAppSupportDirectoryOverride(path(QStringLiteral("AppSupport")));
    AppPaths::setPrivateTempDirectoryOverride(path(QStringLiteral("tmp")));
    m_defaults = std::make_shared<UserDefaults>(path(QStringLiteral("defaults.ini")));
}

void TempFolderTest::TearDown()
{
    AppPaths::setAppSupportDirectoryOverride({});
    AppPaths::setPrivateTempDirectoryOverride({});
    m_defaults.reset();
}

QString TempFolderTest::path(const QString &relative) const
{
    return relative.isEmpty() ? m_dir.path() : QDir(m_dir.path()).filePath(relative);
}

QString TempFolderTest::writeFile(const QString &relative, const QByteArray &contents) const
{
    const QString target = path(relative);
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(contents);
    return target;
}

QByteArray TempFolderTest::readFile(const QString &relative) const
{
    QFile file(path(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QString fixturePath(const QString &relative)
{
    return QDir(BuildTree::sourcePath(u"tests/fixtures")).filePath(relative);
}
