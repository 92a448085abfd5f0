/*
 * Runs the lab's wind generator. The constructor builds three lamp glows and a hidden interact
 * prompt, reads the generator switch, the three button switches and the event bits from the
 * record, and picks running or stopped from the runtime and saved switches. A hit goes through
 * start into the running state. InitState then spawns the electric field, saves the generator
 * switch and clears the room's event bit; the stopped state sets that bit instead. While stopped,
 * tick shows the prompt when the heroine is near and starts the matching conversation when she
 * presses interact.
 */
#include "game/props/SpookyLabWind.h"

#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/ControllerButton.h"
#include "game/effects/EnemySummon.h"
#include "game/player/Tavessa.h"
#include "game/sound/Snd.h"
#include "game/world/AutoStart.h"
#include "game/world/EntityFactory.h"
#include "game/world/World.h"

#include <cmath>

namespace
{

constexpr uint32_t kSpookyLabWindHurtCategory = 0x04;
constexpr uint16_t kSpookyLabWindCategory = 0x103;
constexpr uint16_t kSpookyLabWindTouchMask = 0x102;
constexpr int16_t kSpookyLabWindHitPoints = 5000;
constexpr float kLampDepth = 5849.0f;
// Where the lamps of buttons 1 to 3 and the field stand from the generator.
constexpr float kLampOffset[3][2] = {{-1.3125f, 2.25f}, {0.0f, 2.375f}, {1.375f, 2.25f}};
constexpr float kFieldRise = 2.6875f;
constexpr float kPromptRise = 1.0f;

// A looping summon of the lamps' kind: harmless to itself, never falling, never gone
// for distance.
EnemySummon* makeGlow(Plane* plane, const char* file, float x, float y, const char* clip)
{
    // The glow carries kAttack and the given clip. Gravity, despawning and offscreen despawning
    // are turned off, and it is drawn at the fixed lamp depth.
    auto* glow = new EnemySummon(nullptr, plane, file, x, y, SpookyLabWind::kAttack, clip, true, nullptr, false,
                                 true, nullptr, nullptr, nullptr, true, 0.0f);
    glow->disableGravity();
    glow->despawns = 0;
    glow->despawnOffscreen = false;
    glow->setDepth(kLampDepth);
    return glow;
}

} // namespace

SpookyLabWind::SpookyLabWind(Plane* plane, float x, float y, AutoStart* record)
    : DungeonCollidable(plane, {x, y}, record),
      m_windTick(getWorld()->getProcess(), Zentrel::Delegate<>::bind<&SpookyLabWind::tick>(this))
{
    setEntityType(kEntityType);
    loadAnim(kAnimFile, {}, AnimSequencer::StateFactory::bind<&SpookyLabWind::animStateFactory>(this), {});
    for (uint32_t i = 0; i < lamps.size(); ++i)
    {
        // Lamps stand at the offsets from the generator: for example, lamp 1 is at (x, y + 2.375).
        EnemySummon* lamp = makeGlow(plane, kAnimFile, x + kLampOffset[i][0], y + kLampOffset[i][1], "off");
        // With no hit list entry and zero category and mask, a lamp neither takes hits nor touches
        // anything; it only shows "on" or "off".
        lamp->removeFromHitList();
        lamp->setCollisionCategory(0);
        lamp->setCollisionMask(0);
        lamps[i] = lamp;
    }
    if (record)
    {
        generatorId = record->p0;
        // The third button id takes only the low byte of p3: for example, p3 = 0x1234 gives 0x34.
        buttonIds = {record->p1, record->p2, uint32_t(record->p3 & 0xFF)};
        eventBits = record->p4;
    }
    const SaveSlot& save = SaveData::getCurrentSlot();
    // If the runtime switch is on, every lamp lights and the generator runs. Otherwise it joins
    // the hit list only when all three buttons are saved, because only a listed generator can
    // receive the hit that starts it.
    if (Global::isSwitchOn(int(generatorId)))
    {
        for (EnemySummon* lamp : lamps)
            lamp->setClip("on");
        setState(kStateRunning, false);
    }
    else
    {
        if (allButtonsSaved())
            addToHitList();
        else
            removeFromHitList();
        setState(kStateStopped, false);
    }
    // Each lamp whose button switch is saved lights on its own, even while the generator is
    // stopped.
    for (uint32_t i = 0; i < lamps.size(); ++i)
        if (save.isSwitchOn(int(buttonIds[i])))
            lamps[i]->setClip("on");
    disableGravity();
    setVelocityXY(0.0f, 0.0f);
    hurtCategory |= kSpookyLabWindHurtCategory;
    hp = kSpookyLabWindHitPoints;
    touchEnabled = 1;
    setCollisionCategory(kSpookyLabWindCategory);
    setCollisionMask(kSpookyLabWindTouchMask);
    // A saved generator switch turns the runtime switch back on and returns to running, so a
    // started generator stays started after a reload.
    if (save.isSwitchOn(int(generatorId)))
    {
        Global::setSwitch(int(generatorId), true);
        setState(kStateRunning, false);
    }
    talking = 0;
    prompt = new ControllerButton(plane, {x, y + kPromptRise}, 0, kPromptGlyph);
    prompt->setAlpha(0.0f);
}

SpookyLabWind::~SpookyLabWind()
{
    Global::setSwitchTimerFlagA(0);
    Global::setSwitchTimerFlagB(0);
    if (ControllerButton* button = getPrompt())
        button->kill();
    lamps = {};
}

void SpookyLabWind::registerCreator()
{
    registerEntityCreator(kEntityType, [](const EntitySpawn& spawn) -> Drawable* {
        return new SpookyLabWind(spawn.plane, spawn.position.x, spawn.position.y, &spawn.record);
    });
}

void SpookyLabWind::animStateFactory(AnimSequencer* sequencer, int32_t state)
{
    // Animation state 0 is "on" and 1 is "off", the same numbers as kStateRunning and
    // kStateStopped, which InitState requests directly.
    if (state == 0)
        sequencer->addSegment(AnimSegment(getAnim(), "on", 0.25f, -1), 0);
    else if (state == 1)
        sequencer->addSegment(AnimSegment(getAnim(), "off", 0.25f, -1), 0);
}

bool SpookyLabWind::allButtonsSaved() const
{
    const SaveSlot& save = SaveData::getCurrentSlot();
    // Stops at the first button whose switch is not saved.
    for (const uint32_t id : buttonIds)
        if (!save.isSwitchOn(int(id)))
            return false;
    return true;
}

EnemySummon* SpookyLabWind::getLamp(uint32_t index) const
{
    if (index >= lamps.size())
        return nullptr;
    return getWorld()->isObjectAlive(lamps[index]);
}

ControllerButton* SpookyLabWind::getPrompt() const
{
    return getWorld()->isObjectAlive(prompt);
}

uint16_t SpookyLabWind::eventBit() const
{
    // Checked in this order, so when eventBits is 0x06 the result is 0x02.
    for (const uint16_t bit : {uint16_t(0x01), uint16_t(0x02), uint16_t(0x04)})
        if ((eventBits & bit) != 0)
            return bit;
    return 0;
}

void SpookyLabWind::start()
{
    Snd::VoiceHandle voice = 0;
    // The voice handle is local and is not kept.
    Snd::playSound(&voice, kHitSound, 25, 1, 1.0f, 0.0f, -1.0f);
    setState(kStateRunning, false);
}

void SpookyLabWind::takeDamage(HitInfo& hit)
{
    (void)hit;
    start();
}

void SpookyLabWind::onHurt(HitInfo hit)
{
    (void)hit;
    start();
}

void SpookyLabWind::InitState()
{
    World* world = getWorld();
    if (getState() == kStateRunning)
    {
        // Leaving the hit list stops further hits from calling start again.
        removeFromHitList();
        const Position& p = getPosition();
        // A new field is spawned each time InitState runs in the running state.
        EnemySummon* field = makeGlow(getPlane(), kFieldAnimFile, p.x, p.y + kFieldRise, "Big_Electricity");
        // It never moves against the tiles: quicksand alone could give it ground contact,
        // which would end it for good.
        field->quicksandOn = 0;
        Global::setSwitch(int(generatorId), true);
        getAnimSequencer().requestState(0, 0);
        SaveData::getCurrentSlot().setSwitchOn(int(generatorId));
        world->clearEventFlags(eventBit());
    }
    else if (getState() == kStateStopped)
    {
        getAnimSequencer().requestState(1, 0);
        world->setEventFlags(eventBit());
    }
}

void SpookyLabWind::tick()
{
    ControllerButton* button = getPrompt();
    // In any state but stopped, the prompt is hidden and no conversation can start.
    if (getState() != kStateStopped)
    {
        if (button)
            button->setAlpha(0.0f);
        return;
    }
    World* world = getWorld();
    ConversationManager* talk = world->conversationManager;
    // Clears a conversation this generator started once it has finished, so a new one can begin.
    if (talking && talk && talk->isFinished())
    {
        talk->clear(true);
        talking = 0;
    }
    Tavessa* heroine = world->getPlayer();
    const Position& p = getPosition();
    // The heroine must be within 6 units horizontally and 4 vertically.
    if (heroine && std::fabs(heroine->getPosition().x - p.x) < kTalkReachX &&
        std::fabs(heroine->getPosition().y - p.y) < kTalkReachY)
    {
        if (button)
            button->setAlpha(1.0f);
        if (heroine->isInteractPressed() && talk && !talk->isRunning())
        {
            // Gives the "one left" line when all buttons are saved and the "off" line otherwise.
            talk->startConversation(allButtonsSaved() ? kTalkOneLeft : kTalkOff, true, false, false);
            talking = 1;
        }
    }
    else if (button)
        button->setAlpha(0.0f);
}
