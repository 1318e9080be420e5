// The settings file over arbitrary bytes: reading every setting never
// crashes or hangs, a file that cannot be read whole is kept aside byte for
// byte, and what the game then saves reads back exactly.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "settings/qvr_registry.h"
#include "storage/ini_store.h"

using namespace trels;

namespace {

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QTemporaryDir dir;
    static int run = 0;
    // A new name each time: QSettings keeps what it parsed of a path for the
    // whole process.
    const QString path = dir.filePath(QStringLiteral("trels-%1.ini").arg(++run));
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    }

    // What the game saves: texts as a line edit holds them (valid UTF-8,
    // taken from the input's lines), and numbers and flags.
    std::string texts[kSettingsTable.size()];
    {
        const QList<QByteArray> lines = bytes.split('\n');
        for (std::size_t i = 0; i < kSettingsTable.size(); ++i)
            texts[i] =
                QString::fromUtf8(lines[static_cast<qsizetype>(i) % lines.size()]).toStdString();
    }
    {
        IniRegistryStore store(path);
        for (std::size_t i = 0; i < kSettingsTable.size(); ++i) {
            const char* name = kSettingsTable[i].name;
            ReadSettingString(store, name, "default");
            ReadSettingInt64(store, name, 7);
            ReadSettingBool(store, name, true);
        }
        for (std::size_t i = 0; i < kSettingsTable.size(); ++i) {
            const SettingEntry& setting = kSettingsTable[i];
            switch (setting.kind) {
            case SettingKind::Text:
                WriteSettingString(store, setting.name, texts[i]);
                break;
            case SettingKind::Int64:
            case SettingKind::Number:
                WriteSettingInt64(store, setting.name, static_cast<int64_t>(i) * -977);
                break;
            case SettingKind::Bool:
                WriteSettingBool(store, setting.name, i % 2 == 0);
                break;
            }
        }
        FUZZ_CHECK(store.Sync());
    }
    const QString aside = path + QStringLiteral(".bad");
    if (QFile::exists(aside)) FUZZ_CHECK(FileBytes(aside) == bytes);

    IniRegistryStore again(path);
    for (std::size_t i = 0; i < kSettingsTable.size(); ++i) {
        const SettingEntry& setting = kSettingsTable[i];
        switch (setting.kind) {
        case SettingKind::Text:
            FUZZ_CHECK(ReadSettingString(again, setting.name, "default") == texts[i]);
            break;
        case SettingKind::Int64:
        case SettingKind::Number:
            FUZZ_CHECK(ReadSettingInt64(again, setting.name, 7) == static_cast<int64_t>(i) * -977);
            break;
        case SettingKind::Bool:
            FUZZ_CHECK(ReadSettingBool(again, setting.name, i % 2 != 0) == (i % 2 == 0));
            break;
        }
    }
    QFile::remove(path);
    QFile::remove(aside);
    return 0;
}
