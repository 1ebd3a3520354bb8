#pragma once
// A fresh database and data folder made the program's, with the language and time zone pinned.

#include "core/DateValue.h"
#include "core/Globals.h"
#include "testsupport/StoreRows.h"
#include "testsupport/TempDatabase.h"

#include <QDir>
#include <QLocale>

#include <gtest/gtest.h>

#include <ctime>

class StoreFixture : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qputenv("TZ", "UTC");
        tzset();
        ASSERT_TRUE(store.IsValid());
        previousDataFolder = Globals::DataFolder;
        Globals::DataFolder = QDir(store.Folder()).filePath(QStringLiteral("Data"));
        QDir().mkpath(Globals::DataFolder);
    }
    void TearDown() override { Globals::DataFolder = previousDataFolder; }

    // A Log_Head row of a kind with an identity and month; more columns may be given.
    static qint32 Log(int types, const QString &serial, const QString &station, const QString &user,
                      const QString &month, const QString &name = QStringLiteral("log"), QVariantMap more = {})
    {
        more.insert(QStringLiteral("Types"), types);
        more.insert(QStringLiteral("SerialNo"), serial);
        more.insert(QStringLiteral("StationID"), station);
        more.insert(QStringLiteral("UserID"), user);
        more.insert(QStringLiteral("FolderID"), month);
        if (!more.contains(QStringLiteral("Names")))
            more.insert(QStringLiteral("Names"), name);
        return StoreRows::AddLog(more);
    }

    static double Date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        return DateValue::fromParts(y, mo, d, h, mi, s)->value();
    }

    TempDatabase store;
    QString previousDataFolder;
};
