#pragma once

#include <QString>

// The file the user last exported to from the Data page's list or the Log Browse page: both propose
// its folder for the next export. The main window keeps the one of the run and hands it to both pages;
// a page remembers a file only once it was written.
class LastExportPath
{
  public:
    QString Path() const { return m_path; }
    void Remember(const QString &path) { m_path = path; }
    void Forget() { m_path.clear(); }

  private:
    QString m_path;
};
