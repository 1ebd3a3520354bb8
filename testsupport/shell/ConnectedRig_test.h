#pragma once
// The fixture of the download tests that start the program on the simulated instrument: started and
// connected before each test, with the Download page's buttons pressed as the user presses them.

#include "download/DownloadPage.h"
#include "testsupport/EditionScope.h"
#include "testsupport/shell/SequenceTestRig.h"

#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

#include <optional>
#include <utility>

namespace SequenceTest
{

// The program started and the instrument connected, by an in-memory line or a pseudo-terminal; in the
// edition a test gives, which is set before the program starts (its window reads its texts then) and
// put back after it has ended.
class ConnectedRig : public ::testing::Test
{
  protected:
    explicit ConnectedRig(Rig::Line line = Rig::Line::Memory) : r({false, false, false}, line) {}
    explicit ConnectedRig(const QLocale &edition, Rig::Line line = Rig::Line::Memory)
        : m_edition(std::in_place, edition), r({false, false, false}, line)
    {
    }
    void SetUp() override
    {
        ASSERT_TRUE(r.started);
        ASSERT_TRUE(r.Connect());
    }
    void Click(int index) { r.w->downloadPage()->cmdDown[index]->click(); }

  private:
    std::optional<EditionScope> m_edition; // before the rig: made before it, ended after it

  protected:
    Rig r;
};

} // namespace SequenceTest
