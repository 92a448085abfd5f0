// Everything a file of the island can own, used as a player uses it, in the hub and in
// the foes' hall, over the island's files as the program has them: a New Game Plus file
// with its pistol (a shot at each of the tune-up levels the shops sell), scimitar,
// cannon, boots and hat, the lamp, the shops' upgrades, and each thing the shops, the
// chests and the vendors put in the backpack, used from the sub-screen. Each blow
// strikes a bowman put where it lands, the hat slows her fall and the lamp shows. A file
// or a sound the program would not find ends the run, naming it.
#include "engine/Core/Volume.h"
#include "game/app/Global.h"
#include "game/app/SaveSlot.h"
#include "game/conversation/ConversationManager.h"
#include "game/effects/EffectPlayer.h"
#include "game/effects/Projectile.h"
#include "game/enemies/ArcherLobber.h"
#include "game/player/InventoryManager.h"
#include "game/player/Player.h"
#include "game/player/Tavessa.h"
#include "game/player/TavessaIds.h"
#include "game/world/AutoStart.h"
#include "game/world/Plane.h"
#include "game/world/Tilemap.h"
#include "tests/game/session/IslandFilesFixture.h"
#include "tests/support/ObjectKey.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Pad = GameControls::Pad;

// The shop's upgrade bits of the scimitar's polish, the back dash, the recovery and the
// heavy kick, and the two bits of the pistol's tune-up level.
constexpr uint16_t kShopUpgradeBits = (1u << 4) | (1u << 8) | (1u << 9) | (1u << 10);
constexpr int kPistolLevelShift = 5;
constexpr int kPistolLevels = 4;

constexpr const char* kChargedRun = "charged run";

// The pistol's shot at each tune-up level: its anim file and its damage.
using GearRunShot = std::pair<std::string, int32_t>;
const std::map<int, std::set<GearRunShot>> kGearRunShots = {{0, {{"Pistol_Bullet.anim", 1}}},
                                                            {1, {{"Pistol_Bullet2.anim", 2}}},
                                                            {2, {{"Pistol_Bullet3.anim", 3}}},
                                                            {3, {{"Pistol_Bullet4.anim", 5}}}};

// Her shot in flight, which a shot made later than it may not pass for.
zentrel_test::ObjectKey shotKey(const Tavessa& her)
{
    return her.pistolShot ? zentrel_test::ObjectKey(*her.pistolShot) : zentrel_test::ObjectKey();
}

// What the island's shops, chests and vendor put in the backpack (the trader's gears
// have no slot there).
constexpr int32_t kBackpackKinds[] = {kLoot_MajorPotion, kLoot_EmergencyPotion, kLoot_PirateFlare,
                                      kLoot_PBall,       kLoot_SuperPBall,      kLoot_BubbleShield,
                                      kLoot_AngryFood,   kLoot_SuperAngryFood};

// One thing the player does: the pad this frame (t frames since it began) and whether
// it is over.
struct Move
{
    std::string name;
    std::function<bool(Tavessa& her, int t)> step;
};

class GearRunTest : public session_test::IslandFilesTest
{
  protected:
    void SetUp() override
    {
        IslandFilesTest::SetUp();
        GameControls::setInputSource(&keys);
        // A New Game Plus file: its gear is the pistol, the scimitar, the cannon, the
        // boots and the hat. The shops' upgrades are bought, every hair level with them,
        // and the lamp is hers.
        SaveSlot& slot = SaveData::getCurrentSlot();
        slot.setPirateMode(true);
        for (int32_t treasure :
             {kTreasure_Pistol, kTreasure_Scimitar, kTreasure_Cannon, kTreasure_Boots, kTreasure_Hat,
              kTreasure_HairUpgrade, kTreasure_HairSpeed, kTreasure_ScimitarPolish, kTreasure_BackDash,
              kTreasure_Recover, kTreasure_HeavyKick})
            slot.setItemOwned(treasure, true);
        for (int level = 0; level < 3; ++level)
        {
            slot.incHairUpgradeLevel();
            slot.incHairSpeedLevel();
        }
        slot.setU16(SaveSlot::ShopUpgrades, uint16_t(slot.u16(SaveSlot::ShopUpgrades) | kShopUpgradeBits));
        slot.setStoryFlag(kLampStoryFlag, true);
    }

    // Her moves and the backpack's things, one after another, from the frame she can
    // move, and last the boots' charged run where the room is long enough for one; the
    // run ends when the last is over.
    void useEverything(bool roomForACharge)
    {
        std::vector<Move> moves = weaponMoves();
        for (int32_t kind : kBackpackKinds)
            moves.push_back(backpackMove(kind));
        if (roomForACharge) moves.push_back(chargedRunMove());
        moveCount = moves.size();
        size_t index = 0;
        int t = 0;
        everyFrame = [this, moves, index, t]() mutable
        {
            keys.previous = keys.pad;
            keys.pad = 0;
            keys.escape = false;
            World* world = Global::getWorld();
            if (!world || !world->getPlayer() ||
                (!Transition::isFullyVisible() && !Global::isSubScreenOpen()))
                return;
            Tavessa& her = *world->getPlayer();
            endShortSounds();
            if (index == moves.size() || ++frames > 4000)
            {
                world->creditsRequested = 1;
                return;
            }
            // A find on her way (a heart squid, say) is held up and its talk read
            // through first, as a player does.
            const ConversationManager* talk = world->conversationManager;
            if (!Global::isSubScreenOpen() &&
                ((talk && talk->isRunning()) || her.getState() == kTavessaState_ItemGet))
            {
                down(frames % 10 == 0, Pad::PadA);
                return;
            }
            statesIn[moves[index].name].insert(her.getState());
            if (moves[index].step(her, t++))
            {
                if (moves[index].name != kChargedRun) roomsUsedIn.insert(world->getLevelName());
                done.push_back(moves[index].name);
                ++index;
                t = 0;
            }
        };
    }

    // The pistol at each tune-up level (the shop's purchase updates her level at once),
    // on the ground and in a jump; the whip, the heavy kick and the back dash; the
    // scimitar's thrust and the cannon's air jump; the hat's glide; the lamp; the boots'
    // charged run.
    std::vector<Move> weaponMoves()
    {
        std::vector<Move> moves;
        // Up at a door goes through it: first a few steps clear of the doors.
        moves.push_back({"clear of the doors", [this](Tavessa& her, int)
                         {
                             const bool atDoor = isAtDoor(her);
                             down(atDoor, Pad::PadRight);
                             return !atDoor && her.isOnGround();
                         }});
        moves.push_back(blowAtABowman("whip", 0, kBowmanAhead, [this](Tavessa&, int t)
                                    {
                                        down(t == 0, Pad::PadX);
                                        return t > 40;
                                    }));
        for (int level = 0; level < kPistolLevels; ++level)
            moves.push_back({"pistol " + std::to_string(level),
                             [this, level, last = zentrel_test::ObjectKey()](Tavessa& her, int t) mutable
                             {
                                 if (t == 0)
                                 {
                                     SaveSlot& slot = SaveData::getCurrentSlot();
                                     const uint16_t others = uint16_t(slot.u16(SaveSlot::ShopUpgrades) &
                                                                      ~(3u << kPistolLevelShift));
                                     slot.setU16(SaveSlot::ShopUpgrades,
                                                 uint16_t(others | (unsigned(level) << kPistolLevelShift)));
                                     her.refreshUpgrades();
                                     last = shotKey(her);
                                 }
                                 down(t == 1, Pad::PadB);
                                 // A shot made in this frame takes the place of her last one.
                                 if (her.pistolShot && shotKey(her) != last)
                                     if (const auto* shot = dynamic_cast<const Projectile*>(her.pistolShot))
                                         shots[level].insert({shot->getParams().animFile,
                                                              shot->getParams().attack.damage});
                                 last = shotKey(her);
                                 return t > 45;
                             }});
        moves.push_back({"pistol in a jump", [this](Tavessa&, int t)
                         {
                             down(t < 12, Pad::PadA);
                             down(t == 6, Pad::PadB);
                             return t > 70;
                         }});
        moves.push_back(blowAtABowman("heavy kick", 0, kBowmanAhead, [this](Tavessa&, int t)
                                    {
                                        down(t < 4, Pad::PadUp);
                                        down(t == 1, Pad::PadB);
                                        return t > 60;
                                    }));
        moves.push_back({"back dash", [this](Tavessa&, int t)
                         {
                             down(t == 0, Pad::LeftTrigger);
                             return t > 50;
                         }});
        // The bowman comes under her once she is in the air.
        moves.push_back(blowAtABowman("scimitar thrust", 10, 0.0f, [this](Tavessa&, int t)
                                    {
                                        down(t < 12, Pad::PadA);
                                        down(t >= 10 && t < 30, Pad::LeftTrigger);
                                        return t > 90;
                                    }));
        moves.push_back({"cannon", [this](Tavessa&, int t)
                         {
                             down(t < 8, Pad::PadA);
                             down(t >= 14 && t < 20, Pad::PadA);
                             return t > 100;
                         }});
        // The same jump without the hat and with it from its top on.
        moves.push_back(measuringTheFall("jump", [this](Tavessa&, int t)
                                         {
                                             down(t < 12, Pad::PadA);
                                             return t > 100;
                                         }));
        moves.push_back(measuringTheFall("hat", [this](Tavessa&, int t)
                                         {
                                             down(t < 12, Pad::PadA);
                                             down(t >= 16 && t < 80, Pad::RightTrigger);
                                             return t > 100;
                                         }));
        moves.push_back({"lamp", [this](Tavessa& her, int t)
                         {
                             down(t < 40, Pad::PadY);
                             if (t > 1 && t < 40) noteTheLampShown(her);
                             return t > 90;
                         }});
        return moves;
    }

    // The blow, with a bowman put where it lands: its record is made first (its volume
    // loads meanwhile), and once the volume is in, the bowman stands `at` frames into
    // the blow, `ahead` tiles in front of her on the floor she stood on. The blow
    // strikes when his health drops; one left standing is taken away at the end.
    Move blowAtABowman(const std::string& name, int at, float ahead, std::function<bool(Tavessa&, int)> blow)
    {
        return {name, [this, name, at, ahead, blow, record = static_cast<AutoStart*>(nullptr),
                       bowman = static_cast<Collidable*>(nullptr), begun = -1, health = 0,
                       floorY = 0.0f](Tavessa& her, int t) mutable
                {
                    World& world = *her.getWorld();
                    if (t == 0)
                    {
                        record =
                            &AutoStart::create(world, ArcherLobber::kEntityType, 0.0f, 0.0f, World::kMainPlane, true);
                        record->dormant = 1;
                        bowman = nullptr;
                        begun = -1;
                        Rect body;
                        her.getCollisionBox(body, Collidable::kBoxBody);
                        floorY = body.bottom;
                    }
                    if (begun < 0)
                    {
                        if (Zentrel::Volume::isAnyLoading()) return t > 600;
                        begun = t;
                    }
                    const int s = t - begun;
                    if (s == at)
                    {
                        record->x = her.getPosition().x + her.getFacing() * ahead;
                        record->y = floorY;
                        record->dormant = 0;
                        record->spawn();
                        bowman = dynamic_cast<Collidable*>(record->entity);
                        health = bowman ? bowman->getHp() : 0;
                    }
                    const bool standing = bowman && world.isObjectAlive(bowman);
                    if (standing && bowman->getHp() < health) struck.insert(name);
                    if (!blow(her, s)) return false;
                    if (standing && bowman->getState() != Collidable::kStateKilled) bowman->remove();
                    return true;
                }};
    }

    // The move, with the fastest she fell in a frame.
    Move measuringTheFall(const std::string& name, std::function<bool(Tavessa&, int)> move)
    {
        return {name, [this, name, move, lastY = 0.0f](Tavessa& her, int t) mutable
                {
                    const float y = her.getPosition().y;
                    if (t > 0) fastestFall[name] = std::max(fastestFall[name], lastY - y);
                    lastY = y;
                    return move(her, t);
                }};
    }

    // While the lamp is held: her picture shows a frame of a clip of the lamp, and the
    // smoke it draws in shows.
    void noteTheLampShown(Tavessa& her)
    {
        const Zentrel::Render::Anim* anim = her.getAnim();
        const int32_t frame = her.getAnimSequencer().getShownFrame();
        for (const char* clipName : {"LampSuck", "LampDance"})
        {
            const int32_t clip = anim ? anim->findClip(clipName) : -1;
            uint32_t first = 0;
            uint32_t end = 0;
            if (clip >= 0) anim->getClipFrames(uint32_t(clip), first, end);
            if (clip >= 0 && her.getAlpha() > 0.0f && frame >= int32_t(first) && frame < int32_t(end))
                lampShown = true;
        }
        for (const EffectPlayer* smoke : all<EffectPlayer>(*her.getWorld()))
            if (smoke->getAnim() && std::strcmp(smoke->getAnim()->getName(), "Smoke.anim") == 0 &&
                smoke->getAlpha() > 0.0f)
                lampSmokeShown = true;
    }

    // The boots' charge: back to the wall behind her, then a run toward the room's far
    // side until she is charged, and the whip's button sends her off in a charged run.
    // Last: the run may take her out of the room.
    Move chargedRunMove()
    {
        return {kChargedRun, [this, back = 0u, lastX = 0.0f, still = 0](Tavessa& her, int t) mutable
                {
                    const float x = her.getPosition().x;
                    if (t == 0)
                    {
                        const float width = float(her.getPlane()->getTilemap()->getWidth());
                        back = x < width / 2.0f ? Pad::PadLeft : Pad::PadRight;
                        still = 0;
                    }
                    if (still < 5)
                    {
                        still = x == lastX && her.isOnGround() ? still + 1 : 0;
                        lastX = x;
                        down(true, back);
                        return t > 600;
                    }
                    down(true, back == Pad::PadLeft ? Pad::PadRight : Pad::PadLeft);
                    down(Global::getChargeState() == 1, Pad::PadX);
                    chargedRun = chargedRun || Global::getChargeState() == Tavessa::kChargeStateChargedRun;
                    return chargedRun || t > 600;
                }};
    }

    // Put in the backpack (as a shop or a chest does), then used from the sub-screen's
    // grid: its key opens it, the cursor is moved to the thing's slot, accepted, and the
    // sub-screen closed again, unless the use closed it.
    Move backpackMove(int32_t kind)
    {
        return {"backpack " + std::to_string(kind),
                [this, kind, step = 0, wait = 0, slot = -1, before = 0](Tavessa& her, int t) mutable
                {
                    InventoryManager& items = her.getOwner()->getInventory();
                    Hud& hud = *her.getOwner()->getHud();
                    if (t == 0)
                    {
                        items.addLoot(kind, false);
                        step = 0;
                        wait = 0;
                        slot = -1;
                        for (int s = 0; s < InventoryManager::kSlotCount && slot < 0; ++s)
                            slot = items.getBackpackItem(s) == kind ? s : -1;
                        before = slot < 0 ? 0 : items.getBackpackCount(slot);
                        // A potion is drunk when she is hurt.
                        if (kind == kLoot_MajorPotion || kind == kLoot_EmergencyPotion)
                            Global::setHealth(2, false);
                    }
                    const bool open = Global::isSubScreenOpen();
                    ++wait;
                    switch (step)
                    {
                    case 0: // in play: the sub-screen's key
                        if (wait > 5)
                        {
                            down(true, Pad::PadBack);
                            step = 1;
                            wait = 0;
                        }
                        break;
                    case 1: // open: the cursor moved along the grid to the slot, a press at a time
                        if (!open || wait < 10 || wait % 2 != 0) break;
                        if (hud.gridCursor != slot)
                            down(true, hud.gridCursor / 4 != slot / 4 ? Pad::PadDown : Pad::PadRight);
                        else
                        {
                            down(true, Pad::PadA);
                            step = 2;
                            wait = 0;
                        }
                        break;
                    case 2: // closed again, unless the use closed it
                        if (open && wait > 6) down(wait % 2 == 0, Pad::PadBack);
                        if (!open)
                        {
                            step = 3;
                            wait = 0;
                        }
                        break;
                    default: // what the use starts in play plays out
                        if (slot >= 0 &&
                            (items.getBackpackItem(slot) != kind || items.getBackpackCount(slot) < before))
                            used.insert(kind);
                        if (wait > 120) return true;
                    }
                    return t > 1200;
                }};
    }

    // The bowman stands this far in front of her for a blow.
    static constexpr float kBowmanAhead = 1.5f;

    static bool isAtDoor(Tavessa& her)
    {
        SceneRect* rects[8];
        const auto at = her.getPosition();
        const size_t n = her.getWorld()->getSceneRectsAt(at.x, at.y, rects, 8);
        for (size_t i = 0; i < n; ++i)
            if (rects[i]->data[0] == Player::kDoorKind) return true;
        return false;
    }

    // The buttons are down this frame when asked: a fresh press unless they were down in
    // the frame before.
    void down(bool when, uint32_t buttons)
    {
        if (when) keys.pad |= buttons;
    }

    bool sawState(const std::string& move, int32_t state) const
    {
        auto found = statesIn.find(move);
        return found != statesIn.end() && found->second.count(state) != 0;
    }

    size_t started(const std::string& wave) const
    {
        size_t count = 0;
        for (const auto& [handle, voice] : audio.voices)
            count += voice.wave == wave + ".wave" ? 1 : 0;
        return count;
    }

    void expectEverythingUsedIn(const char* room)
    {
        EXPECT_EQ(roomsUsedIn, std::set<std::string>{room});

        EXPECT_EQ(done.size(), moveCount) << "every move played out";
        EXPECT_EQ(shots, kGearRunShots) << "each tune-up level's own shot, made at that level";
        EXPECT_EQ(struck, (std::set<std::string>{"whip", "heavy kick", "scimitar thrust"}))
            << "each blow strikes the bowman";
        EXPECT_GT(fastestFall["jump"], 0.3f) << "she falls from the jump";
        EXPECT_LT(fastestFall["hat"], fastestFall["jump"] * 0.6f) << "the hat slows her fall";
        EXPECT_TRUE(lampShown) << "she holds the lamp up";
        EXPECT_TRUE(lampSmokeShown) << "the lamp draws the smoke in";
        EXPECT_TRUE(sawState("pistol in a jump", kTavessaState_JumpPistol));
        EXPECT_TRUE(sawState("whip", kTavessaState_Whip));
        EXPECT_TRUE(sawState("heavy kick", kTavessaState_HeavyKick));
        EXPECT_TRUE(sawState("back dash", kTavessaState_Backdash));
        EXPECT_TRUE(sawState("scimitar thrust", kTavessaState_DownThrust));
        EXPECT_TRUE(sawState("lamp", kTavessaState_Lamp));
        EXPECT_GE(started("explode_small_flange"), size_t(kPistolLevels + 1)) << "every shot is heard";
        EXPECT_GE(started("cannon_blast"), 1u) << "the cannon's air jump fires";
        EXPECT_GE(started("player_hat"), 1u) << "the hat opens";
        // Each is used; no flare is called for here, so it is refused.
        for (int32_t kind : kBackpackKinds)
            EXPECT_EQ(used.count(kind), kind == kLoot_PirateFlare ? 0u : 1u) << "backpack kind " << kind;
        EXPECT_GE(started("action_denied"), 1u);
    }

    session_test::PadKeys keys;
    std::vector<std::string> done;
    std::map<std::string, std::set<int32_t>> statesIn;
    std::map<int, std::set<GearRunShot>> shots;
    std::set<std::string> struck;
    std::map<std::string, float> fastestFall;
    bool lampShown = false;
    bool lampSmokeShown = false;
    std::set<int32_t> used;
    std::set<std::string> roomsUsedIn;
    bool chargedRun = false;
    size_t moveCount = 0;
    int frames = 0;
};

} // namespace

// The hub is too short for the boots' charge: a run from the start's side (the wall
// beyond the start is behind a crawl space) reaches the far side's way out before the
// charge is full.
TEST_F(GearRunTest, ANewGamePlusFileUsesEverythingItCanOwnInTheHub)
{
    useEverything(false);
    play("LHI_01");
    expectEverythingUsedIn("LHI_01");
}

TEST_F(GearRunTest, ANewGamePlusFileUsesEverythingItCanOwnInTheFoesHall)
{
    useEverything(true);
    play("LHI_FOES", 1);
    expectEverythingUsedIn("LHI_FOES");
    EXPECT_TRUE(chargedRun) << "the boots charge her run";
}
