// What the view shows in the bosses' arenas, played in the real room loop with the
// island's own files: a stretch of each fight with the pad (the intro talk read, then
// runs to either wall, and up the ledges where the arena has them), and after every
// frame her body box, and the boxes of what she must strike and of what strikes her
// where the island's notes have her meet them, lie wholly inside the view the frame
// shows.
#include "game/app/Global.h"
#include "game/bosses/AmmoVarlot.h"
#include "game/bosses/BossTitleCard.h"
#include "game/bosses/Dagron.h"
#include "game/bosses/DagronTrigger.h"
#include "game/bosses/EyePlant.h"
#include "game/bosses/EyePlantSwitch.h"
#include "game/bosses/GloamlordBall.h"
#include "game/bosses/GloamlordBig.h"
#include "game/bosses/GloamlordSmall.h"
#include "game/bosses/SpiderBoss.h"
#include "game/bosses/SpiderBossMinion.h"
#include "game/bosses/SquidVarlot.h"
#include "game/bosses/SteelMaggot.h"
#include "game/bosses/SteelMaggotPart.h"
#include "game/bosses/TankBoss.h"
#include "game/conversation/ConversationManager.h"
#include "game/player/Player.h"
#include "game/world/GameCamera.h"
#include "game/world/MultiAnim.h"
#include "tools/make-sample-data/ArenaRooms.h"
#include "tools/make-sample-data/Pictures.h"
#include "tests/game/session/ArenaWinFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

// Half the width of her pictures, in tiles.
constexpr float kHerHalfWidth = 0.75f;

// The view a frame shows and, for each thing looked for, the frames it was seen in
// and how far it reached out of the view at worst.
class ArenaViewRecord
{
public:
    // A box may reach past the view by the snap of a pixel.
    static constexpr float kSlack = 0.02f;

    struct Worst
    {
        int samples = 0;
        float overhang = 0.0f;
        int frame = -1;
        Rect box{};
        Rect view{};
    };

    void look(const GameCamera& camera, int frame)
    {
        const float x = camera.getTransform().tx;
        const float y = camera.getTransform().ty;
        const float halfWidth = GameCamera::kViewWidth / 2.0f;
        const float halfHeight = GameCamera::kViewHeight / 2.0f;
        m_view = {x - halfWidth, x + halfWidth, y + halfHeight, y - halfHeight};
        m_frame = frame;
    }

    const Rect& view() const { return m_view; }

    void see(const std::string& what, const Rect& box)
    {
        if (!box.hasArea())
            return;
        const float overhang = std::max({m_view.left - box.left, box.right - m_view.right, box.top - m_view.top,
                                         m_view.bottom - box.bottom, 0.0f});
        Worst& worst = m_worst[what];
        ++worst.samples;
        if (overhang > worst.overhang || worst.frame < 0)
        {
            worst.overhang = std::max(worst.overhang, overhang);
            worst.frame = m_frame;
            worst.box = box;
            worst.view = m_view;
        }
    }

    void see(const std::string& what, Collidable& thing, uint32_t boxKind)
    {
        Rect box;
        thing.getCollisionBox(box, boxKind);
        see(what, box);
    }

    // Seen in at least the frames given, and never out of the view.
    void expectInView(const std::string& what, int frames) const
    {
        const auto found = m_worst.find(what);
        ASSERT_NE(found, m_worst.end()) << what << " was never seen";
        const Worst& w = found->second;
        EXPECT_GE(w.samples, frames) << what;
        EXPECT_LE(w.overhang, kSlack) << what << " reaches " << w.overhang << " out of the view at frame " << w.frame
                                      << ": box " << w.box.left << ".." << w.box.right << " x " << w.box.bottom
                                      << ".." << w.box.top << ", view " << w.view.left << ".." << w.view.right
                                      << " x " << w.view.bottom << ".." << w.view.top;
    }

private:
    std::map<std::string, Worst> m_worst;
    Rect m_view{};
    int m_frame = 0;
};

// A stretch of a fight played with the pad: the talks read, then each leg of the run
// held until its frame.
struct RunLeg
{
    int until;
    uint32_t pad;
};

class ArenaViewTest : public session_test::ArenaWinTest
{
protected:
    ArenaViewTest(const char* room, const char* exit) : ArenaWinTest(room, exit) {}

    using Looks = std::function<void(World&, ArenaViewRecord&)>;
    using Hands = std::function<uint32_t(World&, int frame)>;

    // Plays the room from its door for the frames given: the pad from the hands (the
    // talks read first), and after each frame the view looked at.
    void playLooking(int frames, Hands hands, Looks looks)
    {
        Zentrel::seedRandom(7);
        maxWorldUpdates = frames + 200;
        std::vector<std::string> talks;
        script = [&](World& world, int frame) {
            endShortSounds();
            if (frame >= frames || reachedExit(world))
            {
                world.creditsRequested = 1;
                return;
            }
            m_frame = frame;
            const ConversationManager* talk = world.conversationManager;
            if (talk && talk->isRunning())
                advanceTalk(world, talks, frame);
            else
                input.pad = hands(world, frame);
        };
        everyFrame = [&] {
            Player* player = Global::getPlayer();
            World* world = player ? player->getWorld() : nullptr;
            if (!world || !player->getCamera() || !player->getTavessa() || world->getLevelName() != m_room)
                return;
            record.look(*player->getCamera(), m_frame);
            // Her pictures are a tile and a half wide about her, a little wider than
            // her body box.
            Tavessa& her = *player->getTavessa();
            Rect body;
            her.getCollisionBox(body, Collidable::kBoxBody);
            const float x = her.getPosition().x;
            record.see("her", Rect{std::min(body.left, x - kHerHalfWidth), std::max(body.right, x + kHerHalfWidth),
                                   body.top, body.bottom});
            looks(*world, record);
        };
        play(m_room, 1);
        everyFrame = nullptr;
    }

    // The pad of the leg the frame is in.
    static Hands legs(std::vector<RunLeg> run)
    {
        return [run](World&, int frame) -> uint32_t {
            for (const RunLeg& leg : run)
                if (frame < leg.until)
                    return leg.pad;
            return 0;
        };
    }

    ArenaViewRecord record;

private:
    int m_frame = 0;
};

// An arena's view test: its room and the room its boss's exit leads to.
template <const char* Room, const char* Exit>
class ArenaViewIn : public ArenaViewTest
{
protected:
    ArenaViewIn() : ArenaViewTest(Room, Exit) {}
};

constexpr char kTankRoom[] = "LHI_TANK";
constexpr char kTankExit[] = "LHI_02";
constexpr char kSquidRoom[] = "LHI_SQUID";
constexpr char kSquidExit[] = "LAB_DE2_BOSS2";
constexpr char kSpiderRoom[] = "LHI_SPIDER";
constexpr char kSpiderExit[] = "LAB_IS_BOSS2";
constexpr char kEyePlantRoom[] = "LHI_EYEPLANT";
constexpr char kEyePlantExit[] = "LAB_PV_BOSS2";
constexpr char kDagronRoom[] = "LHI_DAGRON";
constexpr char kDagronExit[] = "LAB_UW_BOSS2";
constexpr char kMaggotRoom[] = "LHI_MAGGOT";
constexpr char kMaggotExit[] = "LAB_IF_BOSS2";
constexpr char kGloamRoom[] = "LHI_GLOAM";
constexpr char kGloamBigRoom[] = "LHI_GLOAM_BIG";
constexpr char kGloamExit[] = "OUTRO_BOSS2";

constexpr uint32_t kLeft = GameControls::PadLeft;
constexpr uint32_t kRight = GameControls::PadRight;

using TankViewTest = ArenaViewIn<kTankRoom, kTankExit>;

TEST_F(TankViewTest, PushedToEitherWallSheTheTankAndItsShotsStayInView)
{
    playLooking(1300, legs({{450, 0}, {700, kLeft}, {1000, kRight}, {1300, kLeft}}),
                [](World& world, ArenaViewRecord& view) {
                    for (TankBoss* tank : all<TankBoss>(world))
                        if (tank->getState() != Boss::kStageWaiting)
                            view.see("the tank", *tank, Collidable::kBoxBody);
                    for (AmmoVarlot* driver : all<AmmoVarlot>(world))
                        if (driver->getState() == AmmoVarlot::kStateLanded ||
                            driver->getState() == AmmoVarlot::kStateTantrum)
                            view.see("its driver", *driver, 2);
                });
    record.expectInView("her", 1000);
    record.expectInView("the tank", 800);
}

using SquidViewTest = ArenaViewIn<kSquidRoom, kSquidExit>;

TEST_F(SquidViewTest, AgainstEitherWallSheAndTheSquidStayInView)
{
    playLooking(1200, legs({{400, 0}, {600, kLeft}, {900, kRight}, {1200, kLeft}}),
                [](World& world, ArenaViewRecord& view) {
                    // Across the arena from her it may stand past the view's edge; within
                    // half a view of her, where it strikes her and she strikes it, never.
                    const float x = heroineOf(world).getPosition().x;
                    for (SquidVarlot* squid : all<SquidVarlot>(world))
                        if (squid->getState() != Boss::kStageWaiting && std::fabs(squid->getPosition().x - x) < 12.0f)
                            view.see("the squid near her", *squid, Collidable::kBoxBody);
                });
    record.expectInView("her", 900);
    record.expectInView("the squid near her", 300);
}

class SpiderViewTest : public ArenaViewIn<kSpiderRoom, kSpiderExit>
{
protected:
    // Where the spider's puppet is drawn: each part's picture about its node.
    static std::vector<Rect> puppetParts(SpiderBoss& spider)
    {
        std::vector<Rect> parts;
        const MultiAnim* body = spider.getMultiAnim();
        constexpr float kPerTile = 16.0f;
        for (uint32_t node = 0; body && node < body->getNodeCount(); ++node)
        {
            const float x = body->getPosition().x + body->getNodeOffset(node).x;
            const float y = body->getPosition().y + body->getNodeOffset(node).y;
            const sample_data::SpiderPartSize size = sample_data::spiderPartSize(int(node));
            parts.push_back({x - size.halfWidth / kPerTile, x + size.halfWidth / kPerTile,
                             y + size.halfHeight / kPerTile, y - size.halfHeight / kPerTile});
        }
        return parts;
    }
};

TEST_F(SpiderViewTest, AgainstEitherWallSheItsHatchlingsAndTheSpiderHangingOrDroppedStayInView)
{
    // Hanging under the ceiling (from its unfolding on) the whole spider shows; dropped,
    // its body that she strikes.
    playLooking(1300, legs({{300, 0}, {500, kLeft}, {800, kRight}, {1000, kLeft}, {1300, 0}}),
                [](World& world, ArenaViewRecord& view) {
                    for (SpiderBoss* spider : all<SpiderBoss>(world))
                    {
                        const int32_t state = spider->getState();
                        if (state != Boss::kStageWaiting && spider->getPosition().y >= spider->ceilingY - 0.01f)
                            for (const Rect& part : puppetParts(*spider))
                                view.see("the spider hanging", part);
                        if (state == SpiderBoss::kStateDrop)
                            view.see("the spider dropped", *spider, Collidable::kBoxHurt);
                    }
                    for (SpiderBossMinion* hatchling : all<SpiderBossMinion>(world))
                        view.see("a hatchling", *hatchling, Collidable::kBoxBody);
                });
    record.expectInView("her", 1000);
    record.expectInView("the spider hanging", 500 * 34);
    record.expectInView("the spider dropped", 60);
}

class EyePlantViewTest : public ArenaViewIn<kEyePlantRoom, kEyePlantExit>
{
protected:
    void SetUp() override
    {
        ArenaViewIn::SetUp();
        writeDrippedSlimes();
    }
};

TEST_F(EyePlantViewTest, UpTheLedgesByTheWallAndBackDownSheAndThePlantStayInView)
{
    // She climbs the ledges by the left wall, a jump a ledge, then runs off them and back
    // across the floor to the right wall.
    int jumpAt = -100;
    const Hands hands = [&jumpAt](World& world, int frame) -> uint32_t {
        Tavessa& her = heroineOf(world);
        if (frame < 250)
            return 0;
        if (frame < 700)
        {
            uint32_t pad = session_test::padToward(her.getPosition().x, 3.0f, 0.4f);
            if (pad == 0 && her.isOnGround() && frame - jumpAt > 30)
                jumpAt = frame;
            return pad | (frame - jumpAt < 18 ? uint32_t(GameControls::PadA) : 0u);
        }
        return frame < 1000 ? kRight : kLeft;
    };
    float highest = 0.0f;
    playLooking(1200, hands, [&highest](World& world, ArenaViewRecord& view) {
        highest = std::max(highest, heroineOf(world).getPosition().y);
        for (EyePlant* plant : all<EyePlant>(world))
            if (plant->getState() != Boss::kStageWaiting)
                view.see("the plant's eye", *plant, 2);
    });
    EXPECT_GT(highest, 12.0f) << "she climbed the ledges";
    record.expectInView("her", 900);
}

using DagronViewTest = ArenaViewIn<kDagronRoom, kDagronExit>;

TEST_F(DagronViewTest, RunningToEitherWallSheAndTheSwitchBesideHerStayInView)
{
    float leftmost = 1e9f;
    float rightmost = -1e9f;
    // Running each way, she jumps now and then, over the blocks that stand in her way.
    const Hands run = [going = legs({{300, 0}, {650, kRight}, {1100, kLeft}, {1200, 0}})](World& world, int frame) {
        const uint32_t pad = going(world, frame);
        return pad != 0 && frame % 40 < 16 ? pad | uint32_t(GameControls::PadA) : pad;
    };
    playLooking(1200, run,
                [&](World& world, ArenaViewRecord& view) {
                    const float x = heroineOf(world).getPosition().x;
                    leftmost = std::min(leftmost, x);
                    rightmost = std::max(rightmost, x);
                    // The switch's picture is two tiles wide about it.
                    for (DagronTrigger* button : all<DagronTrigger>(world))
                        if (std::fabs(button->getPosition().x - x) < 6.0f)
                        {
                            Rect box;
                            button->getCollisionBox(box, Collidable::kBoxBody);
                            const float at = button->getPosition().x;
                            view.see("the switch by her", Rect{at - 1.0f, at + 1.0f, box.top, box.bottom});
                        }
                });
    record.expectInView("her", 900);
    EXPECT_GT(rightmost, 40.0f) << "she ran to the right wall";
    EXPECT_LT(leftmost, 4.0f) << "and to the left one";
    record.expectInView("the switch by her", 100);
}

using MaggotViewTest = ArenaViewIn<kMaggotRoom, kMaggotExit>;

TEST_F(MaggotViewTest, FromHerArrivalByTheRightWallToTheLeftSheAndTheLampsBelowHerStayInView)
{
    playLooking(1100, legs({{400, 0}, {800, kLeft}, {1100, kRight}}), [](World& world, ArenaViewRecord& view) {
        const float x = heroineOf(world).getPosition().x;
        for (SteelMaggotPart* part : all<SteelMaggotPart>(world))
            if (std::fabs(part->getPosition().x - x) < 3.0f)
                view.see("the machine by her", *part, Collidable::kBoxBody);
    });
    record.expectInView("her", 800);
}

using GloamViewTest = ArenaViewIn<kGloamRoom, kGloamExit>;

TEST_F(GloamViewTest, AgainstEitherWallSheAndTheSorcererOnTheFloorStayInView)
{
    findEveryHeartContainer();
    playLooking(1300, legs({{450, 0}, {700, kLeft}, {1050, kRight}, {1300, kLeft}}),
                [](World& world, ArenaViewRecord& view) {
                    for (GloamlordSmall* sorcerer : all<GloamlordSmall>(world))
                        if (sorcerer->getState() != Boss::kStageWaiting && sorcerer->getPosition().y < 3.0f)
                            view.see("the sorcerer on the floor", *sorcerer, Collidable::kBoxBody);
                });
    record.expectInView("her", 1000);
}

class GloamBigViewTest : public ArenaViewIn<kGloamBigRoom, kGloamExit>
{
protected:
    // Where the figure's parts are drawn: about each node of its puppet, a piece a tile
    // and a half wide and up to three and a half high (an arm).
    static std::vector<Rect> figureParts(GloamlordBig& boss)
    {
        std::vector<Rect> parts;
        const MultiAnim* body = boss.getMultiAnim();
        if (!body)
            return parts;
        for (uint32_t node = 0; node < body->getNodeCount(); ++node)
        {
            const float x = body->getPosition().x + body->getNodeOffset(node).x;
            const float y = body->getPosition().y + body->getNodeOffset(node).y;
            parts.push_back({x - 0.75f, x + 0.75f, y + 1.75f, y - 1.75f});
        }
        return parts;
    }

    // Where the card's two lines are drawn in the room: its glyphs laid out about the
    // view's centre (1920 virtual pixels across the view), each line as high as its
    // tallest glyph above and below the line's height.
    static std::vector<Rect> cardLines(const BossTitleCard& card, const Rect& view)
    {
        const float perTile = 1920.0f / GameCamera::kViewWidth;
        const float cx = (view.left + view.right) / 2.0f;
        const float cy = (view.top + view.bottom) / 2.0f;
        std::vector<Rect> lines;
        const auto line = [&](const std::vector<BossTitleCard::GlyphQuad>& glyphs, float height) {
            if (glyphs.empty())
                return;
            float left = 1e9f, right = -1e9f, tall = 0.0f;
            for (const BossTitleCard::GlyphQuad& glyph : glyphs)
            {
                if (!glyph.fill)
                    continue;
                left = std::min(left, glyph.x);
                right = std::max(right, glyph.x + float(glyph.fill->getWidth()));
                tall = std::max(tall, float(glyph.fill->getHeight()));
            }
            lines.push_back({cx + left / perTile, cx + right / perTile, cy + (height + tall) / perTile,
                             cy + (height - tall) / perTile});
        };
        line(card.nameGlyphs, BossTitleCard::kNameY);
        line(card.descGlyphs, BossTitleCard::kDescY);
        return lines;
    }
};

TEST_F(GloamBigViewTest, UnderItsHeadAsItFiresItsCannonBothAreInViewAndItsTitleCardIsClearOfIt)
{
    // She walks under the head while it fires its cannon; the figure's parts and the card
    // are compared while the card shows.
    findEveryHeartContainer();
    const Hands hands = [](World& world, int frame) -> uint32_t {
        if (frame < 200)
            return 0;
        for (GloamlordBig* boss : all<GloamlordBig>(world))
        {
            Rect head;
            boss->getCollisionBox(head, 2);
            if (head.hasArea())
                return session_test::padToward(heroineOf(world).getPosition().x, (head.left + head.right) / 2.0f, 0.4f);
        }
        return 0;
    };
    int cardFrames = 0;
    int cardOverFigure = 0;
    // The sample island's own title fonts.
    resourceDir.write("BossName.font", sample_data::pixelFont(6, 3));
    resourceDir.write("BossDesc.font", sample_data::pixelFont(4, 2));
    playLooking(900, hands, [&](World& world, ArenaViewRecord& view) {
        for (GloamlordBig* boss : all<GloamlordBig>(world))
        {
            const std::vector<Rect> parts = figureParts(*boss);
            // While it fires (before it steps away): its head, and its figure across
            // (its robe stands in the floor).
            if (boss->getState() == GloamlordBig::kStateCannonVolley && (boss->step == 1 || boss->step == 2))
            {
                view.see("its head while it fires", *boss, 2);
                const float middle = (view.view().top + view.view().bottom) / 2.0f;
                for (const Rect& part : parts)
                    view.see("its figure while it fires", Rect{part.left, part.right, middle + 0.1f, middle - 0.1f});
            }
            const auto* card = dynamic_cast<const BossTitleCard*>(world.titleCard);
            if (!card || card->nameAlpha <= 0.0f)
                continue;
            ++cardFrames;
            for (const Rect& line : cardLines(*card, view.view()))
                for (const Rect& part : parts)
                    if (line.left < part.right && part.left < line.right && line.bottom < part.top &&
                        part.bottom < line.top)
                    {
                        if (cardOverFigure++ == 0)
                            ADD_FAILURE() << "the card's line " << line.left << ".." << line.right << " x " << line.bottom
                                      << ".." << line.top << " lies over a part " << part.left << ".." << part.right
                                      << " x " << part.bottom << ".." << part.top;
                    }
        }
    });
    record.expectInView("her", 650);
    record.expectInView("its head while it fires", 60);
    record.expectInView("its figure while it fires", 60);
    EXPECT_GT(cardFrames, 60) << "the card showed";
    EXPECT_EQ(cardOverFigure, 0);
}

} // namespace
