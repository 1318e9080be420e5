#include "shell/message_box.h"

namespace trels {

namespace {
bool bRecording = false;
QStringList Recorded;
} // namespace

QMessageBox::StandardButton ShowMessage(QWidget* parent, QMessageBox::Icon icon,
                                        const QString& text, QMessageBox::StandardButtons buttons) {
    if (bRecording) {
        Recorded.append(text);
        for (int bit = 0; bit < 32; ++bit) {
            const auto button = static_cast<QMessageBox::StandardButton>(1u << bit);
            if (buttons.testFlag(button)) return button;
        }
        return QMessageBox::NoButton;
    }
    QMessageBox box(icon, QStringLiteral("Trels"), text, buttons, parent);
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void RecordMessagesInstead(bool bRecord) {
    bRecording = bRecord;
}

QStringList TakeRecordedMessages() {
    QStringList taken;
    taken.swap(Recorded);
    return taken;
}

} // namespace trels
