#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <initializer_list>

// A file written piece by piece (the serial log) that stays open while an operation holds it, so that
// a long download does not open and close it for every piece. Each piece goes straight to the system,
// unbuffered: nothing waits in the program to be lost, and other readers of the file see it at once.
// Unheld, every write opens and closes the file.
class HeldFile
{
  public:
    explicit HeldFile(QIODevice::OpenMode mode) : m_mode(mode | QIODevice::Unbuffered) {}

    // Holds nest; the last release closes the file.
    void hold() { ++m_holds; }
    void release();

    // Writes the bytes at `offset`, or at the end when the file is opened for appending; false when
    // the file cannot be opened or written. Another path closes the one held before.
    bool write(const QString &path, const QByteArray &bytes, qint64 offset = -1);

  private:
    QFile m_file;
    QIODevice::OpenMode m_mode;
    int m_holds = 0;
};

// Holds files open for the lifetime of the scope, whichever way the scope is left.
class HeldFileScope
{
  public:
    explicit HeldFileScope(std::initializer_list<HeldFile *> files);
    ~HeldFileScope();
    HeldFileScope(const HeldFileScope &) = delete;
    HeldFileScope &operator=(const HeldFileScope &) = delete;

  private:
    QList<HeldFile *> m_files;
};
