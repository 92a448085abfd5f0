/*
 * Builds and runs the island select screen: a dialog that checks the island pictures, copies the
 * localised island names, builds the panorama and sets up one control per island. Its per-frame
 * update finds the island nearest the middle, runs a pending reveal, fills the banner and
 * collectable counts for a centred unlocked island, and turns key, drag or drift input into a
 * steering speed. That speed, slowed by friction, turns the wheel and sets the panorama's scroll
 * step. The run steps frames until an island has focus and the advance button is pressed, then
 * fades out.
 */
#include "game/frontend/IslandSelect.h"

#include "engine/Core/Exception.h"
#include "engine/Core/Language.h"
#include "engine/Core/Random.h"
#include "engine/render/Anim.h"
#include "engine/render/formats/PictureFiles.h"
#include "engine/text/TextSheet.h"
#include "game/app/Analytics.h"
#include "game/app/AppContext.h"
#include "game/app/FadeWaits.h"
#include "game/app/GameControls.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/app/Transition.h"
#include "game/app/VolumeLists.h"
#include "game/frontend/IslandSelectText.h"
#include "game/sound/AudioPort.h"
#include "game/widgets/FrontEndScreens.h"
#include "game/widgets/UiResources.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

constexpr const char* kAmbience = "amb_island_select";
constexpr const char* kWheelTick = "ship_wheelspin_single_tick";
// Frames that update waits after opening before turning to a revealed island.
constexpr uint8_t kRevealDelay = 60;
constexpr float kPanoramaPeriod = 6000.0f;
// Units per anchor step when turning to the map event's island; the sign follows the island's
// offset.
constexpr float kPreTurnStep = 20.0f;
constexpr float kKeyAcceleration = 0.1f;
constexpr float kSteerStep = 0.2f;
// Drift target is the island's x over this: an island 300 units off gives 3, clamped to the key
// limit of 1.5.
constexpr float kDriftDivisor = 100.0f;
constexpr float kFriction = 0.05f;
// A drift target under the friction leaves the ship still: it comes to rest up to this
// far off the middle, and in float steps a little further still, since it approaches
// that point from outside ever more slowly.
constexpr float kRestingOffset = kFriction * kDriftDivisor;
// Friction per frame at or above the key speed limit, so fast turns coast longer than kFriction
// allows.
constexpr float kFastFriction = 0.015f;
constexpr float kDragSpeedLimit = 3.0f;
constexpr float kDegreesPerRadian = 57.2958f;
constexpr float kRadiansPerDegree = 0.0174533f;

// The wheel ticks once per 10 units of steering (one wider step around 0).
int32_t wheelTick(float angle)
{
    // Floor and then truncating division: -9.5 floors to -10 and gives -1, while every angle from
    // -9.0 up to just under 10 gives 0.
    return int32_t(std::floor(angle)) / 10;
}

// Copies the name into the field, cut before a character that would not fit whole.
void copyName(std::array<char, IslandDialog::kNameSize>& field, const char* name)
{
    size_t length = std::strlen(name);
    if (length >= field.size())
    {
        length = field.size() - 1;
        // Bytes of the form 10xxxxxx continue a UTF-8 character; stepping back to its lead byte
        // and copying only what precedes it drops the partial character.
        while (length > 0 && (static_cast<unsigned char>(name[length]) & 0xC0) == 0x80)
            --length;
    }
    std::memcpy(field.data(), name, length);
    field[length] = '\0';
}

// The pointer's angle about the origin in degrees, 0 to 360 clockwise from up, and its
// distance; a pointer on the origin has angle 0.
float pointerAngle(float x, float y, float length)
{
    if (length <= 0.0f)
        return 0.0f;
    // Passing x first measures from the +y axis toward +x: (1, 0) gives 90, (0, -1) gives 180 and
    // (-1, 0) gives -90, wrapped below to 270.
    float angle = std::atan2(x / length, y / length) * kDegreesPerRadian;
    if (angle < 0.0f)
        angle += 360.0f;
    return angle;
}

} // namespace

// Fields: picture, name key, collectables prefix, panorama offset, height, unlock flag, reveal
// index, map event. Island 0 has unlock flag and reveal index 0, so it is always unlocked and
// never revealed.
const IslandDialog::Island IslandDialog::kIslands[kIslandCount] = {
    {"WharrowTown.image", "WharrowTown_Name", "ST_", 3800, 296, 0, 0, 7},
    {"Waterfall_Island.image", "WaterfallIsland_Name", "IW_", 2900, 172, 1, 1, 1},
    {"Desert_Island.image", "DesertIsland_Name", "ID_", 1200, 148, 3, 3, 3},
    {"Tomb_Island.image", "Grave_Name", "IG_", -1300, 176, 6, 6, 6},
    {"Spooky_Island.image", "SpookyIsland_Name", "IS_", 2000, 148, 2, 2, 2},
    {"Fire_Island.image", "BogIsland_Name", "IP_", 400, 172, 4, 4, 4},
    {"Ice_Island.image", "IceIsland_Name", "II_", -400, 212, 5, 5, 5},
};

int IslandDialog::islandOfReveal(uint8_t revealIndex)
{
    // Index 0 never matches, so it yields -1 rather than island 0.
    for (int i = 0; i < kIslandCount; ++i)
        if (revealIndex != 0 && kIslands[i].revealIndex == revealIndex)
            return i;
    return -1;
}

int IslandDialog::islandOfMapEvent(uint8_t mapEvent)
{
    for (int i = 0; i < kIslandCount; ++i)
        if (mapEvent != 0 && kIslands[i].mapEvent == mapEvent)
            return i;
    return -1;
}

bool IslandDialog::isUnlocked(int island) const
{
    // Also covers -1, the value m_currentIsland has before any island is found.
    if (island < 0 || island >= kIslandCount)
        return false;
    const int flag = kIslands[island].unlockFlag;
    return flag == 0 || SaveData::getCurrentSlot().getStoryFlag(flag);
}

const char* IslandDialog::islandImageName(int island)
{
    // Indexes kIslands without a check: island must be 0 to 6.
    return island == 0 && SaveData::getCurrentSlot().getStoryFlag(kFallenWorldFlag) ? "WharrowTown_Evil.image"
                                                                                    : kIslands[island].image;
}

void IslandDialog::checkIslandImages()
{
    for (int island = 0; island < kIslandCount; ++island)
    {
        const char* name = islandImageName(island);
        if (!Zentrel::File::exists(name))
            Zentrel::throwExceptionf("Island select: the island picture \"%s\" is missing", name);
        // Read from the file alone: the panorama builds the picture itself.
        const Zentrel::File file = Zentrel::File::open(name);
        const int32_t width = Zentrel::Render::ImageFile::parse(file.getData(), file.getSize(), name).mesh.width;
        // The select radius in update is the picture's width over 4: a 20-unit picture gives 5 and
        // is refused, a 24-unit one gives 6 and passes.
        if (float(width) / 4.0f <= kRestingOffset)
            Zentrel::throwExceptionf(
                "Island select: the island picture \"%s\" is %d units wide; the ship rests "
                "up to %d units off an island, so its picture must be wider than %d",
                name, int(width), int(kRestingOffset), int(4.0f * kRestingOffset));
    }
}

IslandDialog::IslandDialog(AppContext& app)
    // The island pictures are checked before anything of the screen is made.
    : Dialog((checkIslandImages(), app.getProcesses()), app.getVisibleObjects()->getRoot()),
      m_node(app.getProcesses(), Zentrel::makeDelegate<&IslandDialog::update>(this))
{
    // The panorama must exist before setUpIslands moves its anchors and island images.
    buildPanorama(app);

    // Adopted for this block only, so each name is copied into its fixed field.
    const auto names = Zentrel::IntrusivePtr<Zentrel::Text::TextSheet>::adopt(Zentrel::Text::TextSheet::load("BossInfo.text"));
    for (int i = 0; i < kIslandCount; ++i)
        copyName(m_islandNames[size_t(i)], names->getString(kIslands[i].nameKey, Zentrel::Language::getName()));

    m_bannerFont = loadFont("IslandSelectBanner.font");
    m_banner = std::make_unique<IslandSelectText>(this, 0.0f, kBannerY, m_bannerFont.get());
    // Zero countdown and interval show the banner's text at once.
    m_banner->revealCountdown = 0;
    m_banner->revealInterval = 0;

    setUpIslands();
    // The voice handle lets update restart the loop and the destructor stop it.
    Snd::playOnce(kAmbience, 15, -1.0f, &m_ambientVoice);
}

IslandDialog::~IslandDialog()
{
    m_banner.reset();
    AudioPort& audio = Snd::audio();
    if (audio.isVoicePlaying(&m_ambientVoice))
        audio.stopVoice(&m_ambientVoice);
    if (audio.isVoicePlaying(&m_tickVoice))
        audio.stopVoice(&m_tickVoice);
    UnloadGameVolumes(true);
    Snd::unloadSpecialMusicVolumes(true);
    for (auto& control : m_islandControls)
        control.reset();
    // Loaded without adoption in setUpIslands, so it is released by hand.
    if (m_collectables)
        m_collectables->release();
}

void IslandDialog::setUpIslands()
{
    // Without the collectables sheet every count stays 0 and the panel draws nothing.
    if (Zentrel::File::exists("Collectables.text"))
        m_collectables = Zentrel::Text::TextSheet::load("Collectables.text");
    m_magicTotal = m_magicCollected = m_heartTotal = m_heartCollected = 0;

    for (int i = 0; i < kIslandCount; ++i)
    {
        m_islandControls[size_t(i)] = std::make_shared<Zentrel::Ui::Control>(this);
        m_islandControls[size_t(i)]->setId(uint32_t(i));
        // The last two arguments wrap: island 0 gets 6 and 1, island 6 gets 5 and 0.
        setNeighbours(i, i, i, i == 0 ? kIslandCount - 1 : i - 1, (i + 1) % kIslandCount);
    }

    const int arrival = islandOfMapEvent(Global::getMapEvent());
    if (arrival >= 0)
    {
        countCollectables(kIslands[arrival].collectablesPrefix);
        // Turn the anchors in the steps the wrap expects, so that the island ends in
        // the middle of the view.
        const float offset = kIslands[arrival].offsetX;
        const float step = offset > 0.0f ? kPreTurnStep : -kPreTurnStep;
        // Steps include v = 0, so for 3800 the loop takes 191 steps (3820) and the loop below
        // steps back 20 to 3800; for -1300, 66 steps of -20 and one back give -1300.
        for (float v = 0.0f; offset > 0.0f ? v <= offset : v >= offset; v += step)
        {
            wrapAnchors();
            for (auto& anchor : m_anchors)
                anchor->setPosition(anchor->getPositionPtr()[0] + step, anchor->getPositionPtr()[1]);
        }
        for (auto& anchor : m_anchors)
            anchor->setPosition(anchor->getPositionPtr()[0] - step, anchor->getPositionPtr()[1]);
        placeIslands();
        // Cleared so the next opening does not turn again.
        Global::setMapEvent(0);
    }

    const uint8_t reveal = Global::getIslandRevealIndex();
    if (reveal != 0)
    {
        m_revealDelay = kRevealDelay;
        // Re-enabled by update once the revealed island reaches white.
        setPlayTapOnChoose(false);
    }

    for (int i = 1; i < kIslandCount; ++i)
    {
        // Island 0 is skipped; locked islands and the one being revealed start black in both image
        // sets.
        if (!isUnlocked(i) || (reveal != 0 && kIslands[i].revealIndex == reveal))
            for (int set = 0; set < 2; ++set)
                getIslandImage(set, i).setColour(0x000000);
    }
}

float IslandDialog::findNearestIsland()
{
    float best = 999999.9f;
    for (int set = 0; set < 2; ++set)
        for (int island : kImageOrder)
        {
            const float x = getIslandImage(set, island).getPositionPtr()[0];
            // Searches both sets; on a tie the earlier image keeps the place, and if none is
            // nearer than 999999.9 the current island is unchanged.
            if (std::fabs(x) < std::fabs(best))
            {
                best = x;
                m_currentIsland = island;
            }
        }
    return best;
}

void IslandDialog::steerTowards(float target)
{
    // Moves at most 0.2 a frame and never past the target: from 0 toward 0.5 gives 0.2, 0.4, 0.5.
    if (m_steerSpeed < target)
        m_steerSpeed = std::min(m_steerSpeed + kSteerStep, target);
    else if (m_steerSpeed > target)
        m_steerSpeed = std::max(m_steerSpeed - kSteerStep, target);
}

void IslandDialog::dragPointer()
{
    Vec2 p;
    GameControls::getPointerPosition(p);
    // A fresh drag seeds the last position with the current one, so its first frame turns nothing.
    if (m_dragLastX == kNoDrag && m_dragLastY == kNoDrag)
    {
        m_dragLastX = p.x;
        m_dragLastY = p.y;
    }
    const float rNow = std::hypot(p.x, p.y);
    const float aNow = pointerAngle(p.x, p.y, rNow);
    const float aLast = pointerAngle(m_dragLastX, m_dragLastY, std::hypot(m_dragLastX, m_dragLastY));
    // Within 5 units of the origin the drag does not steer; grip is full at 50.
    const float grip = std::clamp(rNow - 5.0f, 0.0f, 45.0f);
    float delta = aLast - aNow;
    while (delta > 180.0f)
        delta -= 360.0f;
    while (delta <= -180.0f)
        delta += 360.0f;
    // Example: grip 45 and 2 degrees turned give 7.5 times 0.0349, about 0.26, so the target is
    // -0.26. Up to 3 is allowed, above the key limit.
    const float target = -std::clamp(grip / 6.0f * delta * kRadiansPerDegree, -kDragSpeedLimit, kDragSpeedLimit);
    steerTowards(target);
    m_dragLastX = p.x;
    m_dragLastY = p.y;
}

void IslandDialog::update()
{
    AudioPort& audio = Snd::audio();
    // Restarts the ambience when the loop has ended, unless the run has switched it off.
    if (ambientOn && !audio.isVoicePlaying(&m_ambientVoice))
        Snd::playOnce(kAmbience, 15, -1.0f, &m_ambientVoice);

    ++m_frameCounter;
    const float t = float(m_frameCounter) / 50.0f;
    const float bob45 = 0.25f * std::sin(t + 45.0f);
    const float bob30 = 0.25f * std::sin(t + 30.0f);
    const float bob35 = 0.25f * std::sin(t + 35.0f);
    const float bob40 = 0.25f * std::sin(t + 40.0f);
    const float bobBoat = 0.5f * std::sin(t);

    if (!m_musicStarted)
    {
        // Started on the first update; the run loads its volume before the dialog exists.
        Snd::PlayMusic(kSailingMusic, 1.0f / 30.0f);
        m_musicStarted = 1;
    }

    // The island found last frame may be chosen while the ship is at rest.
    int32_t selectable = -1;
    // Uses the island found last frame, before this frame's search.
    if (std::fabs(m_steerSpeed) < kRestSpeed && isUnlocked(m_currentIsland))
        selectable = m_currentIsland;
    setFocusId(selectable);

    if (m_revealDelay > 0)
        --m_revealDelay;

    const int revealed = islandOfReveal(Global::getIslandRevealIndex());
    const bool revealTurn = revealed >= 0 && m_revealDelay == 0;
    float dx;
    if (revealTurn)
    {
        m_currentIsland = revealed;
        // During the reveal the ship targets the revealed island's first-set image, not the
        // nearest one.
        dx = getIslandImage(0, revealed).getPositionPtr()[0];
    }
    else
        dx = findNearestIsland();

    float radius = 10.0f;
    if (m_currentIsland >= 0 && m_currentIsland < kIslandCount)
    {
        const Zentrel::Ui::ImageSource* image = getIslandImage(0, m_currentIsland).getImage();
        // No current island keeps the 10-unit default; a missing image gives 0.
        radius = image ? image->getFloatWidth() / 4.0f : 0.0f;
    }

    m_banner->clear();
    // Cleared every frame and refilled only for a centred unlocked island, so nothing is shown off
    // centre.
    m_magicTotal = m_magicCollected = m_heartTotal = m_heartCollected = 0;

    if (std::fabs(dx) > radius)
        setFocusId(-1);
    else
    {
        if (revealTurn)
        {
            // The revealed island brightens from dark while it is in the middle.
            setFocusId(-1);
            // Two steps a frame from black: 2, 4, ... 254, then 256 turns it white, 128 frames in
            // the middle.
            const uint32_t grey = (getIslandImage(0, revealed).getColour() & 0xFF) + 2;
            if (grey >= 255)
            {
                for (int set = 0; set < 2; ++set)
                    getIslandImage(set, revealed).setColour(0xFFFFFF);
                Global::setIslandRevealIndex(0);
                setPlayTapOnChoose(true);
            }
            else
                for (int set = 0; set < 2; ++set)
                    getIslandImage(set, revealed).setColour(grey * 0x010101);
        }
        if (Global::getIslandRevealIndex() == 0 && isUnlocked(m_currentIsland))
        {
            m_banner->setText(getIslandName(m_currentIsland));
            countCollectables(kIslands[m_currentIsland].collectablesPrefix);
        }
    }

    // Steering.
    const bool revealPending = Global::getIslandRevealIndex() != 0;
    Vec2 move;
    GameControls::getMoveVector(move);
    // A horizontal key move takes precedence over the pointer.
    const bool dragging = !revealPending && move.x == 0.0f && GameControls::isPointerHeld();
    if (!revealPending && move.x < 0.0f)
    {
        m_steerSpeed = std::clamp(m_steerSpeed - kKeyAcceleration, -kKeySpeedLimit, kKeySpeedLimit);
        findNearestIsland();
    }
    else if (!revealPending && move.x > 0.0f)
    {
        m_steerSpeed = std::clamp(m_steerSpeed + kKeyAcceleration, -kKeySpeedLimit, kKeySpeedLimit);
        findNearestIsland();
    }
    else if (dragging)
        dragPointer();
    else if (revealPending)
        steerTowards(std::clamp(dx / kDriftDivisor, -kKeySpeedLimit, kKeySpeedLimit));
    else if (std::fabs(m_steerSpeed) <= kKeySpeedLimit)
    {
        const float x = findNearestIsland();
        steerTowards(std::clamp(x / kDriftDivisor, -kKeySpeedLimit, kKeySpeedLimit));
    }
    if (!GameControls::isPointerHeld())
        m_dragLastX = m_dragLastY = kNoDrag;

    // The drag has no friction.
    if (!dragging)
    {
        if (m_steerSpeed > 0.0f)
        {
            m_steerSpeed -= m_steerSpeed >= kKeySpeedLimit ? kFastFriction : kFriction;
            // Clamped so friction never reverses the turn.
            if (m_steerSpeed < 0.0f)
                m_steerSpeed = 0.0f;
        }
        else if (m_steerSpeed < 0.0f)
        {
            m_steerSpeed += -m_steerSpeed >= kKeySpeedLimit ? kFastFriction : kFriction;
            if (m_steerSpeed > 0.0f)
                m_steerSpeed = 0.0f;
        }
    }

    // The wheel, and its tick every 50 degrees.
    const int32_t oldTick = wheelTick(m_wheelAngle);
    if (!confirmed)
    {
        // After confirmation both stay frozen; speed 1.5 scrolls -30 units a frame.
        scrollStep = -20.0f * m_steerSpeed;
        m_wheelAngle += m_steerSpeed;
    }
    if (wheelTick(m_wheelAngle) != oldTick)
    {
        const float s = std::min(std::fabs(m_steerSpeed), 3.0f) / 3.0f;
        const int32_t n = Zentrel::randomIntRange(0, 100);
        // Tick pitch and volume grow with speed up to 3; values of n above 70 give the lower
        // pitch.
        const float pitch = n > 70 ? s + 0.3f : s + 0.5f;
        if (ambientOn)
            Snd::playSound(&m_tickVoice, kWheelTick, 5, 1, 0.5f * s + 0.4f, 0.0f, pitch);
    }

    advancePanorama(bob45, bob30, bob35, bob40, bobBoat);
}

int32_t RunIslandSelect(AppContext& app)
{
    // Loaded before the dialog, whose first update starts this music.
    LoadGameVolume("MUSIC_m_sailing.vol", false);
    Transition::fadeIn();
    const AnalyticsScreen analytics("IslandSelect");
    const LetterboxScope letterbox(app);

    int32_t chosen = -1;
    {
        IslandDialog dialog(app);
        dialog.clearResult();
        for (;;)
        {
            // A focus id exists only while an unlocked island is centred and the ship is at rest.
            do
            {
                app.stepFrame();
                chosen = dialog.getFocusId();
            } while (chosen < 0);
            // Without the advance press on such a frame, or during a reveal, the wait starts
            // again.
            if (GameControls::isAdvancePressed() && Global::getIslandRevealIndex() == 0)
            {
                Snd::VoiceHandle voice = 0;
                Snd::playSound(&voice, "island_select", 15, 1, 1.0f, 0.0f, -1.0f);
                dialog.scrollStep = 0.0f;
                // Freezes the scroll and the wheel for the fade.
                dialog.confirmed = 1;
                break;
            }
        }
        // Stops update from restarting the ambience during the fade.
        dialog.ambientOn = 0;
        fadeOutScreenAndAllAudio(app, 2.0f);
        app.stepFrame();
    }
    return chosen;
}

void registerIslandSelect(FrontEndScreens& screens)
{
    screens.islandSelect = [](AppContext& app) { return RunIslandSelect(app); };
}
