/*
 * Runs the file select screen. The constructor loads every image and font once, and run() drives
 * repeated passes until a pass yields something other than kAgain. Each pass does four things in
 * order: createControls builds a fresh dialog with three file buttons, the bottom row, the
 * optional art and music buttons and eight bracket corners; the controls slide in; runDialog and
 * choose loop until a choice ends the pass; endPass slides everything out and releases it. Erase
 * and copy are modes kept in m_eraseMode and m_copyMode, where copy mode 1 picks a source and 2
 * picks a destination. tick, called through the process node each frame, springs the focus bracket
 * towards the target that updateBracketTarget sets.
 */
#include "game/frontend/SaveSelectScreen.h"

#include "engine/Core/Format.h"
#include "engine/Core/Language.h"
#include "engine/Core/Volume.h"
#include "engine/Ui/Visible.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/FadeWaits.h"
#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/frontend/NewGameOptions.h"
#include "game/session/SaveFlow.h"
#include "game/sound/Snd.h"
#include "game/widgets/Dialog.h"
#include "game/widgets/MessageBox.h"
#include "game/widgets/UiResources.h"

#include <cfloat>
#include <cmath>

using Zentrel::Ui::Transform;

// Music numbers the jukebox button steps through in this order; playNextJukeboxTrack wraps from
// the last entry back to the first.
const int32_t fileSelectJukeboxTracks[FileSelectScreen::kJukeboxTracks] = {
    0,  // "m_orvelle_land"
    51, // "m_demon_awakens"
    26, // "m_item_obtain"
    14, // "m_ice_dungeon"
    10, // "m_underworld_island"
    53, // "m_fileselect"
};

// Exposes the Dialog result to the screen, so runDialog can hold back a pointer choice until the
// bracket reaches its control and then hand it in.
class FileSelectDialog : public Dialog
{
public:
    using Dialog::Dialog;
    // Hands in a pointer choice held back until the bracket arrived, or withdraws one
    // for now (-1).
    void setHeldResult(int32_t result) { setResult(result); }
};

namespace
{

// Sizes every per-slot array here; file ids 0 to kSlots-1 are also the dialog ids of the file
// buttons.
constexpr int kSlots = SaveData::kSlotCount;

// Slide offsets and delays of a pass's controls.
constexpr float kFileSlideX = 1600.0f;
// Slot 0 is the top row, so the files come in top to bottom, 10 apart; the row and Back start at
// 30, after the last file.
constexpr uint32_t kFileSlideInDelays[kSlots] = {0, 10, 20};
// The files leave in the same order, one later than they came in; Back leaves at 15 and the rest
// of the row at 30.
constexpr uint32_t kFileSlideOutDelays[kSlots] = {1, 11, 21};
constexpr float kRowSlideY = -400.0f;
constexpr uint32_t kRowSlideDelay = 30;
constexpr uint32_t kBackSlideOutDelay = 15;

// Input keys wait while the bracket is this far from its target; the bracket has
// arrived within the smaller distance.
constexpr float kSaveSelectKeyDistance = 40.0f;
// updateBracketTarget sets m_bracketArrived below this distance; runDialog hands a held pointer
// choice in only once it is set.
constexpr float kArrivedDistance = 0.2f;

// Indexed by art variant; index 0 is the plain art that run falls back to when the stored variant
// is unknown or locked.
constexpr const char* kArtImages[FileSelectScreen::kArtVariants] = {
    "FileSelect_TopScreen_LYR1.image",    "G1_FileSelect_TopScreen_LYR1.image", "G3_FileSelect_TopScreen_LYR1.image",
    "G4_FileSelect_TopScreen_LYR1.image", "G2_FileSelect_TopScreen_LYR1.image",
};
// Tried in order by layoutBanner, which keeps the first font whose text fits kBannerWidth; if none
// fits, the layout made with the last font is kept.
constexpr const char* kBannerFonts[4] = {"FileSelectBanner.font", "FileSelectBanner2.font", "FileSelectButton.font",
                                         "UINormal.font"};
constexpr int32_t kBannerWidth = 1440;

// Erase and copy are enabled only while this holds, since both need a file to act on.
bool isAnySlotInUse()
{
    for (int slot = 0; slot < kSlots; ++slot)
        if (SaveData::getSlot(slot).isInUse())
            return true;
    return false;
}

// Copy is disabled while this holds, because a copy needs an empty destination slot.
bool areAllSlotsInUse()
{
    for (int slot = 0; slot < kSlots; ++slot)
        if (!SaveData::getSlot(slot).isInUse())
            return false;
    return true;
}

// The unlock is read from slot 0's flags alone, whichever slot is selected.
bool isNewGamePlusUnlocked()
{
    return (SaveData::getSlot(0).u8(SaveSlot::Flags) & SaveSlot::PirateModeUnlocked) != 0;
}

// Remaining straight-line distance from the spring's position to its target, e.g. 5 for position
// (0, 0) and target (3, 4).
float distance(const Spring2& spring)
{
    return std::hypot(spring.targetX - spring.x, spring.targetY - spring.y);
}

// Writes the slots unless the store holds them as they are, with the status boxes.
void saveNow(AppContext& app, Zentrel::ExpiryTracker& tracker)
{
    SaveData::saveNow(app, tracker, nullptr, false);
}

} // namespace

// Loaded saves are applied and the session is reset before any slot is read, so the buttons and
// the new game plus check see the stored slots.
FileSelectScreen::FileSelectScreen(AppContext& app)
    : m_app(app), m_node(app.getProcesses(), Zentrel::makeDelegate<&FileSelectScreen::tick>(this))
{
    SaveData::applyLoaded();
    Global::resetSession();

    m_sheet = TextSheetRef::adopt(Zentrel::Text::TextSheet::load("SaveInfo.text"));
    for (int slot = 0; slot < kSlots; ++slot)
    {
        // Three images per slot, in the order normal, pressed, disabled, which createControls
        // passes on as FileButtonImages.
        m_fileImages[slot][0] = loadUiImage(Zentrel::format("File%d.image", slot + 1).c_str());
        m_fileImages[slot][1] = loadUiImage(Zentrel::format("File%d_pressed.image", slot + 1).c_str());
        m_fileImages[slot][2] = loadUiImage(Zentrel::format("File%d_disabled.image", slot + 1).c_str());
    }
    m_musicImages[0] = loadUiImage("MusicButton.image");
    m_musicImages[1] = loadUiImage("MusicButton2.image");
    m_starImages[0] = loadUiImage("StarButton.image");
    m_starImages[1] = loadUiImage("StarButton2.image");
    for (int i = 0; i < 4; ++i)
        m_bannerFonts[i] = loadFont(kBannerFonts[i]);
    m_percentFont = loadFont("FileSelectPercentage.font");
    m_timeFont = loadFont("FileSelectTime.font");
    m_buttonFont = loadFont("FileSelectButton.font");

    // The offset is added before the rows are scaled by 4, so -5 moves every file row down 20; see
    // createControls.
    m_fileRowOffset = isNewGamePlusUnlocked() ? -5.0f : 0.0f;
}

FileSelectScreen::~FileSelectScreen()
{
    // Saves whatever the passes left in the slots when the screen goes away.
    SaveData::save(m_app, nullptr, false);
}

Dialog* FileSelectScreen::getDialog() const
{
    return m_dialog.get();
}

// Loops passes until one returns something other than kAgain, then slides the top image out,
// fades, and drops the objects made here, so each run builds them again.
int32_t FileSelectScreen::run(AppContext& app)
{
    const AnalyticsScreen analytics("FileSelect");
    // Modes and the arrival flag start cleared each run, since a new pass enables files according
    // to them.
    m_eraseMode = 0;
    m_copyMode = 0;
    m_bracketArrived = 0;
    Zentrel::ExpiryTracker tracker;
    Transition::fadeIn();
    const LetterboxScope letterbox(app);

    // A stored variant whose unlock is missing, or one beyond the art there is, is
    // replaced by the plain art.
    int variant = SaveData::getLastSelectedFile();
    if (variant >= kArtVariants || !SaveData::isUnlocked(variant))
    {
        SaveData::setLastSelectedFile(0);
        variant = 0;
    }

    Zentrel::Ui::Visible* bottom = app.getBottomVisibleObjects()->getRoot();
    // Both backgrounds go on the bottom screen; runDialog tints the second one red while erase
    // mode is on.
    m_backgrounds[0] = std::make_unique<Zentrel::Ui::VisibleImage>(bottom, loadUiImage("File_Select_BG_0.image").get(),
                                                                    Transform());
    m_backgrounds[1] = std::make_unique<Zentrel::Ui::VisibleImage>(bottom, loadUiImage("File_Select_BG_1.image").get(),
                                                                    Transform());

    Zentrel::Ui::Visible* top = app.getVisibleObjects()->getRoot();
    m_artNode = std::make_unique<Zentrel::Ui::VisibleImage>(top);
    showArt(variant);
    m_artNode->setDrawParamValue(2.0f);
    m_topImage = std::make_unique<Zentrel::Ui::StaticImage>(
        app.getProcesses(), top, loadUiImage("FileSelect_TopScreen_3.image").get(), Transform());
    m_topImage->getImageNode().setDrawParamValue(2.0f);

    m_banner = std::make_unique<Zentrel::Ui::VisibleText>(app.getUiVisibleObjects()->getRoot(),
                                                          Zentrel::Text::Format(),
                                                          Transform::translation(-880.0f, 440.0f));
    m_banner->setColour(0xFFFFFF);
    m_banner->setOutline(0, 0);
    m_banner->setAlpha(0.0f);

    // The top image stays for the whole run and slides out only after the last pass, 15 later.
    m_topImage->slideIn(0.0f, 800.0f, 0);

    int32_t next = kAgain;
    while (next == kAgain)
    {
        next = runPass(app, tracker);
        // A back answer to the new game question yields kAgain, so the loop starts a fresh pass
        // with new controls.
        if (next == kToNewGameQuestion)
            next = askNewGameQuestion(app, tracker);
    }

    m_banner->setFormat(Zentrel::Text::Format());
    m_topImage->slideOut(0.0f, 800.0f, 15);
    // Frames are stepped until the slide has finished, so the fade and the resets below happen
    // with the image already gone.
    while (!m_topImage->isSlideOutDone())
        app.stepFrame();
    fadeOutScreenAndMusic(app, 0.5f);
    m_backgrounds[0].reset();
    m_backgrounds[1].reset();
    m_banner.reset();
    m_artNode.reset();
    m_topImage.reset();
    return next;
}

// Returns kAgain on back; otherwise it sets pirate mode when the answer was new game plus and
// picks the intro or play by whether the selected slot has a save point.
int32_t FileSelectScreen::askNewGameQuestion(AppContext& app, Zentrel::ExpiryTracker& tracker)
{
    const int32_t answer = RunNewGameOptions(app, tracker);
    if (answer == NewGameOptions::kBack)
        return kAgain;
    SaveSlot& file = SaveData::getCurrentSlot();
    const int32_t next = file.u8(SaveSlot::SavePointId) == 0 ? kToIntro : kToPlay;
    file.setPirateMode(answer == NewGameOptions::kNewGamePlus);
    Snd::fadeOutMusic();
    return next;
}

// Records the variant for showNextArt and shows it at full alpha.
void FileSelectScreen::showArt(int variant)
{
    m_artVariant = variant;
    m_artNode->setImage(loadUiImage(kArtImages[variant]).get());
    m_artNode->setAlpha(1.0f);
}

// A new dialog is made on each pass because endPass releases it. The art and music buttons exist
// only when their unlocks are set, and setNeighbours adapts to whichever of them exist.
void FileSelectScreen::createControls(AppContext& app)
{
    m_dialog = std::make_shared<FileSelectDialog>(app.getProcesses(), app.getUiVisibleObjects()->getRoot());
    for (int slot = 0; slot < kSlots; ++slot)
    {
        const FileButtonImages images{m_fileImages[slot][0].get(), m_fileImages[slot][1].get(),
                                      m_fileImages[slot][2].get()};
        // With offset 0 this places slot 0 at 288, slot 1 at 64 and slot 2 at -160, 224 apart.
        const float y = 4.0f * (m_fileRowOffset + 72.0f - 56.0f * float(slot));
        m_files[slot] = std::make_shared<FileButton>(m_dialog.get(), uint32_t(slot), 8.0f, y, images, m_sheet.get(),
                                                     m_buttonFont.get(), m_percentFont.get(), m_timeFont.get());
    }

    makeBackButton(m_back, m_dialog.get());
    makeEraseButton(m_erase, m_dialog.get());
    m_erase->setId(kEraseId);
    // The four row buttons share y -400 and are spaced 393 apart in x.
    m_erase->setPosition(-503.0f, -400.0f);
    makeCopyButton(m_copy, m_dialog.get());
    m_copy->setId(kCopyId);
    m_copy->setPosition(-110.0f, -400.0f);
    makeOptionsButton(m_options, m_dialog.get());
    m_options->setId(kOptionsId);
    m_options->setPosition(283.0f, -400.0f);
    makeExitGameButton(m_exit, m_dialog.get());
    m_exit->setId(kExitId);
    m_exit->setPosition(676.0f, -400.0f);
    if (SaveData::isAnyUnlocked())
    {
        m_art = std::make_shared<Zentrel::Ui::Button>(
            m_dialog.get(), Zentrel::Ui::ButtonImages{m_starImages[0].get(), m_starImages[1].get(),
                                                      m_starImages[0].get()});
        m_art->setId(kArtId);
        m_art->setPosition(720.0f, -200.0f);
    }
    if (SaveData::isUnlock5Set())
    {
        m_music = std::make_shared<Zentrel::Ui::Button>(
            m_dialog.get(), Zentrel::Ui::ButtonImages{m_musicImages[0].get(), m_musicImages[1].get(),
                                                      m_musicImages[0].get()});
        m_music->setId(kMusicId);
        m_music->setPosition(883.0f, -200.0f);
    }
    const bool anyInUse = isAnySlotInUse();
    // Erase and copy start enabled only when a slot is in use; runPass refines copy before each
    // dialog run.
    for (ColorButton* mode : {m_erase.get(), m_copy.get()})
    {
        mode->setEnabled(anyInUse);
        mode->setHighlighted(false);
    }
    setNeighbours();

    // Top-left, top-right, bottom-left, bottom-right in each group; the image is the
    // lower-left corner.
    static constexpr uint32_t kFlips[4] = {2, 3, 0, 1};
    const auto bracket = loadUiImage(SelectionBracket::kImageName);
    // Corners 0 to 3 follow the focus and corners 4 to 7 mark the active mode button; i % 4 gives
    // both groups the same flips, and all start transparent.
    for (int i = 0; i < 8; ++i)
    {
        m_corners[i] = std::make_unique<Zentrel::Ui::VisibleImage>(app.getUiVisibleObjects()->getRoot(),
                                                                   bracket.get(), Transform());
        m_corners[i]->setFlip(kFlips[i % 4]);
        m_corners[i]->setAlpha(0.0f);
    }
}

// The four ids after each control follow the layout as up, down, left, right. File 1 goes up to 0
// and down to 2, the files wrap left and right onto themselves, and the bottom row wraps from Exit
// to Back.
void FileSelectScreen::setNeighbours()
{
    Dialog& dialog = *m_dialog;
    dialog.setNeighbours(0, kEraseId, 1, 0, 0);
    dialog.setNeighbours(1, 0, 2, 1, 1);
    dialog.setNeighbours(2, 1, kEraseId, 2, 2);
    dialog.setNeighbours(kBackId, 2, 0, kExitId, kEraseId);
    dialog.setNeighbours(kEraseId, 2, 0, kBackId, kCopyId);
    dialog.setNeighbours(kCopyId, 2, 0, kEraseId, kOptionsId);
    dialog.setNeighbours(kOptionsId, 2, 0, kCopyId, kExitId);
    dialog.setNeighbours(kExitId, 2, 0, kOptionsId, kBackId);
    if (!m_art && !m_music)
        return;
    // The top buttons sit right of the files, above Exit.
    const int32_t first = m_art ? kArtId : kMusicId;
    const int32_t last = m_music ? kMusicId : kArtId;
    for (int32_t file = 0; file < kSlots; ++file)
        dialog.setNeighbour(Dialog::Right, file, first);
    dialog.setNeighbour(Dialog::Up, kExitId, first);
    // Every existing top button first gets all four directions; the lines after this loop then
    // override left of the first and right of the last, so they must come afterwards.
    for (int32_t id : {kArtId, kMusicId})
    {
        if ((id == kArtId ? m_art : m_music) == nullptr)
            continue;
        dialog.setNeighbour(Dialog::Up, id, 2);
        dialog.setNeighbour(Dialog::Down, id, kExitId);
        dialog.setNeighbour(Dialog::Left, id, 2);
        dialog.setNeighbour(Dialog::Right, id, 2);
    }
    dialog.setNeighbour(Dialog::Left, first, 2);
    dialog.setNeighbour(Dialog::Right, last, 2);
    // With both buttons, Art's right goes to Music and Music's left to Art, while Art's left and
    // Music's right stay on file 2.
    if (m_art && m_music)
    {
        dialog.setNeighbour(Dialog::Right, kArtId, kMusicId);
        dialog.setNeighbour(Dialog::Left, kMusicId, kArtId);
    }
}

// Returns the next step once choose reports that a choice ended the pass; any other choice loops
// into another dialog run.
int32_t FileSelectScreen::runPass(AppContext& app, Zentrel::ExpiryTracker& tracker)
{
    createControls(app);

    for (int slot = 0; slot < kSlots; ++slot)
    {
        m_files[slot]->slideIn(kFileSlideX, 0.0f, kFileSlideInDelays[slot]);
        m_files[slot]->arrive(kFileSlideInDelays[slot]);
    }
    m_back->slideIn(0.0f, kRowSlideY, kRowSlideDelay);
    for (Zentrel::Ui::Control* row : rowControls())
        if (row)
            row->slideIn(0.0f, kRowSlideY, kRowSlideDelay);

    // The files accept input only once slot 2, the last to start, has nearly slid in; the loop
    // ends when Back has.
    while (!m_back->isSlideInNearlyDone())
    {
        const bool filesIn = m_files[2]->isSlideInNearlyDone();
        for (const auto& file : m_files)
            file->setEnabled(filesIn);
        updateBracketTarget();
        app.stepFrame();
    }

    m_banner->setAlpha(1.0f);
    setFocusCornersAlpha(1.0f);
    // Both calls also set each file's enabled state and the banner, so a pass always starts
    // outside the modes.
    setEraseMode(false);
    setCopyMode(0);

    int32_t next = kAgain;
    for (;;)
    {
        m_dialog->clearResult();
        // Re-checked before each dialog run, since an erase or copy in the last run may have
        // changed which slots are in use.
        const bool anyInUse = isAnySlotInUse();
        m_erase->setEnabled(anyInUse);
        m_copy->setEnabled(anyInUse && !areAllSlotsInUse());
        const int32_t result = runDialog(app);
        if (choose(app, tracker, result, next))
            return next;
    }
}

// Returns true only when the pass is over, with next set: a file chosen for play or Back outside
// the modes. Every other choice leaves the dialog running.
bool FileSelectScreen::choose(AppContext& app, Zentrel::ExpiryTracker& tracker, int32_t result, int32_t& next)
{
    Dialog& dialog = *m_dialog;
    switch (result)
    {
    case 0:
    case 1:
    case 2: return chooseFile(app, tracker, result, next);
    case kEraseId:
        playMenuTapSound();
        if (m_copyMode != 0)
            setCopyMode(0);
        // A key press on Erase toggles the mode; when the pointer cancels the mode, the toggle
        // turns it off and focus goes back to the file focused last while the mode was on.
        setEraseMode(!m_eraseMode);
        if (m_eraseMode)
        {
            dialog.setFocusId(0);
            m_modeFocus = 0;
        }
        if (m_pointerCancelsMode)
        {
            dialog.setFocusId(m_modeFocus);
            m_pointerCancelsMode = 0;
        }
        return false;
    case kCopyId:
        playMenuTapSound();
        if (m_eraseMode)
            setEraseMode(false);
        // Copy always restarts at picking a source; when the pointer cancels the mode, it is
        // turned off again at once.
        setCopyMode(1);
        if (m_pointerCancelsMode)
        {
            setCopyMode(0);
            dialog.setFocusId(m_modeFocus);
            m_pointerCancelsMode = 0;
        }
        if (m_copyMode != 0)
        {
            dialog.setFocusId(0);
            m_modeFocus = 0;
        }
        return false;
    case kOptionsId:
        playMenuTapSound();
        // The options menu runs nested inside this pass; afterwards the stale result is cleared
        // and the focus returns to Options.
        requireScreen(frontEndScreens().optionsMenu, "options menu")(app, tracker);
        dialog.clearResult();
        dialog.setFocusId(kOptionsId);
        return false;
    case kExitId:
        Snd::playOnce("action_denied", 15);
        Dialog::confirmExitGame(app, tracker, false);
        dialog.clearResult();
        dialog.setFocusId(kExitId);
        return false;
    case kMusicId:
        // Presses are ignored while any volume is still loading.
        if (!Zentrel::Volume::isAnyLoading())
            playNextJukeboxTrack(app);
        return false;
    case kArtId:
        if (m_eraseMode)
            setEraseMode(false);
        if (m_copyMode != 0)
            setCopyMode(0);
        showNextArt();
        return false;
    case kBackId:
        Snd::playOnce("action_denied", 15);
        // Back leaves the screen only outside the modes; inside a mode it only leaves the mode.
        if (!m_eraseMode && m_copyMode == 0)
        {
            next = kToTitle;
            endPass(app, tracker, *m_back);
            return true;
        }
        if (m_eraseMode)
            setEraseMode(false);
        if (m_copyMode != 0)
            setCopyMode(0);
        return false;
    default: return false;
    }
}

// The slot is selected first, because the erase prompt, the play path and askNewGameQuestion all
// act on the current slot.
bool FileSelectScreen::chooseFile(AppContext& app, Zentrel::ExpiryTracker& tracker, int32_t slot, int32_t& next)
{
    SaveData::selectSlot(slot);
    if (m_eraseMode)
    {
        playMenuTapSound();
        confirmErase(app, tracker);
        m_dialog->setFocusId(slot);
        return false;
    }
    if (m_copyMode == 1)
    {
        playMenuTapSound();
        // Mode 1 only records the source; the copy happens when the destination is picked in mode
        // 2.
        m_copySource = slot;
        setCopyMode(2);
        return false;
    }
    if (m_copyMode == 2)
    {
        playMenuTapSound();
        // Only into an empty slot: a file in use is never overwritten.
        if (m_copySource >= 0 && !SaveData::getSlot(slot).isInUse())
        {
            SaveData::copySlot(m_copySource, slot);
            saveNow(app, tracker);
        }
        setCopyMode(0);
        m_dialog->setFocusId(slot);
        m_files[slot]->refresh();
        // The save just made already holds any art change, so endPass need not save again.
        m_artChanged = 0;
        return false;
    }

    Snd::playOnce("save_successful", 15);
    const SaveSlot& file = SaveData::getCurrentSlot();
    const bool savedAtSavePoint = file.u8(SaveSlot::SavePointId) != 0;
    // A slot with a save point always goes to play; otherwise an unused slot asks the new game
    // question when new game plus is unlocked, and anything else goes to the intro.
    if (isNewGamePlusUnlocked() && !file.isInUse())
        next = savedAtSavePoint ? kToPlay : kToNewGameQuestion;
    else
        next = savedAtSavePoint ? kToPlay : kToIntro;
    endPass(app, tracker, *m_files[slot]);
    return true;
}

// Advances the jukebox index with wraparound, e.g. from 5 back to 0, plays that track, and loads
// the volume of the following track ahead of time, except when the last track was just started.
void FileSelectScreen::playNextJukeboxTrack(AppContext& app)
{
    app.stepFrame();
    playMenuTapSound();
    fileSelectMusicIndex = fileSelectMusicIndex + 1 >= kJukeboxTracks ? 0 : fileSelectMusicIndex + 1;
    if (fileSelectMusicIndex < 0)
        fileSelectMusicIndex = 0;
    Snd::PlayMusic(fileSelectJukeboxTracks[fileSelectMusicIndex], 1.0f / 30.0f);
    if (fileSelectMusicIndex < kJukeboxTracks - 1)
    {
        const char* name = Snd::getMusicName(fileSelectJukeboxTracks[fileSelectMusicIndex + 1]);
        LoadGameVolume(Zentrel::format("MUSIC_%s.vol", name).c_str(), true);
    }
}

// Searches forward from the current variant with wraparound for the next unlocked one, e.g. from 1
// with 0, 1 and 3 unlocked it skips 2 and shows 3. The current variant is the last candidate, and
// if nothing is unlocked the variant stays.
void FileSelectScreen::showNextArt()
{
    int variant = m_artVariant;
    for (int step = 1; step <= kArtVariants; ++step)
    {
        const int candidate = (m_artVariant + step) % kArtVariants;
        if (SaveData::isUnlocked(candidate))
        {
            variant = candidate;
            break;
        }
    }
    // Marked so the art choice is saved when the pass ends.
    m_artChanged = 1;
    SaveData::setLastSelectedFile(uint8_t(variant));
    showArt(variant);
}

// Saves a pending art choice, then spends 30 frames fading the focus corners to 0 while the chosen
// control blinks 3 frames on, 3 off. Then it slides everything out and releases all controls and
// corners, so the next pass must call createControls first.
void FileSelectScreen::endPass(AppContext& app, Zentrel::ExpiryTracker& tracker, Zentrel::Ui::Control& chosen)
{
    if (m_artChanged)
    {
        saveNow(app, tracker);
        m_artChanged = 0;
    }
    for (int frame = 0; frame < 30; ++frame)
    {
        setFocusCornersAlpha(1.0f - float(frame + 1) / 30.0f);
        chosen.setHighlighted(frame % 6 < 3);
        updateBracketTarget();
        app.stepFrame();
    }

    for (int slot = 0; slot < kSlots; ++slot)
        m_files[slot]->setEnabled(false);
    setFocusCornersAlpha(0.0f);
    for (int slot = 0; slot < kSlots; ++slot)
    {
        m_files[slot]->leave(kFileSlideOutDelays[slot]);
        m_files[slot]->slideOut(kFileSlideX, 0.0f, kFileSlideOutDelays[slot]);
    }
    m_back->slideOut(0.0f, kRowSlideY, kBackSlideOutDelay);
    for (Zentrel::Ui::Control* row : rowControls())
        if (row)
            row->slideOut(0.0f, kRowSlideY, kRowSlideDelay);

    // Only Back is waited on; the frames keep stepping the bracket while the controls leave.
    while (!m_back->isSlideOutDone())
    {
        updateBracketTarget();
        app.stepFrame();
    }

    releaseBrackets();
    for (auto& file : m_files)
        file.reset();
    m_erase.reset();
    m_copy.reset();
    m_back.reset();
    m_music.reset();
    m_art.reset();
    m_options.reset();
    m_exit.reset();
    // The dialog goes last, after the controls made on it.
    m_dialog.reset();
}

// Runs frames until the dialog has a result and returns it; a result already set, such as one
// handed in earlier, is returned at once.
int32_t FileSelectScreen::runDialog(AppContext& app)
{
    FileSelectDialog& dialog = *m_dialog;
    m_idleFrames = 0;
    // The erase pulse cycles faster than the idle value, which only matters while erase mode is
    // on.
    const int32_t period = m_eraseMode ? 60 : 90;
    int32_t pulse = period;
    bool falling = true;
    if (dialog.getResult() >= 0)
        return dialog.getResult();

    while (dialog.getResult() < 0)
    {
        // In erase mode the second background pulses from full red to dark red and back.
        if (m_eraseMode)
            m_backgrounds[1]->setColour(uint32_t(128 + int(std::floor(127.0f * float(pulse) / float(period)))) << 16);
        else
            m_backgrounds[1]->setColour(0xFFFFFF);
        if (falling && --pulse < 0)
        {
            pulse = 0;
            falling = false;
        }
        else if (!falling && ++pulse > period)
        {
            pulse = period;
            falling = true;
        }

        app.update();
        // Input is skipped for kIdleFrames frames after entering and after a choice is handed in;
        // after that, keys are passed as allowed only while the bracket is within
        // kSaveSelectKeyDistance.
        if (m_idleFrames >= kIdleFrames)
            dialog.updateInput(distance(m_bracketPos) < kSaveSelectKeyDistance);
        else
            ++m_idleFrames;

        // The pointer on the button of the active mode leaves the mode.
        const int32_t modeButton = m_eraseMode ? kEraseId : (m_copyMode != 0 ? kCopyId : -1);
        if ((GameControls::isPointerHeld() || GameControls::isPointerReleased()) && modeButton >= 0 &&
            dialog.getFocusId() == modeButton)
            m_pointerCancelsMode = 1;

        if (GameControls::isPointerReleased())
        {
            // A pointer release takes whatever result the dialog has as the held choice; -1 means
            // the release chose nothing.
            m_heldResult = dialog.getResult();
            if (m_heldResult == -1)
                m_heldResultValid = 0;
            else
            {
                m_resultHeld = m_heldResultValid = 1;
                m_idleFrames = 0;
            }
            // A press on the mode's button that was let go elsewhere leaves the mode on.
            if (m_heldResult != modeButton)
                m_pointerCancelsMode = 0;
        }
        if (m_resultHeld)
        {
            // While the pointer leaves a mode the bracket stands still: the choice
            // is taken at once.
            if (m_bracketArrived || m_pointerCancelsMode)
            {
                if (m_heldResultValid)
                {
                    dialog.setHeldResult(m_heldResult);
                    m_idleFrames = 0;
                }
                m_resultHeld = 0;
            }
            else if (m_heldResultValid)
            {
                // Until the bracket arrives the choice is withdrawn, and the idle count is set one
                // short, so input stays off for one frame before resuming.
                dialog.setHeldResult(-1);
                m_idleFrames = kIdleFrames - 1;
            }
            else
                m_resultHeld = 0;
        }

        // While a mode is on, this remembers the last focus that is not a mode button, which
        // choose restores when the pointer leaves the mode.
        const int32_t focus = dialog.getFocusId();
        if ((m_eraseMode || m_copyMode != 0) && focus != -1 && focus != kCopyId && focus != kEraseId)
            m_modeFocus = focus;
        if (dialog.getResult() != -1 && !m_pointerCancelsMode)
            m_modeFocus = dialog.getResult();
        if (!m_pointerCancelsMode)
            updateBracketTarget();

        // Each pass of the loop draws once and counts one frame.
        app.renderFrame();
        Global::incrementFrameCount();
    }
    return dialog.getResult();
}

// Maps the focus id to its control and a bracket box: files 1148 by 164, the row buttons looked up
// by id from kCopyId to kExitId at 316 by 104, the top buttons 96 square and Back 120 square. With
// no matching control the old target stays.
void FileSelectScreen::updateBracketTarget()
{
    const int32_t focus = m_dialog->getFocusId();
    const Zentrel::Ui::Control* control = nullptr;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    if (focus >= 0 && focus < kSlots)
    {
        control = m_files[focus].get();
        offsetX = -6.0f, offsetY = 6.0f, width = 1148.0f, height = 164.0f;
    }
    else if (focus >= kCopyId && focus <= kExitId)
    {
        control = m_dialog->findChild(uint32_t(focus));
        offsetX = -6.0f, offsetY = 8.0f, width = 316.0f, height = 104.0f;
    }
    else if (focus == kMusicId || focus == kArtId)
    {
        control = focus == kMusicId ? m_music.get() : m_art.get();
        width = 96.0f, height = 96.0f;
    }
    else if (focus == kBackId)
    {
        control = m_back.get();
        offsetX = -8.0f, offsetY = -8.0f, width = 120.0f, height = 120.0f;
    }
    if (control)
    {
        const float* at = control->getPositionPtr();
        m_bracketPos.targetX = at[0] + offsetX;
        m_bracketPos.targetY = at[1] + offsetY;
        m_bracketSize.targetX = width;
        m_bracketSize.targetY = height;
    }

    // The arrival flag compares the spring's position, not its size, with its target.
    m_bracketArrived = distance(m_bracketPos) < kArrivedDistance ? 1 : 0;
    // The tap sound plays once for each newly focused id, which includes the first focus after a
    // pass starts.
    if (focus != m_lastTapId && focus != -1)
    {
        playMenuTapSound();
        m_lastTapId = focus;
    }
}

// Steps both springs every frame, the size spring with the larger first value, and places corners
// 0 to 3 on the box's corners. A 1148 by 164 box centred at (0, 0) gives x ±574 and y ±82. Between
// passes the corners are released, so only the springs move.
void FileSelectScreen::tick()
{
    m_bracketPos.step(100000.0f, 30.0f, FLT_MAX);
    m_bracketSize.step(200000.0f, 30.0f, FLT_MAX);
    if (!m_corners[0])
        return;
    const float x = m_bracketPos.x;
    const float y = m_bracketPos.y;
    const float halfWidth = m_bracketSize.x / 2;
    const float halfHeight = m_bracketSize.y / 2;
    m_corners[0]->setPosition(x - halfWidth, y + halfHeight);
    m_corners[1]->setPosition(x + halfWidth, y + halfHeight);
    m_corners[2]->setPosition(x - halfWidth, y - halfHeight);
    m_corners[3]->setPosition(x + halfWidth, y - halfHeight);
}

// Touches only the focus group; the mode marker keeps its own alpha.
void FileSelectScreen::setFocusCornersAlpha(float alpha)
{
    for (int i = 0; i < 4; ++i)
        if (m_corners[i])
            m_corners[i]->setAlpha(alpha);
}

void FileSelectScreen::releaseBrackets()
{
    for (auto& corner : m_corners)
        corner.reset();
}

// The marker box runs from -164 to 152 in x and -44 to 60 in y, which is 316 by 104 centred at
// offset (-6, 8), the same box updateBracketTarget gives the row buttons.
void FileSelectScreen::showModeMarker(const Zentrel::Ui::Control* around)
{
    for (int k = 4; k < 8; ++k)
        if (m_corners[k])
            m_corners[k]->setAlpha(around ? 1.0f : 0.0f);
    if (!around || !m_corners[4])
        return;
    const float x = around->getPositionPtr()[0];
    const float y = around->getPositionPtr()[1];
    m_corners[4]->setPosition(x - 164.0f, y + 60.0f);
    m_corners[5]->setPosition(x + 152.0f, y + 60.0f);
    m_corners[6]->setPosition(x - 164.0f, y - 44.0f);
    m_corners[7]->setPosition(x + 152.0f, y - 44.0f);
}

// Only empty files change: they are disabled while erase is on and enabled again when it is off;
// files in use keep their state.
void FileSelectScreen::setEraseMode(bool on)
{
    m_eraseMode = on ? 1 : 0;
    // Empty files cannot be erased.
    for (const auto& file : m_files)
        if (!SaveData::getSlot(int(file->getSlot())).isInUse())
            file->setEnabled(!on);
    showModeMarker(on ? m_erase.get() : nullptr);
    layoutBanner(on ? "kEraseBanner" : "kFileSelect", on ? 1.0f : 0.0f);
}

// Mode 0 enables every file, mode 1 only files in use, mode 2 only empty files; mode 2 keeps the
// marker placed in mode 1.
void FileSelectScreen::setCopyMode(int32_t mode)
{
    m_copyMode = mode;
    // The source must hold a file, the destination must be empty.
    for (const auto& file : m_files)
    {
        const bool inUse = SaveData::getSlot(int(file->getSlot())).isInUse();
        file->setEnabled(inUse ? mode == 0 || mode == 1 : mode == 0 || mode == 2);
    }
    if (mode == 1)
    {
        showModeMarker(m_copy.get());
        layoutBanner("kCopyFromBanner", 1.0f);
    }
    else if (mode == 2)
        layoutBanner("kCopyToBanner", 1.0f);
    else
    {
        showModeMarker(nullptr);
        layoutBanner("kFileSelect", 0.0f);
    }
}

// Lays the text out with each banner font in turn, from a cleared format, and keeps the first
// whose ink width is under kBannerWidth.
void FileSelectScreen::layoutBanner(const char* key, float alpha)
{
    const char* text = m_sheet->getString(key, Zentrel::Language::getName());
    Zentrel::Text::Format format;
    for (const Zentrel::Text::FontRef& font : m_bannerFonts)
    {
        format.clear();
        Zentrel::Text::layoutText(text, -1, -1, font.get(), 0, -1, 0, 1, format);
        if (format.getInkWidth() < kBannerWidth)
            break;
    }
    m_banner->setFormat(format);
    m_banner->setAlpha(alpha);
}

// Only answer 0 erases the current slot, which chooseFile selected; any other answer returns with
// erase mode still on. After the erase, the slot is saved, its button refreshed and the mode left.
void FileSelectScreen::confirmErase(AppContext& app, Zentrel::ExpiryTracker& tracker)
{
    const char* language = Zentrel::Language::getName();
    const int32_t answer = MessageBoxDialog::runCustom(app, tracker, m_sheet->getString("kErasePrompt", language),
                                                       m_sheet->getString("kEraseYes", language),
                                                       m_sheet->getString("kEraseNo", language), true);
    if (answer != 0)
        return;
    Snd::playOnce("interface_text_advance_prompt", 15);
    SaveData::getCurrentSlot().erase(false);
    saveNow(app, tracker);
    m_files[SaveData::getCurrentSlotIndex()]->refresh();
    setEraseMode(false);
    m_artChanged = 0;
}

// The file select is registered as a factory, so each open builds a new screen that loads its
// resources again.
void registerFileSelectScreens(FrontEndScreens& screens)
{
    screens.fileSelect = [](AppContext& app) { return std::make_unique<FileSelectScreen>(app); };
    screens.newGameOptions = &RunNewGameOptions;
}
