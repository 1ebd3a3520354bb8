/*
 * Checks that each switch is found only with its leading dash, in any case and inside longer
 * words, and that the program's path never counts towards a switch.
 */
#include "app/CommandLineSwitches.h"

#include <gtest/gtest.h>

TEST(CommandLineSwitches, FoundAnywhereInAnyCase)
{
    struct Case {
        const char *line;
        bool debug;
        bool model;
    };
    // A missing dash ("DEBUG", "/DEBUG") or a blank inside the switch ("-DEBU G") breaks the
    // match, while mixed case ("-Debug") still matches.
    const Case cases[] = {
        {"", false, false},           {"-DEBUG", true, false},      {"-debug", true, false},
        {"DEBUG", false, false},      {"/DEBUG", false, false},     {"x-DEBUGx", true, false},
        {"-3500", false, true},       {"abc-3500def", false, true}, {"3500", false, false},
        {"-Debug -3500", true, true}, {"-DEBU G", false, false},
    };
    for (const Case &c : cases) {
        const CommandLineSwitches s = ReadSwitches(QString::fromLatin1(c.line));
        EXPECT_EQ(s.debugMode, c.debug) << c.line;
        EXPECT_EQ(s.modelSwitch, c.model) << c.line;
    }
}

TEST(CommandLineSwitches, ProgramNameIsNotPartOfTheCommandLine)
{
    EXPECT_EQ(CommandLineText({"/opt/x-debug/vq3500", "a", "-3500"}), "a -3500");
    // The path contains "x-debug", which would turn debug mode on if the program name were joined
    // into the text.
    EXPECT_FALSE(ReadSwitches(CommandLineText({"/opt/x-debug/vq3500"})).debugMode);
    // Switches split over two arguments are not joined into one.
    EXPECT_FALSE(ReadSwitches(CommandLineText({"p", "-DE", "BUG"})).debugMode);
}
