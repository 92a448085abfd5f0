// The final boss's first form: a teleporting sorcerer in one arena, laid out by the
// room's level markers 0 to 4 (the left, centre and right stands, and the feet of its
// two pillars). After its battle-start talk it runs a fixed five-step pattern again
// and again: four teleport taunts, two fireball fans from either side, the pillars'
// rise and ride with fans fired down from their tops, and a phase of shadow portals
// whose beams cross the arena.
#pragma once

#include "engine/Core/Process.h"
#include "engine/render/AnimVisible.h"
#include "game/bosses/Boss.h"

#include <array>
#include <cstdint>

class GenericNpc;
class GloamlordBeam;
class GloamlordPillar;

class GloamlordSmall : public Boss
{
public:
    static constexpr int16_t kEntityType = kEntityType_Gloamlord;
    static constexpr const char* kAnimFile = "GloamlordSmall.anim";
    static constexpr const char* kHubAnimFile = "GloamlordHub.anim";
    static constexpr const char* kItemStealAnimFile = "ItemSteal.anim";
    static constexpr uint32_t kDefeatFlag = 131;
    static constexpr int16_t kHitPoints = 1000;
    static constexpr float kTriggerRange = 5.5f;
    static constexpr uint16_t kScriptNpcId = 500;
    static constexpr int32_t kColumns = 6;
    static constexpr int32_t kRows = 4;
    static constexpr int32_t kCells = kColumns * kRows;
    static constexpr int32_t kPortalGap = 30;
    static constexpr int32_t kBeamWait = 100;
    static constexpr int32_t kHarmfulTicks = 100;
    static constexpr int32_t kTauntHold = 60;
    static constexpr int32_t kRepeats = 4;
    static constexpr int32_t kBattleMusic = 25;
    static constexpr int32_t kItemStealVisibles = 5;
    // Below this much of the heroine's magic its defeat is a vanishing, from it on a
    // transformation into its second form.
    static constexpr uint8_t kTransformMagic = 20;
    static constexpr uint32_t kVanishFlag = 123;
    static const HitInfo kContactAttack;

    enum State : int32_t
    {
        kStateIdle = 0,
        kStateOpening = 14,
        kStateTeleports = 15,
        kStatePillarsRise = 16,
        kStatePillarRide = 17,
        kStateFanLeft = 18,
        kStateFanRight = 19,
        kStatePortalsLeft = 20,
        kStatePortalsRight = 21,
    };

    enum AnimState : int32_t
    {
        kAnimIdle = 0,
        kAnimTeleportIn = 4,
        kAnimTeleportOut = 5,
        kAnimIdleToTaunt = 6,
        kAnimTaunt = 7,
        kAnimTauntToIdle = 8,
        kAnimLaugh = 9,
        kAnimShootSide = 10,
        kAnimShootDown = 11,
    };

    struct PortalCell
    {
        float x = 0.0f;
        float y = 0.0f;
        uint8_t active = 0;
        // 1: its beam runs left to right; 0: bottom to top.
        uint8_t horizontal = 1;
        // The opening order, -1 while not opened.
        int32_t order = -1;
        Zentrel::Render::AnimVisible sprite;
        GloamlordBeam* beam = nullptr;
    };

    GloamlordSmall(Plane* plane, float x, float y, AutoStart* spawnRecord);
    // Turns the lightning flash off; its pillars, beams and script NPC stay World objects.
    ~GloamlordSmall() override;

    static void registerCreator();

    // Ignored while the heroine is dying.
    void takeDamage(HitInfo& hit) override;
    // No hurt state, no blink.
    void onHurt(HitInfo) override {}
    void playHitSound(bool) override {}
    void InitState() override;
    const char* getNextLevel() override { return "OUTRO_BOSS2"; }
    const char* getTitleKey() override { return "Gloamlord"; }
    void onBattleStart() override;
    // Pillars down, its shots and portals gone, out of the hit list, the music off.
    void onKilled(HitInfo hit) override;
    // Every tick of its defeat: the vanishing or the transformation, chosen anew on
    // each tick by the heroine's magic.
    void onDefeated() override;
    // One step of the vanishing; true once it is over.
    bool runVanishSequence();

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // The centre of body box 0, where fireballs start; the boss's own position when
    // that box is empty.
    Position getBodyCenter();
    // The next state of the pattern; a new pattern after its last.
    void nextAttack();
    // Every portal closed and forgotten.
    void clearPortals();
    // A new cycle's order of attacks: [15, fan, fan, 16, portals].
    void drawPattern();

    PortalCell& cell(int32_t column, int32_t row) { return cells[size_t(column * kRows + row)]; }
    const std::array<PortalCell, kCells>& getCells() const { return cells; }
    // The pillars while they live (0: A at marker 3, 1: B at marker 4), else null.
    GloamlordPillar* getPillar(int32_t side) const;
    GenericNpc* getScriptNpc() const;
    // A cell's beam while it lives, else null.
    GloamlordBeam* beamOf(const PortalCell& portal) const;
    Position marker(int32_t index) const;

    int32_t battleStep = 0;
    int32_t portalCounter = 0;
    int32_t patternIndex = -1;
    std::array<int32_t, 5> pattern{};
    int32_t step = 0;
    int32_t stepTimer = 0;
    int32_t repeatCount = 0;
    int32_t lastStand = 1;
    int32_t pillarSide = -1;
    float laughPitch = 1.0f;

    // The defeat's steps; the vanishing runs on the death sequence's fields.
    int32_t defeatStep = 0;
    int32_t defeatTimer = 0;
    int32_t stolenCount = 0;
    float orbitAngle = -20.0f;
    std::array<float, kItemStealVisibles> orbitRadii{};

    const Zentrel::Render::AnimVisible& getItemSteal(int32_t i) const { return itemSteal[size_t(i)]; }

protected:
    void spawnDeathExplosion() override;
    // The vanishing leaves her where she is and its body shown: only its idle anim.
    void onWhiteFlash() override {}
    void onHideBody() override { anim(kAnimIdle); }

private:
    // Steps 0 to 2 of either defeat: she lands, it stands on marker 1, she walks off.
    void defeatCommonSteps(bool vanish);
    void transformSteps();
    // The stolen items circle C at their radii, shrinking by the step down to the least.
    void orbitItems(Position centre, float shrink, float least);
    void parkItems();

    void tick();
    void anim(int32_t animState);
    bool animDone();
    // Once the current anim has finished: shows animState and moves to nextStep.
    void thenAnim(int32_t animState, int32_t nextStep);
    void moveTo(int32_t stand);
    void playSound(const char* name, float pitch = -1.0f, float volume = 1.0f);
    void fireFan(float centre);

    void teleports();
    void pillarsRise();
    void pillarRide();
    void sideFan();
    void portals();
    void choosePortals();
    void openNextPortal();
    void startNextBeam();

    Zentrel::Process::Node tickNode;
    Zentrel::IntrusivePtr<Zentrel::Render::Anim> hubAnim;
    std::array<PortalCell, kCells> cells;
    Zentrel::IntrusivePtr<Zentrel::Render::Anim> itemStealAnim;
    std::array<Zentrel::Render::AnimVisible, kItemStealVisibles> itemSteal;
    GenericNpc* scriptNpc = nullptr;
    GloamlordPillar* pillarA = nullptr;
    GloamlordPillar* pillarB = nullptr;
};
