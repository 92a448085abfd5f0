// What the two stationary bowmen share: they stand still, turn toward the heroine
// when she comes within their sight box, run their attack phases one after the other
// (each ends when its animation has played out), shoot arrows from the centre of the
// bow box at the fire events, and rest for a random cooldown. A hit while resting
// starts an attack at once. Each kind gives its phases, animations and values as a
// constant ArcherKind.
#pragma once

#include "game/enemies/Enemy.h"
#include "game/world/ProjectileParams.h"

#include <span>

// One animation state: a segment (the whole clip when end is negative, else the
// frames first .. end - 1 of it) and an optional frame event.
struct ArcherAnim
{
    int32_t id;
    const char* clip;
    int32_t first;
    int32_t end;
    float speed;
    int32_t loops;
    // kNoEvent: none.
    uint32_t eventId;
    int32_t eventTick;
};

// One attack phase: its behaviour state, the animation it plays, whether it turns to
// the heroine on entry, and the state that follows when the animation has finished
// (0: the rest, with a new cooldown).
struct ArcherPhase
{
    int32_t state;
    int32_t anim;
    bool facesHeroine;
    int32_t next;
};

struct ArcherKind
{
    int16_t entityType;
    const char* animFile;
    const char* hpKey;
    const char* damageKey;
    const char* lootTableKey;
    int32_t cooldownMin;
    int32_t cooldownMax;
    std::span<const ArcherPhase> phases;
    std::span<const ArcherAnim> anims;
    // Animation events: the aim squeak (kNoEvent: none) and the arrow.
    uint32_t aimEvent;
    uint32_t fireEvent;
    const ProjectileParams* arrow;
};

class Archer : public Enemy
{
public:
    static constexpr uint32_t kNoEvent = 0xFFFFFFFFu;
    static constexpr float kSightRangeX = 12.0f;
    static constexpr float kSightRangeY = 3.0f;
    // The tile code that keeps a resting archer from turning toward the heroine.
    static constexpr uint8_t kScreenTileCode = 18;
    static constexpr int32_t kAnimDie = 1;
    static constexpr int32_t kAnimIdle = 5;
    // Both kinds' arrows carry the single-shot bowman's type as their attacker.
    static constexpr int32_t kArrowAttackerType = 60;
    // The arrow record; only the lifetime differs between the kinds.
    static ProjectileParams arrowParams(uint32_t lifetime);

    Archer(Plane* plane, Position position, AutoStart* spawnRecord, const ArcherKind& kind);
    ~Archer() override;

    // A hit while resting starts the first phase at once.
    void onHurt(HitInfo hit) override;
    void InitState() override;

    void animStateFactory(AnimSequencer* sequencer, int32_t state);
    void onAnimEvent(uint32_t id, uint32_t argument);

    // Strictly inside the sight box around the archer's position.
    bool seesHeroine() const;
    // A cell of code 18 one to three tiles toward the heroine at body height.
    bool isScreenedFromHeroine() const;
    const ArcherKind& getKind() const { return m_kind; }

    int32_t cooldownMin;
    int32_t cooldownMax;
    float sightRangeX = kSightRangeX;
    float sightRangeY = kSightRangeY;

private:
    void tick();
    const ArcherPhase* findPhase(int32_t state) const;
    void fireArrow();

    Zentrel::Process::Node m_archerTick;
    const ArcherKind& m_kind;
};
