// The file select: the three save files as large buttons, and under them Back, Erase,
// Copy, Options and Exit, with an art button and a music button once earned. The
// player continues a file, starts a new one (asking the new-game question when New
// Game Plus has been unlocked), erases a file, copies one into an empty slot, opens
// the options or leaves the game. Erases and copies are saved at once.
#pragma once

#include "engine/Core/Expirable.h"
#include "engine/Core/Process.h"
#include "engine/Ui/Button.h"
#include "engine/Ui/Nodes.h"
#include "game/frontend/FileButton.h"
#include "game/widgets/FrontEndScreens.h"
#include "game/widgets/MenuWidgets.h"
#include "game/widgets/SelectionBracket.h"

#include <array>
#include <cstdint>
#include <memory>

class Dialog;

// The file select's dialog: its result may be held back and handed in by the screen.
class FileSelectDialog;

class FileSelectScreen : public FrontEndScreen
{
public:
    static constexpr int32_t kCopyId = 1000;
    static constexpr int32_t kEraseId = 1001;
    static constexpr int32_t kOptionsId = 1002;
    static constexpr int32_t kExitId = 1003;
    static constexpr int32_t kMusicId = 1004;
    static constexpr int32_t kArtId = 1005;
    static constexpr int32_t kBackId = 999999;
    static constexpr int kArtVariants = 5;
    static constexpr int kJukeboxTracks = 6;
    // The input of every run of the dialog waits this many frames.
    static constexpr int32_t kIdleFrames = 11;

    // The front-end states the screen leads to.
    enum Next : int32_t
    {
        kToTitle = 0,
        kAgain = 1,
        kToNewGameQuestion = 3,
        kToPlay = 4,
        kToIntro = 8,
    };

    // The slots as last loaded (unsaved changes dropped) and a fresh session.
    explicit FileSelectScreen(AppContext& app);
    // Saves the slots when they differ from the last save.
    ~FileSelectScreen() override;
    FileSelectScreen(const FileSelectScreen&) = delete;
    FileSelectScreen& operator=(const FileSelectScreen&) = delete;

    // Runs the screen until a choice leaves it: 0 (the title), 4 (play from the
    // chosen file's save point) or 8 (the intro of a new file).
    int32_t run(AppContext& app) override;

    // Every frame, from the process list: the bracket's springs and corners.
    void tick();

    // What tests look at while the screen runs.
    FileButton* getFileButton(int slot) const { return m_files[slot].get(); }
    ColorButton* getEraseButton() const { return m_erase.get(); }
    ColorButton* getCopyButton() const { return m_copy.get(); }
    Zentrel::Ui::Button* getBackButton() const { return m_back.get(); }
    Zentrel::Ui::Button* getArtButton() const { return m_art.get(); }
    Zentrel::Ui::Button* getMusicButton() const { return m_music.get(); }
    Dialog* getDialog() const;
    bool isEraseMode() const { return m_eraseMode != 0; }
    int32_t getCopyMode() const { return m_copyMode; }
    float getFileRowOffset() const { return m_fileRowOffset; }
    const Spring2& getBracketPosition() const { return m_bracketPos; }
    const Spring2& getBracketSize() const { return m_bracketSize; }
    const Zentrel::Ui::VisibleText* getBanner() const { return m_banner.get(); }
    // The art variant the top screen shows, and its node.
    int getArtVariant() const { return m_artVariant; }
    const Zentrel::Ui::VisibleImage* getArtNode() const { return m_artNode.get(); }
    // The frames the current run of the dialog has ignored input for.
    int32_t getIdleFrames() const { return m_idleFrames; }
    // The mode marker's corner k (0 top-left, 1 top-right, 2 bottom-left, 3 bottom-right).
    const Zentrel::Ui::VisibleImage* getModeCorner(int k) const { return m_corners[4 + k].get(); }
    const Zentrel::Ui::VisibleImage* getFocusCorner(int k) const { return m_corners[k].get(); }

private:
    // The row of buttons below the files (the art and music buttons may be absent).
    std::array<Zentrel::Ui::Control*, 6> rowControls() const
    {
        return {m_erase.get(), m_copy.get(), m_options.get(), m_exit.get(), m_art.get(), m_music.get()};
    }
    // One dialog pass: the buttons slide in, the choice loop runs until a file or
    // Back is chosen, the buttons slide out. Returns the next state.
    int32_t runPass(AppContext& app, Zentrel::ExpiryTracker& tracker);
    void createControls(AppContext& app);
    void setNeighbours();
    // Acts on the dialog's result; true when the result ends the pass.
    bool choose(AppContext& app, Zentrel::ExpiryTracker& tracker, int32_t result, int32_t& next);
    bool chooseFile(AppContext& app, Zentrel::ExpiryTracker& tracker, int32_t slot, int32_t& next);
    void playNextJukeboxTrack(AppContext& app);
    void showNextArt();
    void endPass(AppContext& app, Zentrel::ExpiryTracker& tracker, Zentrel::Ui::Control& chosen);
    // Runs the dialog until it answers; input waits 11 frames, and a pointer choice
    // waits for the focus bracket to arrive at the chosen control.
    int32_t runDialog(AppContext& app);
    void updateBracketTarget();
    void setEraseMode(bool on);
    void setCopyMode(int32_t mode);
    // The mode marker around the control, or hidden.
    void showModeMarker(const Zentrel::Ui::Control* around);
    void layoutBanner(const char* key, float alpha);
    void confirmErase(AppContext& app, Zentrel::ExpiryTracker& tracker);
    void setFocusCornersAlpha(float alpha);
    void releaseBrackets();
    void showArt(int variant);
    // After a pass that chose an empty file with New Game Plus unlocked: 1 (Back, the
    // file select again), 4 or 8.
    int32_t askNewGameQuestion(AppContext& app, Zentrel::ExpiryTracker& tracker);

    AppContext& m_app;
    Zentrel::Process::Node m_node;
    TextSheetRef m_sheet;
    std::unique_ptr<Zentrel::Ui::VisibleImage> m_backgrounds[2];
    Spring2 m_bracketPos;
    Spring2 m_bracketSize;
    std::shared_ptr<FileSelectDialog> m_dialog;
    std::shared_ptr<FileButton> m_files[3];
    ColorButtonPtr m_erase;
    ColorButtonPtr m_copy;
    ButtonPtr m_back;
    ButtonPtr m_music;
    ButtonPtr m_art;
    ColorButtonPtr m_options;
    ColorButtonPtr m_exit;
    // The focus bracket's four corners, then the mode marker's.
    std::unique_ptr<Zentrel::Ui::VisibleImage> m_corners[8];
    std::unique_ptr<Zentrel::Ui::VisibleText> m_banner;
    std::unique_ptr<Zentrel::Ui::VisibleImage> m_artNode;
    std::unique_ptr<Zentrel::Ui::StaticImage> m_topImage;
    uint8_t m_eraseMode = 0;
    int32_t m_copyMode = 0;
    int32_t m_copySource = -1;
    Zentrel::Ui::ImageRef m_fileImages[3][3];
    Zentrel::Ui::ImageRef m_musicImages[2];
    Zentrel::Ui::ImageRef m_starImages[2];
    Zentrel::Text::FontRef m_bannerFonts[4];
    Zentrel::Text::FontRef m_percentFont;
    Zentrel::Text::FontRef m_timeFont;
    Zentrel::Text::FontRef m_buttonFont;
    int m_artVariant = 0;
    uint8_t m_artChanged = 0;
    int32_t m_idleFrames = 0;
    uint8_t m_resultHeld = 0;
    uint8_t m_heldResultValid = 0;
    uint8_t m_pointerCancelsMode = 0;
    int32_t m_modeFocus = -1;
    uint8_t m_bracketArrived = 0;
    int32_t m_lastTapId = 0;
    int32_t m_heldResult = -1;
    float m_fileRowOffset = 0.0f;
};

// The jukebox of the music button, in the order it plays: track indices.
extern const int32_t fileSelectJukeboxTracks[FileSelectScreen::kJukeboxTracks];

// Registers the file select and the new-game question with the front end.
void registerFileSelectScreens(FrontEndScreens& screens);
