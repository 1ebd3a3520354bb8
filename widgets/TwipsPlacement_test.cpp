// Controls placed from twips on real widgets: which frame holds which, and the order that settles ties.
#include "widgets/TwipsPlacement.h"

#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace
{
// A window with a frame "fra" holding two lists side by side above a caption that spans both; the
// caption is drawn 4 twips high, so it grows and the frame, which keeps its height, takes the room
// from a list. Both lists have the same room to spare: the one made first gives way.
struct TiedLists {
    QWidget window;
    QHash<QString, QWidget *> controls;
    const FormGeometry places = {{"fra", {0, 0, 4000, 3000}},
                                 {"lstA", {0, 0, 1900, 2800}},
                                 {"lstB", {2000, 0, 1900, 2800}},
                                 {"lblBelow", {0, 2800, 3900, 60}}};

    explicit TiedLists(const QStringList &listsInOrder)
    {
        auto *frame = new QFrame(&window);
        frame->setObjectName("fra");
        for (const QString &name : listsInOrder)
            (new QListWidget(frame))->setObjectName(name);
        auto *caption = new QLabel(QStringLiteral("Caption below both lists"), frame);
        caption->setObjectName("lblBelow");
        controls = TwipsPlacement::NamedControls(&window);
    }
    int HeightOf(const QString &name) const { return controls.value(name)->height(); }
};

TEST(TwipsPlacement, ControlsAreListedInTheOrderTheyWereMade)
{
    for (const QStringList &lists : {QStringList{"lstA", "lstB"}, QStringList{"lstB", "lstA"}}) {
        TiedLists form(lists);
        const HeightFit::Form measured = TwipsPlacement::Measure(form.controls, form.places, 15);
        EXPECT_EQ(measured.children.value(QString()), QStringList{"fra"});
        EXPECT_EQ(measured.children.value("fra"), lists + QStringList{"lblBelow"});
    }
}

TEST(TwipsPlacement, OfTwoListsWithTheSameRoomTheOneMadeFirstGivesWay)
{
    for (const QStringList &lists : {QStringList{"lstA", "lstB"}, QStringList{"lstB", "lstA"}}) {
        TiedLists form(lists);
        TwipsPlacement::Place(form.controls, form.places, 15, 15);
        SCOPED_TRACE(lists.join(' ').toStdString());
        // 2800 twips at 15 a pixel; the caption grows by at least a line less its 4 pixels.
        EXPECT_EQ(form.HeightOf(lists.at(1)), 187);
        EXPECT_LT(form.HeightOf(lists.at(0)), 187 - 8);
        EXPECT_EQ(form.HeightOf("fra"), 200);
    }
}
} // namespace
