#pragma once
// Every message the game shows goes through here, so that tests can record the
// messages instead of waiting on a modal box.
#include <QMessageBox>
#include <QString>
#include <QStringList>

namespace trels {

// Shows a modal box with the given icon and buttons and returns the button that
// closed it. While recording, stores the text and returns the first button.
// Once a termination signal has come (see quit_on_signal.h), the text goes to
// standard error instead and No or Cancel (where offered; else the first
// button) is returned at once: a game told to quit never waits on a box, and
// nothing is done that nobody agreed to.
QMessageBox::StandardButton ShowMessage(QWidget* parent, QMessageBox::Icon icon,
                                        const QString& text,
                                        QMessageBox::StandardButtons buttons = QMessageBox::Ok);

// From now on every message goes to standard error, as after a termination
// signal: there is no display left to show a box on.
void NoOneToAsk();

void RecordMessagesInstead(bool bRecord);
// While recording, a message that offers this button answers with it (in
// place of its first button); NoButton goes back to the first.
void AnswerRecordedMessagesWith(QMessageBox::StandardButton button);
// The texts recorded since the last call, oldest first.
QStringList TakeRecordedMessages();

} // namespace trels
