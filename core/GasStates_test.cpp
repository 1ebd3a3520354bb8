/*
 * Table-driven checks of the state colours and the event-code filter, with cases at each end of
 * every code range and just outside it, each case named from its code and inputs.
 */
#include "core/GasStates.h"
#include "testsupport/CaseNames.h"

#include <gtest/gtest.h>

struct StatusColourCase {
    int code;
    QColor current;
    QColor expected;
};

class GetStatusColorTable : public ::testing::TestWithParam<StatusColourCase> {};

TEST_P(GetStatusColorTable, GivesTheStateColour)
{
    const StatusColourCase c = GetParam();
    EXPECT_EQ(GetStatusColor(c.code, c.current), c.expected) << "code " << c.code;
}

// -130/-136 and -150/-157 are the ends of the grey ranges, -137 and -158 lie just past them, -173
// falls between, and -193/-197 against -198 bound the last range. -137 is tried over a colour to
// show that an unlisted code leaves no colour even then.
INSTANTIATE_TEST_SUITE_P(
    States, GetStatusColorTable,
    ::testing::Values(StatusColourCase{-101, QColor(), QColor()},
                      StatusColourCase{-101, QColor(255, 0, 0), QColor(192, 192, 192)},
                      StatusColourCase{0, QColor(255, 0, 0), QColor(192, 192, 192)},
                      StatusColourCase{-102, QColor(), QColor(64, 192, 128)},
                      StatusColourCase{-103, QColor(), QColor(255, 128, 0)},
                      StatusColourCase{-104, QColor(), QColor(255, 0, 0)},
                      StatusColourCase{-105, QColor(), QColor(255, 192, 192)},
                      StatusColourCase{-106, QColor(), QColor(192, 128, 192)},
                      StatusColourCase{-107, QColor(), QColor(255, 64, 64)},
                      StatusColourCase{-130, QColor(), QColor(128, 128, 128)},
                      StatusColourCase{-136, QColor(), QColor(128, 128, 128)},
                      StatusColourCase{-137, QColor(255, 0, 0), QColor()},
                      StatusColourCase{-150, QColor(), QColor(128, 128, 128)},
                      StatusColourCase{-157, QColor(), QColor(128, 128, 128)},
                      StatusColourCase{-158, QColor(), QColor()},
                      StatusColourCase{-173, QColor(), QColor()},
                      StatusColourCase{-193, QColor(), QColor(160, 160, 0)},
                      StatusColourCase{-197, QColor(), QColor(160, 160, 0)},
                      StatusColourCase{-198, QColor(), QColor()}),
    [](const ::testing::TestParamInfo<StatusColourCase> &info) {
        // The name is built from the code and the present colour, or "no colour" for an invalid
        // one, so two cases of one code stay apart.
        return CaseNames::Of(QStringLiteral("code %1 over %2").arg(info.param.code).arg(info.param.current.isValid() ? info.param.current.name() : QStringLiteral("no colour")));
    });

struct FilterCase {
    int code;
    int count;
    bool shown;
};

class Fix001Table : public ::testing::TestWithParam<FilterCase> {};

TEST_P(Fix001Table, AnswersByCodeAndCount)
{
    const FilterCase c = GetParam();
    EXPECT_EQ(fix001(c.code, c.count), c.shown) << "code " << c.code << " count " << c.count;
}

// -152 sits in the gap of the dropped run, -131 lies in a grey range yet is kept, and -132 is
// tried at both counts.
INSTANTIATE_TEST_SUITE_P(Codes, Fix001Table,
                         ::testing::Values(FilterCase{-132, 0, true}, FilterCase{-132, 5, false},
                                           FilterCase{-150, 0, false}, FilterCase{-151, 0, false},
                                           FilterCase{-152, 5, true}, FilterCase{-153, 1, false},
                                           FilterCase{-157, 0, false}, FilterCase{-102, 9, true},
                                           FilterCase{-131, 5, true}),
    [](const ::testing::TestParamInfo<FilterCase> &info) {
        // Code and count together make the name, as the two -132 cases need.
        return CaseNames::Of(QStringLiteral("code %1 count %2").arg(info.param.code).arg(info.param.count));
    });
