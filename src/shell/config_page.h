#pragma once
// The Config page: the seeds list and the game start buttons, the game
// options, the view's zoom, the character-set files and the key lists. It
// keeps its controls to itself: the window reads the values it offers, sets
// the few it changes, and hears the page's buttons through its signals. Other
// parts that bring buttons or options of their own put them in the places
// the page offers for them.
#include <QString>
#include <QWidget>
#include <array>
#include <string>

#include "controls/key_bindings.h"
#include "controls/pad_bindings.h"

class QCheckBox;
class QGridLayout;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;

namespace trels {

class TMemo;

// The link of a seed with its rooms option, on the clipboard; a seed that no
// link can carry is told about in a message instead.
void CopySeedLink(QWidget* parent, const std::string& seedUtf8, bool bRooms);

class TConfigPage : public QWidget {
    Q_OBJECT
  public:
    TConfigPage();

    // Places for other parts' controls: a row of the Game group under the
    // start buttons (left under the buttons, right under the seed), and the
    // end of the game options.
    void AddGameButtons(QWidget* left, QWidget* right);
    void AddOption(QWidget* option);

    QString GameSeed() const;
    void SetGameSeed(const QString& sSeed);
    // "Copy Link": the link of the seed in the seed box with the rooms
    // option as ticked, on the clipboard.
    void CopySeedLink();
    // The seeds list as shown, and where its text cursor stands.
    void ShowSeeds(const QString& text);
    int SeedsCursor() const;
    bool MazeRooms() const;
    void SetMazeRooms(bool bRooms);
    bool MapWholeLevel() const;
    QString CharacterSetName() const;
    QString ExportName() const;
    // The key list typed for a control box.
    QString KeyList(TKeyBox box) const;
    // The gamepad buttons typed for what a pad does.
    QString PadList(TPadAction action) const;
    // The view's zoom as a whole factor, and its changes (clamped to the
    // box's range, as the box does).
    int Zoom() const;
    void SetZoom(int zoom);
    void StepZoom(int steps);

  signals:
    void StartSetGame();
    void NewRandomGame();
    // "Today's Game": the day's seed, with rooms.
    void TodaysGame();
    // "Start a 3-Minute Sprint": the seed in the box, as a run against the clock.
    void StartSprint();
    void SeedClicked();
    void SeedDblClicked();
    // Either option box clicked; nothing follows from it until the next start.
    void OptionClicked();
    void ZoomChanged();
    void ExportCharacterSet();
    void LoadCharacterSet();
    // A key list's text changed (typed, set by a preset or by the settings);
    // the keys are bound at the next binding, as before.
    void KeyListsChanged();

  private:
    void BuildGameGroup();
    void BuildOptionsGroup();
    void BuildCustomisationGroup();
    void BuildKeysGroup();
    void BuildPadGroup();
    void SetKeyLists(const std::array<const char*, KeyBoxCount>& lists);

    QGroupBox* GroupBox3 = nullptr;
    QGroupBox* GroupBox2 = nullptr;
    QGroupBox* GroupBox5 = nullptr;
    QGroupBox* gbKeys = nullptr;
    QGridLayout* FGameRows = nullptr;
    QVBoxLayout* FOptions = nullptr;
    TMemo* mGameSeeds = nullptr;
    QPushButton* btnNewRandomGame = nullptr;
    QPushButton* btnStartSetGame = nullptr;
    QPushButton* btnTodaysGame = nullptr;
    QPushButton* btnStartSprint = nullptr;
    QLineEdit* eGameSeed = nullptr;
    QPushButton* btnCopySeedLink = nullptr;
    QCheckBox* cbMazeRooms = nullptr;
    QCheckBox* cbBlitzMode = nullptr;
    QSpinBox* seViewZoom = nullptr;
    QCheckBox* cbMapWholeLevel = nullptr;
    QPushButton* btnExportCS = nullptr;
    QLineEdit* eExportCS_FN = nullptr;
    QPushButton* Button1 = nullptr;
    QLineEdit* eCharacterSet_FN = nullptr;
    std::array<QLineEdit*, KeyBoxCount> KeyBoxes{}; // by TKeyBox: eControlLeft ...
    QPushButton* btnSetZXNM = nullptr;
    QPushButton* btnSetADWS = nullptr;
    QGroupBox* gbPad = nullptr;
    std::array<QLineEdit*, PadActionCount> PadBoxes{}; // by TPadAction: ePadLeft ...
    QPushButton* btnSetPadDefaults = nullptr;
};

} // namespace trels
