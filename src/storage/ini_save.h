#pragma once
// Saving the settings file without trusting the INI writer with the real
// file: it writes into a scratch copy, the copy is read back and checked, and
// only then does the result replace the file, whole, through
// WriteFileAtomically. The INI writer's own save can report success on a
// file cut short (a full disk, a file size limit), and it writes back keys
// written by hand in a form it cannot read again.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <optional>

namespace trels {

// Scratch space for the checks: the system's temporary folder, or when that
// is missing or full, a hidden folder inside spareFolder. Removed when done.
class TIniScratch {
  public:
    explicit TIniScratch(const QString& spareFolder);
    ~TIniScratch();
    TIniScratch(const TIniScratch&) = delete;
    TIniScratch& operator=(const TIniScratch&) = delete;
    // content as a file of its own under a name never used before; empty
    // when it cannot be made.
    QString Copy(const QByteArray& content);

  private:
    QString folder_;
    int copies_ = 0;
};

// Whether the INI reader takes the whole of content without an error. True
// when no scratch copy can be made to find out.
bool ParsesAsIni(TIniScratch& scratch, const QByteArray& content);

struct TIniSave {
    QByteArray bytes;
    bool bLeftOutKeys = false; // hand-written keys that could not be written back
};

// content (a file's bytes, perhaps empty) with values set, as the INI writer
// writes it, checked to read back with every value in place. Keys written by
// hand that spoil the result (one ending in a slash) are left out, and
// bLeftOutKeys says so. std::nullopt, with reason, when no sound result
// could be made.
std::optional<TIniSave> BuildIniSave(TIniScratch& scratch, const QByteArray& content,
                                     const QMap<QString, QString>& values, QString* reason);

} // namespace trels
