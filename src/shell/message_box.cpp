#include "shell/message_box.h"

#include <cstdio>

#include "shell/quit_on_signal.h"

namespace trels {

namespace {
bool bRecording = false;
bool bNoOneToAsk = false;
QMessageBox::StandardButton RecordedAnswer = QMessageBox::NoButton;
QStringList Recorded;

QMessageBox::StandardButton FirstButton(QMessageBox::StandardButtons buttons) {
    for (int bit = 0; bit < 32; ++bit) {
        const auto button = static_cast<QMessageBox::StandardButton>(1u << bit);
        if (buttons.testFlag(button)) return button;
    }
    return QMessageBox::NoButton;
}

// What a box answers when no one can be asked: the answer that does nothing
// (No, Cancel) where it offers one, since nobody agreed to anything.
QMessageBox::StandardButton UnaskedAnswer(QMessageBox::StandardButtons buttons) {
    for (const auto button : {QMessageBox::No, QMessageBox::Cancel})
        if (buttons.testFlag(button)) return button;
    return FirstButton(buttons);
}
} // namespace

QMessageBox::StandardButton ShowMessage(QWidget* parent, QMessageBox::Icon icon,
                                        const QString& text, QMessageBox::StandardButtons buttons) {
    if (bRecording) {
        Recorded.append(text);
        return buttons.testFlag(RecordedAnswer) ? RecordedAnswer : FirstButton(buttons);
    }
    if (TerminationRequested() || bNoOneToAsk) {
        // Nobody is there to click: the session is ending or someone sent a
        // kill. Waiting on a box would keep the game from ever ending.
        std::fprintf(stderr, "trels: %s\n", qPrintable(text));
        return UnaskedAnswer(buttons);
    }
    QMessageBox box(icon, QStringLiteral("Trels"), text, buttons, parent);
    // Messages name seeds and files as typed: "<b>" in one is text, never markup.
    box.setTextFormat(Qt::PlainText);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void NoOneToAsk() {
    bNoOneToAsk = true;
}

void AnswerRecordedMessagesWith(QMessageBox::StandardButton button) {
    RecordedAnswer = button;
}

void RecordMessagesInstead(bool bRecord) {
    bRecording = bRecord;
}

QStringList TakeRecordedMessages() {
    // The swap empties the record as it hands it over, so no text is returned twice.
    QStringList taken;
    taken.swap(Recorded);
    return taken;
}

} // namespace trels
