/*
 * Runs one start-up step behind a catch-all. Run calls the step, turns a std::exception into its
 * what() text and any other throw into the unexpected-error message, then passes a text naming the
 * step and reason to the callback. It returns false instead of letting the exception propagate.
 */
#include "mainwindow/StartupStep.h"

#include "core/Messages.h"

#include <exception>

namespace StartupStep
{
namespace
{
constexpr int StepFailedMessage = 9824;
constexpr int UnexpectedErrorMessage = 9825;
} // namespace

bool Run(int stepName, const std::function<void()> &run, const std::function<void(const QString &text)> &tell)
{
    QString reason;
    try {
        run();
        return true;
    } catch (const std::exception &e) {
        reason = QString::fromLocal8Bit(e.what());
    } catch (...) {
        reason = modMain::LoadMessage(UnexpectedErrorMessage);
    }
    // An empty what() text, as from runtime_error(""), also becomes the unexpected-error message,
    // so the reason is never blank.
    tell(FailureText(stepName, reason.isEmpty() ? modMain::LoadMessage(UnexpectedErrorMessage) : reason));
    return false;
}

QString FailureText(int stepName, const QString &reason)
{
    // The step's name id is loaded first, then substituted with the reason into the failure
    // message.
    return modMain::LoadMessage(StepFailedMessage, modMain::LoadMessage(stepName), reason);
}
} // namespace StartupStep
